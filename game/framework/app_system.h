#pragma once
// Device settings at start (frame rate, quality level, tween capacity, screen sleep,
// touches without mouse events, a low-memory hook), the app settings asset (which
// among other things picks the save store's format), memory clean-up on request, and
// the in-game debug panel when the remote flag asks for it.

#include <memory>
#include <optional>
#include <string>

#include "game/framework/tovan.h"
#include "platform/core/log.h"
#include "platform/json/json.h"
#include "platform/routine/routine.h"

namespace game {

enum class AppQuality { Low = 0, Medium = 1, High = 2 };
// The save store's serializer: compact bytes, JSON text, or nodes.
enum class SaveFormat { Binary = 0, Json = 1, Node = 2 };

struct AppSettings {
    static constexpr const char* kAddress = "Settings/AppSettings";

    AppQuality qualityLevel = AppQuality::High;
    SaveFormat saveFormat = SaveFormat::Json;
    // The lowest kind of message the log lets through; Info lets every message through.
    eng::LogLevel logLevel = eng::LogLevel::Info;
    std::string devModeButtonText = "Enable Dev Mode";

    // The asset's values over the defaults; the defaults alone when it cannot be read.
    static std::shared_ptr<AppSettings> Load(const std::string& address = kAddress);

    template <class V> void Fields(V& v) {
        v("qualityLevel", qualityLevel);
        v("saveFormat", saveFormat);
        v("logLevel", logLevel);
        v("devModeButtonText", devModeButtonText);
    }
};

class AppSystem : public BaseSystem<AppSystem> {
public:
    static constexpr int kTweenCapacity = 250;
    static constexpr int kSequenceCapacity = 100;
    static constexpr int kSlowDeviceFrameRate = 30;
    static constexpr int kFrameRate = 60;
    static constexpr int kSmallScreenWidth = 600;     // pixels, inclusive
    static constexpr int kHighQualityMemoryMB = 6699; // above it: quality 2
    static constexpr const char* kDebugPanelKey = "is_srdebugger_enabled";

    // Editor value; null at start loads the settings asset.
    std::shared_ptr<AppSettings> appSettings;

    AppQuality QualityLevel() const;
    SaveFormat SaveDataFormat() const;
    bool IsDebugPanelEnabled() const { return isDebugPanelEnabled_; }

    // The given rate, or 60 (30 on a single-processor device whose screen is at most 600 px wide).
    void SetFrameRate(std::optional<int> rate = std::nullopt);
    // 2 with more than 6699 MB of memory, else 0; the asset's quality is not used for this.
    void SetQuality();
    void SetLogType();

    // Collect, release unused assets and wait for it, collect again.
    eng::Routine CleanMemory();
    void UnloadUnusedAssets();

    // Stores the flag; when set, starts the debug panel (in builds that have one).
    void InitializeDebugPanel(bool enabled);
    // The same with the remote flag "is_srdebugger_enabled" (default false).
    void InitializeDebugPanelFromRemote();

protected:
    void Initialize() override;
    void DeInitialize() override;

private:
    void OnLowMemory();

    bool isDebugPanelEnabled_ = false;
    int lowMemoryListener_ = 0;
};

} // namespace game

template <> struct eng::JsonEnumNames<game::AppQuality> {
    static constexpr std::pair<game::AppQuality, std::string_view> names[] = {
        {game::AppQuality::Low, "Low"},
        {game::AppQuality::Medium, "Medium"},
        {game::AppQuality::High, "High"}};
};
template <> struct eng::JsonEnumNames<game::SaveFormat> {
    static constexpr std::pair<game::SaveFormat, std::string_view> names[] = {
        {game::SaveFormat::Binary, "Binary"},
        {game::SaveFormat::Json, "Json"},
        {game::SaveFormat::Node, "Node"}};
};
template <> struct eng::JsonEnumNames<eng::LogLevel> {
    static constexpr std::pair<eng::LogLevel, std::string_view> names[] = {
        {eng::LogLevel::Info, "Info"}, {eng::LogLevel::Warning, "Warning"}, {eng::LogLevel::Error, "Error"}};
};
