/*
 * Checks how the app system turns device facts into engine settings: processor count and screen
 * width into a frame rate, system memory into a quality level. The tests put device values in
 * through the engine's static setters, let the system act and read the outcome back from the same
 * statics. Further tests cover the settings asset with its defaults, the clean-up after a low
 * memory signal and the switch for the debug panel.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "framework/framework_fixture.h"
#include "game/framework/app_system.h"
#include "platform/assets/assets.h"
#include "platform/core/application.h"
#include "platform/core/debug_panel.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/services/remote_values.h"
#include "platform/tween/tween.h"

using namespace game;

namespace {

class AppSystemTest : public FrameworkTest {
protected:
    AppSystemTest() { eng::Assets::SetRoot(TIDYUP_ASSETS_DIR); }
    // Panel flag, remote store and asset root are process-wide, so a value left by one test would
    // reach the next. The destructor runs after a failed assertion too.
    ~AppSystemTest() override {
        eng::DebugPanel::SetEnabled(false);
        eng::services::RemoteValueStore::SetInstance(nullptr);
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
    }
};

TEST_F(AppSystemTest, FrameRateFollowsProcessorsAndScreenWidth) {
    AppSystem* app = Tovan::GetSystem<AppSystem>();
    struct Case {
        int processors, width, rate;
    };
    // The low rate needs both a single processor and a narrow screen. One processor gives 30 up to
    // and including 600 px and 60 from 601 px, while two processors get 60 even at 540 px.
    const Case cases[] = {{1, 540, 30}, {1, 600, 30}, {1, 601, 60},
                          {1, 720, 60}, {2, 540, 60}, {8, 1080, 60}};
    for (const Case& c : cases) {
        eng::Application::SetProcessorCount(c.processors);
        eng::Screen::SetSize(c.width, 1280);
        app->SetFrameRate();
        EXPECT_EQ(eng::Application::targetFrameRate(), c.rate)
            << c.processors << " cpu, " << c.width << " px";
    }
    // An explicit rate is applied as given, although the last case, 8 processors at 1080 px, has
    // just chosen 60.
    app->SetFrameRate(45);
    EXPECT_EQ(eng::Application::targetFrameRate(), 45);
}

TEST_F(AppSystemTest, QualityFollowsDeviceMemoryNotTheAsset) {
    AppSystem* app = Tovan::GetSystem<AppSystem>();
    // The asset stays at Medium throughout, so a level taken from it would be the same in all four
    // cases and could not match both 0 and 2.
    app->appSettings->qualityLevel = AppQuality::Medium;
    struct Case {
        int memoryMB, level;
    };
    // The switch lies at 6700 MB: 6699 still gives level 0.
    const Case cases[] = {{1024, 0}, {6699, 0}, {6700, 2}, {12000, 2}};
    for (const Case& c : cases) {
        eng::Application::SetSystemMemoryMB(c.memoryMB);
        app->SetQuality();
        EXPECT_EQ(eng::Application::qualityLevel(), c.level) << c.memoryMB << " MB";
    }
}

TEST_F(AppSystemTest, StartAppliesTheDeviceSettingsAndReadsTheSettingsAsset) {
    // The device values go in before GetSystem because the results are read straight after it,
    // with no frame run and no setter of the system called in between.
    eng::Application::SetProcessorCount(1);
    eng::Application::SetSystemMemoryMB(8000);
    eng::Screen::SetSize(540, 960);
    AppSystem* app = Tovan::GetSystem<AppSystem>();
    EXPECT_EQ(eng::Application::targetFrameRate(), 30);
    // 8000 MB is above the 6700 MB limit, hence the higher level.
    EXPECT_EQ(eng::Application::qualityLevel(), 2);
    EXPECT_EQ(eng::TweenManager::Main().tweenCapacity(), 250);
    EXPECT_EQ(eng::TweenManager::Main().sequenceCapacity(), 100);
    EXPECT_TRUE(eng::Application::screenNeverSleeps());
    EXPECT_FALSE(eng::Application::touchesAsMouse());
    ASSERT_TRUE(app->appSettings);
    EXPECT_EQ(app->SaveDataFormat(), SaveFormat::Json);
    EXPECT_EQ(app->QualityLevel(), AppQuality::High);
    EXPECT_EQ(app->appSettings->devModeButtonText, "Enable Dev Mode");
}

TEST_F(AppSystemTest, SettingsAssetValuesOverrideTheDefaultsAndAMissingAssetKeepsThem) {
    std::filesystem::path root = dataDir() / "assets";
    std::filesystem::create_directories(root / "Settings");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load reads it. It has no devModeButtonText, which lets the check below show that an absent
    // key keeps its default.
    std::ofstream(root / "Settings" / "AppSettings.json")
        << R"({"saveFormat": "Node", "qualityLevel": "low", "logLevel": "Warning"})";
    eng::Assets::SetRoot(root);
    auto read = AppSettings::Load();
    EXPECT_EQ(read->saveFormat, SaveFormat::Node);
    EXPECT_EQ(read->qualityLevel, AppQuality::Low);
    EXPECT_EQ(read->logLevel, eng::LogLevel::Warning);
    EXPECT_EQ(read->devModeButtonText, "Enable Dev Mode");

    eng::LogCapture log;
    // A missing asset still yields an object filled with defaults; the failure is told only
    // through the log.
    auto missing = AppSettings::Load("Settings/Nowhere");
    EXPECT_EQ(missing->saveFormat, SaveFormat::Json);
    EXPECT_EQ(missing->qualityLevel, AppQuality::High);
    EXPECT_GE(log.Count(eng::LogLevel::Error), 1);
}

TEST_F(AppSystemTest, LowMemoryLogsAndCleansMemoryAcrossAFrame) {
    // Called for its effect: the system has to exist to hear the low memory signal.
    Tovan::GetSystem<AppSystem>();
    // The counters belong to the process and may not be zero here, so the checks compare with
    // these starting values.
    const int collections = eng::Application::garbageCollections();
    const int unloads = eng::Application::unusedAssetUnloads();
    eng::LogCapture log;
    eng::Application::SendLowMemory();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Low Memory!!!!!!"));
    // The second collection waits for the unload, which ends with a later frame.
    EXPECT_EQ(eng::Application::garbageCollections(), collections + 1);
    EXPECT_EQ(eng::Application::unusedAssetUnloads(), unloads + 1);
    engine().RunFrames(3, 0.02f);
    EXPECT_EQ(eng::Application::garbageCollections(), collections + 2);

    // Gone with its system: no clean-up from a destroyed one.
    engine().DestroyImmediate(Tovan::GetSystem<AppSystem>()->gameObject());
    eng::Application::SendLowMemory();
    EXPECT_EQ(eng::Application::unusedAssetUnloads(), unloads + 1);
}

TEST_F(AppSystemTest, DebugPanelStartsOnlyWhenTheFlagIsOn) {
    AppSystem* app = Tovan::GetSystem<AppSystem>();
    app->InitializeDebugPanel(false);
    EXPECT_FALSE(app->IsDebugPanelEnabled());
    EXPECT_FALSE(eng::DebugPanel::enabled());

    auto remote = std::make_shared<eng::services::LocalRemoteValueStore>();
    eng::services::RemoteValueStore::SetInstance(remote);
    // The store holds no value for the key yet, which counts as off. The next call finds true and
    // turns the panel on.
    app->InitializeDebugPanelFromRemote();
    EXPECT_FALSE(app->IsDebugPanelEnabled());
    remote->SetValue(AppSystem::kDebugPanelKey, true);
    app->InitializeDebugPanelFromRemote();
    // The system's own flag goes on in either build; the engine's panel follows only where
    // TIDYUP_DEBUG_PANEL is set.
    EXPECT_TRUE(app->IsDebugPanelEnabled());
#if TIDYUP_DEBUG_PANEL
    EXPECT_TRUE(eng::DebugPanel::enabled());
#else
    EXPECT_FALSE(eng::DebugPanel::enabled());
#endif
}

} // namespace
