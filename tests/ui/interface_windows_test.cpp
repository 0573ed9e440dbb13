/*
 * Drives windows, pop-ups and level HUD parts through a running engine and checks what is on
 * screen, what is sent and what is reported. The fixture puts local remote-value and analytics
 * stores in place of the global ones before it fetches the window and pop-up systems, and puts the
 * earlier ones back when it is destroyed. A test then shows or creates a UI object, sends
 * game-state events or invokes its buttons, steps frames until a state is reached, and reads
 * visibility, event counters or the level system. Much of that state is global, so the order of
 * setup, act and cleanup matters in the longer tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "framework/framework_fixture.h"
#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/iap_system.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_wide.h"
#include "game/framework/popup_system.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/meta/gashapon_seam.h"
#include "game/meta/ranking_seam.h"
#include "game/placement/input_events.h"
#include "game/publishing/ad_events.h"
#include "game/social/social_events.h"
#include "game/ui/level_hud.h"
#include "game/ui/level_popups.h"
#include "game/ui/main_windows.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/services/analytics.h"
#include "platform/services/remote_values.h"
#include "platform/ui/event_system.h"

using namespace game;

namespace {

// Owns the replaced services and the listener object for one test. The raw system pointers come
// from Tovan and are not owned here.
class InterfaceTest : public FrameworkTest {
protected:
    InterfaceTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        eng::Input::Reset();
        remote = std::make_shared<eng::services::LocalRemoteValueStore>();
        // SetInstance hands back the instance it replaces. It has to be kept, because the
        // destructor needs it to undo the swap.
        previousRemote = eng::services::RemoteValueStore::SetInstance(remote);
        analytics = std::make_shared<eng::services::LocalAnalyticsService>();
        analytics->SetFileEnabled(false);
        previousAnalytics = eng::services::AnalyticsService::SetInstance(analytics);
        // Reset after the store swap, so that no ConfigVars instance made over an earlier store is
        // carried into the test.
        ConfigVars::ResetInstance();
        windows = Tovan::GetSystem<WindowSystem>();
        popUps = Tovan::GetSystem<PopUpSystem>();
        listener = engine().CreateGameObject("Listener");
    }
    // Undoes the constructor in the same order: the stores go back first, then ConfigVars is
    // reset, so nothing read from this test's local store stays behind.
    ~InterfaceTest() override {
        eng::services::RemoteValueStore::SetInstance(previousRemote);
        eng::services::AnalyticsService::SetInstance(previousAnalytics);
        ConfigVars::ResetInstance();
    }

    void Frames(int n) { engine().RunFrames(n, 1.0f / 60.0f); }
    // Returns how many frames ran before the condition held, or -1. The condition is tested before
    // the first frame, so 0 means it was already true. With a limit of 5 it is tested six times,
    // after 0 to 5 frames; a sixth frame still runs before -1 comes back.
    template <class P> int FramesUntil(P p, int limit = 120) {
        for (int i = 0; i <= limit; ++i) {
            if (p()) return i;
            Frames(1);
        }
        return -1;
    }
    // Registers a handler that counts events of one type and returns a pointer to the count. The
    // handler and the counters list share ownership of the integer, so the raw pointer stays valid
    // for as long as the fixture lives, even if the handler goes first.
    template <class E> int* Count() {
        auto n = std::make_shared<int>(0);
        counters.push_back(n);
        EventManager::RegisterHandler<E>(listener, [n](const E&) { ++*n; });
        return n.get();
    }
    // Press and release are queued in separate frames under the same pointer id, so a tap takes
    // two frames. Whatever it starts has already advanced by a frame when Tap returns from the
    // release.
    void Tap(eng::Vec2 p) {
        eng::Input::Queue({eng::PointerEventType::Down, 1, p});
        Frames(1);
        eng::Input::Queue({eng::PointerEventType::Up, 1, p});
        Frames(1);
    }

    std::shared_ptr<eng::services::LocalRemoteValueStore> remote;
    std::shared_ptr<eng::services::RemoteValueStore> previousRemote;
    std::shared_ptr<eng::services::LocalAnalyticsService> analytics;
    std::shared_ptr<eng::services::AnalyticsService> previousAnalytics;
    WindowSystem* windows = nullptr;
    PopUpSystem* popUps = nullptr;
    eng::GameObject* listener = nullptr;
    // Keeps the integers behind the pointers returned by Count alive.
    std::vector<std::shared_ptr<int>> counters;
};

// ---- main menu ----

TEST_F(InterfaceTest, MainMenuTakesAHideDuringItsAppearAndLeavesWhenThePlayerStarts) {
    eng::Handle<MainMenuWindow> menu(windows->ForceGet<MainMenuWindow>());
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->playButton) << "the template wires the play button";
    // No frame runs between the two calls, so the hide arrives while the appear has just begun. It
    // must be remembered and carried out later, which the wait below checks.
    menu->Appear();
    menu->Disappear(); // the first level was ready before the menu finished appearing
    ASSERT_NE(FramesUntil([&] { return menu->IsDisappearing(); }), -1) << "the hide is not dropped";
    EXPECT_FALSE(menu->CanvasGroup()->blocksRaycasts()) << "the level under it takes the first touch";
    // Half a second at 60 frames per second, with the hide still pending and the window still
    // active.
    Frames(30);
    EXPECT_TRUE(menu->gameObject()->activeSelf()) << "on screen until the player starts";

    EventManager::Send(GamePlayingEvent::Create());
    // The short limit of 5 frames shows that the window leaves promptly once play starts, rather
    // than after another long animation.
    EXPECT_NE(FramesUntil([&] { return !menu->gameObject()->activeSelf(); }, 5), -1);
    EXPECT_FALSE(menu->IsVisible());

    // Shown again, the play button is the player's start as well; a forced hide does not wait.
    menu->Appear();
    // Waits for the appear to be complete, so that this hide is an ordinary one and not the
    // mid-appear case tested above.
    ASSERT_NE(FramesUntil([&] { return menu->IsVisible() && !menu->IsAppearing(); }), -1);
    menu->Disappear();
    Frames(10);
    EXPECT_TRUE(menu->gameObject()->activeSelf());
    menu->playButton->Invoke();
    EXPECT_NE(FramesUntil([&] { return !menu->gameObject()->activeSelf(); }, 5), -1);
    menu->Appear();
    ASSERT_NE(FramesUntil([&] { return menu->IsVisible() && !menu->IsAppearing(); }), -1);
    menu->ForceDisappear();
    EXPECT_NE(FramesUntil([&] { return !menu->gameObject()->activeSelf(); }, 5), -1);
}

// ---- gameplay window ----

TEST_F(InterfaceTest, GameplayCanvasFollowsTheCapsuleMachineApartFromTheSocialAppAndTheRankTweens) {
    GamePlayWindow* play = windows->ForceGet<GamePlayWindow>();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->m_MyCanvas);
    EXPECT_NE(play->m_MyCanvas.get(), play->CanvasGroup()) << "two groups";
    // The same event is sent once while the object is inactive and once while it is active. Only
    // the second may start the appear.
    play->gameObject()->SetActive(false);
    EventManager::Send(GamePlayingEvent::Create());
    EXPECT_FALSE(play->IsAppearing()) << "hooks only while enabled";
    play->gameObject()->SetActive(true);
    EventManager::Send(GamePlayingEvent::Create());
    EXPECT_TRUE(play->IsAppearing());

    // Both hides are applied together and then undone one at a time. If the two sources shared a
    // group, closing the capsule machine would also bring back what the social app had hidden.
    game::Seams::Get<game::IGashaponController>().OnGashaponSetVisible.Emit(true);
    EventManager::Send(SocialMediaWindowOpenedEvent::Create());
    EXPECT_FLOAT_EQ(play->m_MyCanvas->alpha(), 0);
    EXPECT_FLOAT_EQ(play->CanvasGroup()->alpha(), 0);
    EXPECT_FALSE(play->CanvasGroup()->blocksRaycasts());
    game::Seams::Get<game::IGashaponController>().OnGashaponSetVisible.Emit(false);
    EXPECT_FLOAT_EQ(play->m_MyCanvas->alpha(), 1);
    EXPECT_FLOAT_EQ(play->CanvasGroup()->alpha(), 0) << "the social app's group is its own";
    EventManager::Send(SocialMediaWindowClosedEvent::Create());
    EXPECT_FLOAT_EQ(play->CanvasGroup()->alpha(), 1);
    EXPECT_TRUE(play->CanvasGroup()->blocksRaycasts());

    // The rank tweens start from the alpha of the moment.
    play->m_MyCanvas->SetAlpha(0.5f);
    game::Seams::Get<game::IRankingManager>().OnRakingSystemUIActive.Emit(1.0f, eng::Ease::Linear);
    // Five frames of 0.1 s are half of the one-second tween, so linear fading from 0.5 gives 0.25.
    // A tween that started from 1 would read 0.5 here.
    engine().RunFrames(5, 0.1f);
    EXPECT_NEAR(play->m_MyCanvas->alpha(), 0.25f, 0.03f);
    // Six more frames bring the total to 1.1 s, just past the end, so the exact final value can be
    // compared.
    engine().RunFrames(6, 0.1f);
    EXPECT_FLOAT_EQ(play->m_MyCanvas->alpha(), 0);
    game::Seams::Get<game::IRankingManager>().OnRakingSystemUIPassive.Emit(0.5f, eng::Ease::Linear);
    // 0.6 s covers the whole 0.5 s tween back to full alpha.
    engine().RunFrames(6, 0.1f);
    EXPECT_FLOAT_EQ(play->m_MyCanvas->alpha(), 1);
}

// ---- pop-ups ----

TEST_F(InterfaceTest, RestartAndContinuePopUpsReportTheirClosingOnceWhateverCloses) {
    // The background taps below are queued as pointer input, so the scene needs an event system to
    // pass them to the UI. Button presses go through Invoke and skip that route.
    engine().CreateGameObject("EventSystem")->AddComponent<eng::ui::EventSystem>();
    const eng::Vec2 corner{30, 30};
    // Both pop-ups are handled through their common base, so the loop can run the same steps on
    // either. The hides pointer is a running total, not reset between the two showings: 1 after
    // the background tap, 2 after the button.
    struct Case {
        const char* name;
        std::function<HideEventPopUp*()> show;
        int* hides;
        const char* buttonEvent;
    };
    // Count runs while the table is built, so both handlers are registered before the first pop-up
    // is shown.
    const Case cases[] = {
        {"restart", [&] { return static_cast<HideEventPopUp*>(popUps->Show<RestartPopup>()); },
         Count<OnHideRestartPopupEvent>(), "LevelRestartedContinueTapped"},
        {"continue", [&] { return static_cast<HideEventPopUp*>(popUps->Show<ContinuePopup>()); },
         Count<OnHideNextLevelContinuePopupEvent>(), "LevelCompletedPopupContinueTapped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A background tap closes it and sends the hide event (nothing waits for ever), without
        // the button's report; a second tap adds nothing.
        eng::Handle<HideEventPopUp> p(c.show());
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->actionButton);
        // The tap must land on a pop-up that has finished appearing; the mid-appear case is tested
        // separately with the button.
        ASSERT_NE(FramesUntil([&] { return p->IsVisible() && !p->IsAppearing(); }), -1);
        Tap(corner);
        EXPECT_EQ(*c.hides, 1);
        Tap(corner);
        EXPECT_EQ(*c.hides, 1);
        EXPECT_EQ(analytics->Count(c.buttonEvent), 0);
        // The handle turns false once the object is destroyed, so this waits for destruction and
        // not just for the pop-up to be hidden.
        EXPECT_NE(FramesUntil([&] { return !p; }), -1) << "hidden, then destroyed";

        // The button reports, sends the event once and closes, even when pressed mid-appear.
        eng::Handle<HideEventPopUp> q(c.show());
        ASSERT_TRUE(q);
        // One frame is enough to be inside the appear animation, which the assertion confirms
        // before the button is pressed.
        Frames(1);
        ASSERT_TRUE(q->IsAppearing());
        q->actionButton->Invoke();
        // The second press comes before any frame has run, so the pop-up itself has to ignore it;
        // it is still there and still able to receive presses.
        q->actionButton->Invoke();
        EXPECT_EQ(*c.hides, 2);
        EXPECT_EQ(analytics->Count(c.buttonEvent), 1);
        EXPECT_NE(FramesUntil([&] { return !q; }), -1) << "closed once it had appeared";
        // Read again after destruction: the close that was put off until the end of the appear
        // must not send the event another time.
        EXPECT_EQ(*c.hides, 2);
    }
}

TEST_F(InterfaceTest, RestartPopUpTitleNamesTheHighestLevel) {
    auto* levels = Tovan::GetSystem<LevelSystem>();
    // The highest and current levels differ on purpose, so the title shows which of them was read:
    // 7, not 3.
    levels->highestLevelNumber = 7;
    levels->currentLevelNumber = 3;
    RestartPopup* p = popUps->Show<RestartPopup>();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->levelText);
    EXPECT_EQ(p->levelText->text(), "Restart Level 7");
}

TEST_F(InterfaceTest, FailedWindowRetryBlocksInputAndReloadsTheLevel) {
    // Registered before the retry, so that the load it causes is counted.
    int* chosen = Count<LevelDataLoadedEvent>();
    GameFailedWindow* failed = windows->ForceGet<GameFailedWindow>();
    ASSERT_NE(failed, nullptr);
    ASSERT_TRUE(failed->retryButton && failed->blocker());
    IWindowExtentions::Show(failed);
    ASSERT_NE(FramesUntil([&] { return failed->IsVisible(); }), -1);
    EXPECT_FALSE(failed->blocker()->activeSelf());
    failed->retryButton->Invoke();
    // No frame runs between the press and these checks. Both the blocker and the new level load
    // must therefore happen inside the button's own call.
    EXPECT_TRUE(failed->blocker()->activeSelf());
    EXPECT_EQ(*chosen, 1);
}

// ---- level HUD ----

TEST_F(InterfaceTest, LevelPanelShowsTheNumberUntilThePlayerActs) {
    auto* levels = Tovan::GetSystem<LevelSystem>();
    levels->highestLevelNumber = 4;
    eng::GameObject* go = engine().CreateGameObject("LevelPanel");
    auto* text = engine().CreateGameObject("LevelText", go->transform())->AddComponent<eng::ui::Text>();
    auto* plate = go->AddComponent<eng::ui::Image>();
    // The object is switched off before the panel is added, so that levelText is already wired
    // when the panel is first enabled.
    go->SetActive(false);
    auto* panel = go->AddComponent<LevelPanel>();
    panel->levelText = eng::Handle<eng::ui::Text>(text);
    go->SetActive(true);

    auto standard = std::make_shared<LevelData>();
    auto challenge = std::make_shared<LevelData>();
    challenge->gameLevelType = GameLevelType::CHALLENGE;
    // One row per load. The act is what the player does afterwards; it is empty for the challenge
    // and bonus rows, where only the state at load is checked.
    struct Case {
        const char* what;
        std::shared_ptr<const ILevel> level;
        std::function<void()> act;
        bool shownAtLoad;
        std::string content;
    };
    const Case cases[] = {
        {"first touch", standard, [] { EventManager::Send(GamePlayingEvent::Create()); }, true, "Level 4"},
        {"fridge tap", standard, [] { EventManager::Send(FridgeControlInputEvent::Create()); }, true,
         "Level 4"},
        {"challenge", challenge, [] {}, false, "Level 4"},
        {"bonus", std::make_shared<BonusLevelData>(), [] {}, true, LevelPanel::kBonusLevelText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Switched off before the load, so a text found enabled afterwards was enabled by this
        // event and not left on by the row before.
        text->SetEnabled(false);
        EventManager::Send(LevelLoadedEvent::Create(c.level, LoadingType::None, 4));
        EXPECT_EQ(text->enabled(), c.shownAtLoad);
        EXPECT_EQ(plate->enabled(), c.shownAtLoad);
        // Checked for the hidden challenge row too: its text is still written as "Level 4"
        // although it is not shown.
        EXPECT_EQ(text->text(), c.content);
        c.act();
        // Comparing the pointers picks out the two rows that share the standard level, which are
        // the ones with a player action to react to.
        if (c.shownAtLoad && c.level == standard) {
            EXPECT_FALSE(text->enabled());
            EXPECT_FALSE(plate->enabled()) << "no empty plate during play";
        }
    }
}

TEST_F(InterfaceTest, RestartButtonShowsByTutorialLevelAndKindAndRestartsOncePerTapRun) {
    auto* levels = Tovan::GetSystem<LevelSystem>();
    // Expected visibility during play. With new_tutorial at 1 the button is hidden on level 1 but
    // shown on level 2; with 0 it is shown on level 1 already. A challenge level hides it even at
    // level 3 with the tutorial off.
    struct Case {
        int newTutorial;
        int highest;
        GameLevelType type;
        bool shown;
    };
    const Case cases[] = {
        {1, 1, GameLevelType::STANDARD, false},
        {1, 2, GameLevelType::STANDARD, true},
        {0, 1, GameLevelType::STANDARD, true},
        {0, 3, GameLevelType::CHALLENGE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "new_tutorial " << c.newTutorial << ", level " << c.highest);
        // The remote value, highest level and current level are all in place before the button
        // exists and before play begins, so it can read them at either moment.
        remote->SetValue("new_tutorial", c.newTutorial);
        levels->highestLevelNumber = c.highest;
        auto level = std::make_shared<LevelData>();
        level->gameLevelType = c.type;
        levels->currentLevel = level;
        eng::GameObject* go = engine().CreateGameObject("RestartButton");
        go->AddComponent<eng::ui::Image>();
        go->AddComponent<eng::ui::Button>();
        go->AddComponent<RestartButton>();
        // The object was active when created, so adding the component is what switches it off. It
        // still has to receive the playing event while inactive, otherwise it could not come back.
        EXPECT_FALSE(go->activeSelf()) << "not playing yet";
        EventManager::Send(GamePlayingEvent::Create());
        EXPECT_EQ(go->activeSelf(), c.shown);
        EventManager::Send(GamePlayingEndEvent::Create());
        EXPECT_FALSE(go->activeSelf());
        // Destroyed at once, so that this button does not answer the events sent for the next row
        // or for the pop-up part below.
        engine().DestroyImmediate(go);
    }

    // With the pop-up policy on, a tap waits for the restart pop-up (shown by the button while
    // no ad layer listens); more taps meanwhile start nothing, and the pop-up's button goes on.
    remote->SetValue("new_tutorial", 0);
    remote->SetValue("level_end_popups", true);
    levels->currentLevel = std::make_shared<LevelData>();
    int* restarts = Count<RestartButtonClickedEvent>();
    eng::GameObject* go = engine().CreateGameObject("RestartButton");
    auto* button = go->AddComponent<eng::ui::Button>();
    auto* restart = go->AddComponent<RestartButton>();
    EventManager::Send(GamePlayingEvent::Create());
    ASSERT_TRUE(go->activeSelf());
    // The first press asks for the pop-up; the second, three frames later, falls into the wait.
    // The pop-up count of 1 further down shows that it opened nothing more.
    button->Invoke();
    Frames(3);
    button->Invoke();
    Frames(3);
    EXPECT_TRUE(restart->IsWaitingForPopup());
    EXPECT_EQ(*restarts, 0);
    RestartPopup* popUp = popUps->Get<RestartPopup>();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUps->popUps().size(), 1u);
    ASSERT_NE(FramesUntil([&] { return popUp->IsVisible() && !popUp->IsAppearing(); }), -1);
    // The restart goes ahead from here: the pop-up's button ends the wait and lets the pending
    // restart through once.
    popUp->OnClickRestart();
    Frames(3);
    EXPECT_EQ(*restarts, 1);
    EXPECT_FALSE(restart->IsWaitingForPopup());
    button->Invoke();
    // Long enough for a second restart or pop-up to show up if the press had started one, and for
    // the used pop-up to be gone.
    Frames(30);
    EXPECT_EQ(*restarts, 1) << "one restart per enabling";
    EXPECT_EQ(popUps->Get<RestartPopup>(), nullptr);
}

TEST_F(InterfaceTest, RestartAsksForItsInterstitialOnlyWhenTheRecordSaysSoAndNoAdsIsNotOwned) {
    auto* config = Tovan::GetSystem<RemoteConfigurationSystem>();
    Tovan::GetSystem<LevelSystem>()->currentLevel = std::make_shared<LevelData>();
    // Stores copies of the events, because their fields are compared after the handler has
    // returned.
    std::vector<ShowInterstitialAdEvent> asked;
    EventManager::RegisterHandler<ShowInterstitialAdEvent>(
        listener, [&](const ShowInterstitialAdEvent& e) { asked.push_back(e); });
    struct Case {
        bool trigger, noAds;
        size_t requests;
    };
    // The request needs the trigger on and no-ads not owned; taking away either condition brings
    // the count to 0.
    const Case cases[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trigger " << c.trigger << ", no-ads " << c.noAds);
        asked.clear();
        config->IsRestartButtonInterActive =
            std::make_shared<InterstitialShowValues>(c.trigger, 30, 0, 0, false);
        // IsNoAds returns a reference to shared state, so this assignment outlives the row and the
        // fixture. It is set back to false after the loop.
        IAPSystem::IsNoAds() = c.noAds;
        eng::GameObject* go = engine().CreateGameObject("RestartButton");
        auto* button = go->AddComponent<eng::ui::Button>();
        go->AddComponent<RestartButton>();
        EventManager::Send(GamePlayingEvent::Create());
        button->Invoke();
        // An assertion rather than an expectation, since the first element is read next and must
        // exist.
        ASSERT_EQ(asked.size(), c.requests);
        if (c.requests) {
            EXPECT_EQ(asked[0].InterstitialType, InterstitialType::Restart_level_inter);
            EXPECT_EQ(asked[0].AdContext, "inter_restart");
        }
        engine().DestroyImmediate(go);
    }
    IAPSystem::IsNoAds() = false;
}

TEST_F(InterfaceTest, RestartReloadsTheKindOfLevelBeingPlayed) {
    auto* levels = Tovan::GetSystem<LevelSystem>();
    for (bool bonus : {true, false}) {
        SCOPED_TRACE(bonus ? "bonus level" : "main level");
        if (bonus)
            levels->currentLevel = std::make_shared<BonusLevelData>();
        else
            levels->currentLevel = std::make_shared<LevelData>();
        eng::GameObject* go = engine().CreateGameObject("RestartButton");
        auto* button = go->AddComponent<eng::ui::Button>();
        go->AddComponent<RestartButton>();
        EventManager::Send(GamePlayingEvent::Create());
        // Started just before the press, so the capture does not take in messages from creating
        // the button.
        eng::LogCapture log;
        button->Invoke();
        ASSERT_NE(levels->currentLevel, nullptr);
        // No bonus list is loaded here: the bonus road says so and leaves the level as it was,
        // where the main road would have chosen a main level.
        EXPECT_EQ(log.Contains(eng::LogLevel::Error, "There is no bonus level to play"), bonus);
        // The kind of level must be the same after the restart as before, whether or not a new
        // level could be chosen.
        EXPECT_EQ(levels->IsCurrentLevelBonus(), bonus);
        if (!bonus) {
            EXPECT_GT(levels->currentLevel->ID(), 0) << "a level of the shipped list";
        }
        engine().DestroyImmediate(go);
    }
}

} // namespace
