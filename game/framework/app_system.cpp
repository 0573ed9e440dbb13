/*
 * Applies device-wide settings when the system starts and answers low-memory warnings by running a
 * clean-up routine. Initialize registers the listener and DeInitialize removes it, with its id
 * kept in between.
 */
#include "game/framework/app_system.h"

#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/core/debug_panel.h"
#include "platform/core/screen.h"
#include "platform/services/remote_values.h"
#include "platform/tween/tween.h"

namespace game {

std::shared_ptr<AppSettings> AppSettings::Load(const std::string& address) {
    auto settings = std::make_shared<AppSettings>();
    auto asset = eng::Assets::Load<eng::TextAsset>(address);
    // A missing asset skips this block and leaves the defaults, while a failed read is logged.
    if (const eng::TextAsset* text = asset.asset()) {
        eng::JsonReadResult r = eng::JsonRead(text->text, *settings);
        if (!r.ok()) eng::Log::ErrorF("The app settings in '{0}' could not be read: {1}", address, r.error);
    }
    // Released only after reading, since `text` points into the asset.
    asset.Release();
    return settings;
}

void AppSystem::Initialize() {
    if (!appSettings) appSettings = AppSettings::Load();
    SetFrameRate();
    SetQuality();
    eng::TweenManager::Main(gameObject()->engine()).SetCapacity(kTweenCapacity, kSequenceCapacity);
    eng::Application::SetScreenNeverSleeps(true);
    eng::Application::SetTouchesAsMouse(false);
    // The closure holds `this`, so the listener is also given a handle to this system as its
    // owner.
    lowMemoryListener_ =
        eng::Application::AddLowMemoryListener([this] { OnLowMemory(); }, eng::Handle<eng::Object>(this));
}

void AppSystem::DeInitialize() {
    if (lowMemoryListener_) eng::Application::RemoveLowMemoryListener(lowMemoryListener_);
    lowMemoryListener_ = 0;
}

void AppSystem::OnLowMemory() {
    eng::Log::Error("Low Memory!!!!!!");
    // The routine runs on this component, so an inactive system only logs the warning.
    if (isActiveAndEnabled()) eng::StartRoutine(this, CleanMemory());
}

AppQuality AppSystem::QualityLevel() const {
    return appSettings ? appSettings->qualityLevel : AppQuality::High;
}

SaveFormat AppSystem::SaveDataFormat() const {
    return appSettings ? appSettings->saveFormat : SaveFormat::Json;
}

void AppSystem::SetFrameRate(std::optional<int> rate) {
    if (rate) {
        eng::Application::SetTargetFrameRate(*rate);
        return;
    }
    // Both conditions must hold: one processor at 600 pixels gives 30, two processors at 600 give
    // 60.
    bool slowDevice = eng::Application::processorCount() == 1 && eng::Screen::width() <= kSmallScreenWidth;
    eng::Application::SetTargetFrameRate(slowDevice ? kSlowDeviceFrameRate : kFrameRate);
}

void AppSystem::SetQuality() {
    // Exactly 6699 MB still gives 0, and level 1 is not used.
    eng::Application::SetQualityLevel(eng::Application::systemMemoryMB() > kHighQualityMemoryMB ? 2 : 0);
}

void AppSystem::SetLogType() {
    if (appSettings) eng::Log::SetMinimumLevel(appSettings->logLevel);
}

// Collecting first lets go of dead objects, so assets that only they used can be unloaded.
eng::Routine AppSystem::CleanMemory() {
    eng::Application::CollectGarbage();
    auto unload = eng::Application::UnloadUnusedAssets();
    // Made outside the co_await: the compiler mishandles closures that own values there.
    eng::RoutineWait unloaded = eng::WaitUntil([unload] { return unload->isDone; });
    co_await std::move(unloaded);
    eng::Application::CollectGarbage();
}

void AppSystem::UnloadUnusedAssets() {
    eng::Application::UnloadUnusedAssets();
}

// Passing false only clears the flag and does not switch off a running panel.
void AppSystem::InitializeDebugPanel(bool enabled) {
    isDebugPanelEnabled_ = enabled;
    if (!enabled) return;
#if defined(TIDYUP_DEBUG_PANEL) && TIDYUP_DEBUG_PANEL
    eng::DebugPanel::SetEnabled(true);
#endif
}

void AppSystem::InitializeDebugPanelFromRemote() {
    InitializeDebugPanel(eng::services::RemoteValueStore::GetInstance().GetBool(kDebugPanelKey, false));
}

} // namespace game
