// The road from the app's start to a playable level in process, headless: the boot bar,
// the main menu over the ready level, the first touch, and a restart during play.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/booted_game.h"
#include "game/config/config_vars.h"
#include "game/flow/boot_scene.h"
#include "game/flow/level_controller.h"
#include "game/framework/framework_state.h"
#include "game/framework/game_state_system.h"
#include "game/framework/scene_system.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/ui/fading_window.h"
#include "game/ui/game_open_loading.h"
#include "game/ui/game_won_window.h"
#include "game/ui/level_hud.h"
#include "game/ui/main_windows.h"
#include "platform/assets/assets.h"
#include "platform/core/paths.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/prefs/preferences.h"
#include "platform/services/services.h"

namespace {

using namespace game;

// Starts the game's services and boot scene inside the test process, then steps frames by hand
// until each stage of the flow is reached. Two event counters tell how far it has come: one for
// the game scene, one for level loads, where the first load makes 1 and the restart makes 2. Input
// goes in as queued pointer events, so a stage changes only as frames run. Each wait has a frame
// limit, which turns a stuck flow into a failure instead of a hang.
class MenuFlowTest : public tidyup_test::BootedGameTest {
protected:
    MenuFlowTest() : BootedGameTest("menu_flow") {}
    void SetUp() override {
        BootedGameTest::SetUp();
        eng::Screen::Apply({});
    }
    // Checks p before each frame, so the result is the number of frames run, and 0 means p already
    // held. With limit 10, p is last checked after 10 frames; -1 means it held at none of the
    // checks.
    template <class P> int FramesUntil(P p, int limit = 240) {
        for (int i = 0; i <= limit; ++i) {
            if (p()) return i;
            Frames(1);
        }
        return -1;
    }
    void Touch(eng::Vec2 at) {
        // Down and up get a frame each, so the press is seen as held before it ends; both carry
        // pointer id 1 to form one touch.
        eng::Input::Queue({eng::PointerEventType::Down, 1, at});
        Frames(1);
        eng::Input::Queue({eng::PointerEventType::Up, 1, at});
        Frames(1);
    }
};

TEST_F(MenuFlowTest, BootBarThenTheMenuOverTheReadyLevelThenPlayAfterTheFirstTouch) {
    ASSERT_TRUE(GameBoot::StartServices({}, nullptr));
    int loads = 0, gameScenes = 0;
    eng::GameObject* listener = engine_->CreateGameObject("Listener");
    // The listener has to outlive the boot scene, because the events it counts come with and after
    // the change to the game scene.
    engine_->DontDestroyOnLoad(listener);
    EventManager::RegisterHandler<LevelLoadedEvent>(listener, [&](const LevelLoadedEvent&) { ++loads; });
    EventManager::RegisterHandler<GameSceneLoadedEvent>(listener,
                                                        [&](const GameSceneLoadedEvent&) { ++gameScenes; });

    boot_->Start();
    // A handle rather than a raw pointer, as the bar is destroyed during the test and the wait
    // below tests for exactly that.
    eng::Handle<GameOpenLoading> bar(engine_->FindObjectOfType<GameOpenLoading>());
    ASSERT_TRUE(bar) << "the boot bar is on the first scene";
    EXPECT_EQ(bar->CurrentPercentageLimit(), 80) << "the publisher frame's start raised the limit";
    ASSERT_NE(FramesUntil([&] { return gameScenes > 0; }), -1);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->CurrentPercentage(), 100);
    EXPECT_NE(FramesUntil([&] { return !bar; }, 30), -1) << "gone 0.4 s after the game scene";

    auto* states = Tovan::FindRegistered<GameStateSystem>();
    auto* windows = Tovan::FindRegistered<WindowSystem>();
    ASSERT_NE(FramesUntil([&] { return loads == 1; }), -1);
    // Long enough for a menu that closed by itself to be noticed before the checks below.
    Frames(120);
    MainMenuWindow* menu = windows->Get<MainMenuWindow>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->gameObject()->activeSelf() && menu->IsVisible()) << "the menu waits for the player";
    EXPECT_FALSE(states->IsGamePlaying());

    // A touch in the middle reaches the level through the menu and starts the game.
    const eng::Vec2 middle{eng::Screen::width() * 0.5f, eng::Screen::height() * 0.5f};
    Touch(middle);
    EXPECT_TRUE(states->IsGamePlaying());
    EXPECT_NE(FramesUntil([&] { return !menu->gameObject()->activeSelf(); }, 10), -1);
    GamePlayWindow* play = windows->Get<GamePlayWindow>();
    ASSERT_NE(play, nullptr);
    EXPECT_NE(FramesUntil([&] { return play->IsVisible(); }, 10), -1);
    auto* restart = play->GetComponentInChildren<RestartButton>(true);
    ASSERT_NE(restart, nullptr);
    EXPECT_TRUE(restart->gameObject()->activeInHierarchy()) << "level 1 restarts without the new tutorial";

    // The restart reloads the level; the menu stays away and the next touch plays again.
    restart->GetComponent<eng::ui::Button>()->Invoke();
    ASSERT_NE(FramesUntil([&] { return loads == 2; }), -1);
    // Time for a menu or a game start wrongly set off by the reload to show up before both are
    // ruled out.
    Frames(30);
    EXPECT_FALSE(states->IsGamePlaying());
    EXPECT_FALSE(menu->gameObject()->activeSelf());
    Touch(middle);
    EXPECT_TRUE(states->IsGamePlaying());
}

} // namespace
