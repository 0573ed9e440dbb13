// The real game's start: the boot scene in process, and the tidyup executable headless
// and in a window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/boxes/basket_manager.h"
#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/currency_system.h"
#include "game/economy/iap_system.h"
#include "game/flow/basket_spawner.h"
#include "game/flow/boot_scene.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_spawn.h"
#include "game/flow/level_spawn_boxes.h"
#include "game/framework/app_system.h"
#include "game/framework/camera_system.h"
#include "game/framework/feedback_system.h"
#include "game/framework/framework_state.h"
#include "game/framework/game_state_system.h"
#include "game/framework/input_canvas.h"
#include "game/framework/input_system.h"
#include "game/framework/music_system.h"
#include "game/framework/pool_controllers.h"
#include "game/framework/popup_main_canvas.h"
#include "game/framework/popup_system.h"
#include "game/framework/save_system.h"
#include "game/framework/scene_system.h"
#include "game/framework/sound_system.h"
#include "game/framework/vibration_system.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/pass_condition_system.h"
#include "game/levels/star_system.h"
#include "game/placement/level_grid_manager.h"
#include "game/publishing/framework_system.h"
#include "game/ui/fading_window.h"
#include "game/ui/game_won_window.h"
#include "game/ui/main_windows.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/prefs/preferences.h"
#include "platform/services/services.h"

#if TIDYUP_HAS_WINDOW
#include <stb/stb_image.h>

#include "e2e/window_fixture.h"
#include "e2e/window_xvfb.h"
#endif
#include "framework/booted_game.h"

namespace {

using namespace game;

// The counter gives two calls with the same tag different folders within one process, and the
// process id separates parallel runs. The caller has to remove the folder.
std::filesystem::path FreshDir(const std::string& tag) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("tidyup_boot_" + tag + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// These tests run the boot inside the test process: StartServices takes the start options, Start
// begins the boot, and Frames lets it proceed before anything is looked up. The window fixture
// below repeats this with a real picture, and BootAppTest starts the executable instead.
class BootTest : public tidyup_test::BootedGameTest {
protected:
    BootTest() : BootedGameTest("boot") {}
};

// True when the system is registered, initialized and attached to the same object as the locator
// itself. The order of the conditions matters: the null test comes before the first use of
// `system`, and HasInstance before the locator is looked up and dereferenced.
template <class T> bool OnLocator() {
    T* system = Tovan::FindRegistered<T>();
    return system && system->isInitialized() && Tovan::HasInstance() &&
           system->gameObject() == eng::Engine::Current().FindObjectOfType<Tovan>()->gameObject();
}

TEST_F(BootTest, TheBootSceneStartsEverySystemOpensTheMenuAndLoadsTheFirstLevel) {
    ASSERT_TRUE(GameBoot::StartServices({}, nullptr));
    // Capturing starts after the services, so the error count at the end covers the boot and the
    // frames, not StartServices.
    eng::LogCapture log(true);
    // Collects the id of each loaded level, or -1 for an event without level data. The later
    // comparison with {1} therefore demands exactly one load, of level 1; a second event would
    // fail it as well.
    std::vector<int> loaded;
    eng::GameObject* listener = engine_->CreateGameObject("Listener");
    // The boot opens scenes, and the listener has to live through that to hear the level event.
    engine_->DontDestroyOnLoad(listener);
    // Registered before Start, since a handler added later could miss the level loaded during the
    // boot.
    EventManager::RegisterHandler<LevelLoadedEvent>(
        listener, [&](const LevelLoadedEvent& e) { loaded.push_back(e.LevelData ? e.LevelData->ID() : -1); });

    boot_->Start();
    Frames(120);

    // The checks run while the table is built, so they all describe the same moment after the 120
    // frames. The loop uses EXPECT, which names all the missing systems in one run instead of
    // stopping at the first.
    const std::pair<const char*, bool> systems[] = {
        {"FrameworkSystem", OnLocator<FrameworkSystem>()},
        {"LevelSystem", OnLocator<LevelSystem>()},
        {"SaveSystem", OnLocator<SaveSystem>()},
        {"GameStateSystem", OnLocator<GameStateSystem>()},
        {"WindowSystem", OnLocator<WindowSystem>()},
        {"PopUpSystem", OnLocator<PopUpSystem>()},
        {"SceneSystem", OnLocator<SceneSystem>()},
        {"AppSystem", OnLocator<AppSystem>()},
        {"InputSystem", OnLocator<InputSystem>()},
        {"SoundSystem", OnLocator<SoundSystem>()},
        {"MusicSystem", OnLocator<MusicSystem>()},
        {"VibrationSystem", OnLocator<VibrationSystem>()},
        {"FeedbackSystem", OnLocator<FeedbackSystem>()},
        {"CameraSystem", OnLocator<CameraSystem>()},
        {"GamePlayPoolSystem", OnLocator<GamePlayPoolSystem>()},
        {"RemoteConfigurationSystem", OnLocator<RemoteConfigurationSystem>()},
        {"PassConditionSystem", OnLocator<PassConditionSystem>()},
        {"StarSystem", OnLocator<StarSystem>()},
        {"LevelGridManager", OnLocator<LevelGridManager>()},
        {"CurrencySystem", OnLocator<CurrencySystem>()},
        {"IAPSystem", OnLocator<IAPSystem>()},
    };
    for (const auto& [name, ok] : systems)
        EXPECT_TRUE(ok) << name << " is started on the locator's object";

    // The scene objects the systems look up.
    auto* cameras = Tovan::FindRegistered<CameraSystem>();
    // ASSERT for what is dereferenced further on or without which the rest means little, EXPECT
    // for single facts.
    ASSERT_NE(cameras->MainCamera(), nullptr);
    ASSERT_NE(cameras->UICamera(), nullptr);
    EXPECT_NE(cameras->MainCamera(), cameras->UICamera());
    EXPECT_NE(cameras->EventSystem(), nullptr);
    auto* input = engine_->FindObjectOfType<InputCanvas>();
    ASSERT_NE(input, nullptr);
    // The canvas must feed the very system the locator hands out, not a second instance.
    EXPECT_EQ(input->inputSystem(), Tovan::FindRegistered<InputSystem>());
    auto* windows = Tovan::FindRegistered<WindowSystem>();
    auto* canvas = windows->Get<StaticMainCanvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_NE(canvas->SafeAreaRectTransform(), nullptr) << "pop-ups need the safe-area panel";
    EXPECT_NE(windows->Get<MainMenuWindow>(), nullptr) << "the start state shows the main menu";

    auto* scenes = Tovan::FindRegistered<SceneSystem>();
    EXPECT_TRUE(scenes->IsSceneOpen("Scenes/Interface"));
    // front() on an empty list is undefined, so the test has to stop here if no game scene is
    // listed.
    ASSERT_FALSE(scenes->GameScenes().empty());
    EXPECT_TRUE(scenes->IsSceneOpen(scenes->GameScenes().front()));

    // The first level of the shipped order, built by the spawners of the game scene.
    EXPECT_EQ(loaded, std::vector<int>{1});
    auto* platform = engine_->FindObjectOfType<PlatformSpawnController>();
    auto* boxes = engine_->FindObjectOfType<BoxSpawnController>();
    auto* baskets = engine_->FindObjectOfType<BasketSpawnController>();
    ASSERT_TRUE(platform && boxes && baskets);
    EXPECT_TRUE(platform->spawnedPlatform);
    EXPECT_FALSE(boxes->SpawnedBoxes().empty());
    EXPECT_FALSE(baskets->SpawnedBaskets().empty());
    ASSERT_NE(Tovan::FindRegistered<GameStateSystem>()->CurrentGameState(), nullptr);
    EXPECT_EQ(Tovan::FindRegistered<GameStateSystem>()->CurrentGameState()->KindName(), "GameReadyState")
        << "the loaded level readies the game";
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);

    // To the background: the save file and the preferences reach the disk.
    engine_->SendApplicationPause(true);
    // Existence is the whole check here; the files' contents are not read.
    EXPECT_TRUE(std::filesystem::exists(dataDir() / SaveSystem::kFileName));
    EXPECT_TRUE(std::filesystem::exists(dataDir() / eng::Preferences::kFileName));
}

TEST_F(BootTest, ARemoteOverrideFileChoosesTheFirstLevel) {
    const std::filesystem::path dir = FreshDir("order");
    // The temporary stream closes at the end of this statement, so the JSON is on disk before
    // StartServices opens it.
    std::ofstream(dir / "order.json") << R"({"level_ids3": "3,1,2"})";
    ASSERT_TRUE(GameBoot::StartServices({{"--remote", (dir / "order.json").string()}}, nullptr));
    std::vector<int> loaded;
    eng::GameObject* listener = engine_->CreateGameObject("Listener");
    engine_->DontDestroyOnLoad(listener);
    EventManager::RegisterHandler<LevelLoadedEvent>(
        listener, [&](const LevelLoadedEvent& e) { loaded.push_back(e.LevelData ? e.LevelData->ID() : -1); });
    boot_->Start();
    Frames(60);
    // The override's order "3,1,2" begins with 3, so level 3 must be the one level loaded, where
    // the shipped order gives 1.
    EXPECT_EQ(loaded, std::vector<int>{3});
    std::filesystem::remove_all(dir);
}

TEST_F(BootTest, ServiceOptionsOverrideTheShippedRemoteDefaultsOrFailWithAReason) {
    const std::filesystem::path dir = FreshDir("remote");
    std::ofstream(dir / "override.json") << R"({"level_ids3": "2,1", "extra_key": true})";
    std::ofstream(dir / "broken.json") << "{not json";
    // `options` are name and value pairs as StartServices takes them. `levelIds` is read only for
    // cases with `ok` set; the failing ones leave it empty.
    struct Case {
        std::vector<std::pair<std::string, std::string>> options;
        bool ok;
        std::string levelIds; // what the store holds afterwards
    };
    // The beginning of the shipped list: the comparison cuts the stored value to this text's 13
    // characters, so the list may go on after 101.
    const std::string shipped = "1,2,3,4,5,101";
    const Case cases[] = {
        {{}, true, shipped},
        {{{"--remote", (dir / "override.json").string()}}, true, "2,1"},
        {{{"--remote", (dir / "missing.json").string()}}, false, ""},
        {{{"--remote", (dir / "broken.json").string()}}, false, ""},
        {{{"--ads", "nonsense=1"}}, false, ""},
    };
    for (const Case& c : cases) {
        // The remote store is one shared instance. Without the reset, "2,1" from the second case
        // could still be there for the cases after it.
        eng::services::ResetToLocalStandIns();
        eng::LogCapture quiet;
        std::string error;
        const bool ok = GameBoot::StartServices(c.options, &error);
        const std::string what =
            c.options.empty() ? "no options" : c.options[0].first + " " + c.options[0].second;
        ASSERT_EQ(ok, c.ok) << what;
        if (!ok) {
            // A refused start must say why. The store is not examined then, as nothing is promised
            // about its contents after a failure.
            EXPECT_FALSE(error.empty()) << what;
            continue;
        }
        auto& store = eng::services::RemoteValueStore::GetInstance();
        EXPECT_EQ(store.Get("level_ids3", "").substr(0, c.levelIds.size()), c.levelIds) << what;
        // The override file does not mention this key, so 10 has to come from the shipped
        // defaults. The fallback -1 differs from it, which makes a missing key visible.
        EXPECT_EQ(store.GetInt("level_loop_index", -1), 10) << what << ": shipped defaults fill the rest";
    }
    std::filesystem::remove_all(dir);
}

#if TIDYUP_HAS_WINDOW
// The real game in a window: with the menu out of the way, the first level's fridge shows
// through the main camera and the interface camera adds nothing over it.
class BootWindowTest : public tidyup_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be asked for here before `engine_` is used.
        if (IsSkipped() || HasFatalFailure()) return;
        process_ = std::make_unique<tidyup_test::FreshGameProcess>("boot_window");
        boot_ = std::make_unique<GameBoot>(*engine_);
    }
    // `boot_` was built on the engine and goes before the base class tears its part down;
    // `process_` goes last. Resetting a null pointer does nothing, so this also works when SetUp
    // returned early.
    void TearDown() override {
        boot_.reset();
        WindowTest::TearDown();
        process_.reset();
    }
    std::unique_ptr<tidyup_test::FreshGameProcess> process_;
    std::unique_ptr<GameBoot> boot_;
};

TEST_F(BootWindowTest, UnderTheMenuTheFirstLevelIsOnScreen) {
    ASSERT_TRUE(GameBoot::StartServices({}, nullptr));
    boot_->Start();
    window_->Run(120);
    auto* platform = engine_->FindObjectOfType<PlatformSpawnController>();
    ASSERT_TRUE(platform && platform->spawnedPlatform);
    MainMenuWindow* menu = Tovan::FindRegistered<WindowSystem>()->Get<MainMenuWindow>();
    ASSERT_NE(menu, nullptr);
    // The menu covers the level. The 30 frames that follow let it go before its visibility is
    // checked and the picture taken.
    menu->ForceDisappear();
    window_->Run(30);
    ASSERT_FALSE(menu->IsVisible());

    // Written to the build folder, so the picture can still be looked at after the test.
    const std::filesystem::path out = std::filesystem::path(TIDYUP_BINARY_DIR) / "e2e_boot_level.png";
    std::string error;
    EXPECT_TRUE(window_->SaveScreenshot(out.string(), &error)) << error;
    tidyup_test::Picture pic = Frame();
    eng::Camera* camera = Tovan::FindRegistered<CameraSystem>()->MainCamera();
    ASSERT_NE(camera, nullptr);
    // The camera's clear colour is what shows where nothing is drawn, so pixels far from it count
    // as covered by the level.
    const tidyup_test::Rgb clear = tidyup_test::ToRgb(camera->backgroundColor());
    // The fridge's middle, where the main camera shows it.
    eng::Vec3 p = camera->WorldToScreenPoint(platform->spawnedPlatform->transform()->position());
    // The platform's centre must project inside the picture; otherwise counting pixels in the
    // middle would say nothing about the level.
    ASSERT_TRUE(p.x > 0 && p.x < pic.width && p.y > 0 && p.y < pic.height) << p.x << "," << p.y;
    // Looks at the middle half in both directions, every eighth pixel. A 540x960 picture would
    // give 34 x 60 = 2040 samples, of which more than 510 must differ from the clear colour by
    // over 60. `samples` grows in the loop header, once per pixel looked at.
    int covered = 0, samples = 0;
    for (int y = pic.height / 4; y < pic.height * 3 / 4; y += 8)
        for (int x = pic.width / 4; x < pic.width * 3 / 4; x += 8, ++samples)
            covered += tidyup_test::ColorDistance(pic.At(x, y), clear) > 60;
    EXPECT_GT(covered, samples / 4) << "the level fills much of the middle of the screen";
}
#endif

#ifdef TIDYUP_EXE

// Both streams end up in `output`, so one search finds a message whichever stream it went to.
struct AppRun {
    int exitCode = -1;
    std::string output;
};

// Runs the program through the shell and waits for it to end before reading the file. "2>&1"
// stands after the redirection to the file, so errors follow standard output there. The folder of
// `outFile` must exist already, or the shell cannot open it; -1 means there was no normal exit.
AppRun RunApp(const std::string& args, const std::filesystem::path& outFile) {
    std::string cmd = std::string(TIDYUP_EXE) + " " + args + " >" + outFile.string() + " 2>&1";
    int status = std::system(cmd.c_str());
    AppRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.output = ss.str();
    return r;
}

class BootAppTest : public ::testing::Test {
protected:
    // The program is a child process and inherits this environment, so a remote file set in the
    // developer's shell does not reach it.
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("TIDYUP_REMOTE");
        dir_ = FreshDir("app");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(BootAppTest, HeadlessGameRunsWithoutErrorsAndSavesOnTheWayOut) {
    // The test does not create this folder, so the files found in it later come from the run
    // itself.
    const std::filesystem::path data = dir_ / "data";
    AppRun r = RunApp("--headless --frames 120 --seed 7 --data " + data.string(), dir_ / "out.txt");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Current state: GameInitialState"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(data / SaveSystem::kFileName));
    EXPECT_TRUE(std::filesystem::exists(data / eng::Preferences::kFileName));
}

TEST_F(BootAppTest, BadStartOptionsEndTheRunBeforeTheGameStarts) {
    // Named by the first three cases, so the check after the loop covers them together: had one of
    // them got as far as saving, the folder would exist.
    const std::string data = (dir_ / "never").string();
    // In turn: a seed that is no number, a remote file that does not exist, an ads option without
    // a value, and "--data" with nothing after it. Exit code 2 sets these refusals apart from a
    // normal end with 0.
    const std::string cases[] = {
        "--headless --frames 5 --data " + data + " --seed x",
        "--headless --frames 5 --data " + data + " --remote " + (dir_ / "missing.json").string(),
        "--headless --frames 5 --data " + data + " --ads bogus",
        "--headless --frames 5 --data",
    };
    for (const std::string& args : cases) {
        AppRun r = RunApp(args, dir_ / "out.txt");
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
    }
    EXPECT_FALSE(std::filesystem::exists(data)) << "nothing was saved";
}

#if TIDYUP_HAS_WINDOW
TEST_F(BootAppTest, ScreenshotOfTheGameShowsAPicture) {
    tidyup_test::Xvfb xvfb;
    TIDYUP_START_XVFB(xvfb);
    // Lies in the fixture's folder, so no picture from an earlier run can be there and TearDown
    // removes it.
    const std::filesystem::path shot = dir_ / "game.png";
    AppRun r = RunApp("--frames 120 --data " + (dir_ / "data").string() + " --screenshot " + shot.string(),
                      dir_ / "out.txt");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    // No size is passed on the command line, so this also pins the default window of 540x960.
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // Not one flat colour: the menu's panels, buttons and letters give many.
    std::set<int> colours;
    // Every fourth pixel both ways, 135 x 240 = 32400 samples, is enough to tell a drawn menu from
    // a flat picture.
    for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) {
            const unsigned char* p = px + (size_t(y) * w + x) * 3;
            // Packs the three bytes into one number, so different colours never collide: (1, 2, 3)
            // becomes 65536 + 512 + 3 = 66051.
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    stbi_image_free(px);
    EXPECT_GT(colours.size(), 8u);
    xvfb.Stop();
}
#endif

#endif

} // namespace
