/*
 * Checks the game's state machine from the outside, through the events it sends, the windows it
 * opens, its counters and its history. Boot builds the machine with a listener already in place;
 * tests then push it along with level-loaded events and requests such as StartGame or WinGame, and
 * compare the recorded event names in exact order. Counting a request and moving to a state are
 * separate effects, and several tests pull them apart with delays, missing states or repeated
 * requests. Boot must run before a test touches states or windows, and again after Restart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/framework/game_state_scheduler.h"
#include "game/framework/game_state_system.h"
#include "game/framework/save_system.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/ui/fading_window.h"
#include "game/ui/game_won_window.h"
#include "game/ui/main_windows.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "seam_fakes.h"

using namespace game;

namespace {

// Outlasts the few simulated seconds of a test, so if it stops running, something stopped it.
eng::Routine WaitLong() {
    co_await eng::WaitSeconds(1000);
}

class GameStateTest : public FrameworkTest {
protected:
    // Set in the constructor so that the asset root is in place before a Boot callback loads the
    // listed states.
    GameStateTest() { eng::Assets::SetRoot(TIDYUP_ASSETS_DIR); }

    // The locator's object as a scene builds it: the machine's editor values are set
    // before anything wakes. Records every state event, in order.
    GameStateSystem* Boot(const std::function<void(GameStateSystem&)>& configure = {}) {
        events.clear();
        // The listener has to exist before the machine wakes, or the event of the first state,
        // sent while Boot is still running, would be missed.
        Listen();
        eng::GameObject* go = engine().CreateGameObject("Framework");
        // Keeps the object inactive so that adding components does not wake them and configure can
        // still change the state list.
        go->SetActive(false);
        go->AddComponent<Tovan>();
        states = go->AddComponent<GameStateSystem>();
        if (configure) configure(*states);
        // Wakes the machine, which enters its first state here: the first event is recorded before
        // Boot returns, without a frame being run.
        go->SetActive(true);
        windows = Tovan::GetSystem<WindowSystem>();
        return states;
    }

    // Fills the list from the settings asset during configure, so a test can edit or erase single
    // states before the machine wakes.
    static void UseListedStates(GameStateSystem& s) {
        s.gameStates = GameStateSystem::LoadGameStates(GameStateSystem::kSettingsAddress);
    }

    // Stands in for the level loader; in these tests this event is what takes the machine to the
    // ready state.
    void LevelLoaded() { EventManager::Send(LevelLoadedEvent::Create(nullptr, LoadingType::None, 1)); }
    // Each frame lasts 0.02 s, so 30 frames are 0.6 s of game time, enough here for a window to
    // finish showing or hiding.
    void Frames(int n) { engine().RunFrames(n, 0.02f); }

    // Empties the record as it returns it, so a check covers just the events since the previous
    // call.
    std::vector<std::string> TakeEvents() {
        auto out = events;
        events.clear();
        return out;
    }

    GameStateSystem* states = nullptr;
    WindowSystem* windows = nullptr;
    std::vector<std::string> events;

private:
    void Listen() {
        listener = engine().CreateGameObject("Listener");
        auto note = [this](const char* name) { events.push_back(name); };
        EventManager::RegisterHandler<GameInitialEvent>(listener, [=](const auto&) { note("Initial"); });
        EventManager::RegisterHandler<GameReadyEvent>(listener, [=](const auto&) { note("Ready"); });
        EventManager::RegisterHandler<GamePlayingEvent>(listener, [=](const auto&) { note("Playing"); });
        EventManager::RegisterHandler<GamePausedEvent>(listener, [=](const auto&) { note("Paused"); });
        EventManager::RegisterHandler<GameFailedEvent>(listener, [=](const auto&) { note("Failed"); });
        EventManager::RegisterHandler<BonusLevelCompletedEvent>(listener,
                                                                [=](const auto&) { note("Bonus"); });
        EventManager::RegisterHandler<RequestRateUsEvent>(listener, [=](const auto&) { note("RateUs"); });
        // Where the gameplay window's hide falls between the end and the won event.
        EventManager::RegisterHandler<GamePlayingEndEvent>(listener, [=, this](const auto&) {
            note(PlayWindowHiding() ? "PlayingEnd(hiding)" : "PlayingEnd");
        });
        EventManager::RegisterHandler<GameWonEvent>(listener, [=, this](const auto&) {
            note(PlayWindowHiding() ? "Won(play window hiding)" : "Won");
        });
    }
    // Looks the window system up afresh instead of using the windows member. Boot sets that member
    // only after activation, and a machine restored from history sends its won event during
    // activation, when the member would still point into the old engine. A missing system or
    // window counts as not hiding.
    static bool PlayWindowHiding() {
        auto* ws = Tovan::FindRegistered<WindowSystem>();
        auto* w = ws ? ws->Get<GamePlayWindow>() : nullptr;
        return w && w->IsDisappearing();
    }

    eng::GameObject* listener = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(GameStateTest, StartsInTheMainMenuAndMovesThroughLevelsInOrder) {
    eng::LogCapture log;
    Boot();
    EXPECT_EQ(TakeEvents(), Events{"Initial"});
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info,
                             "Newly initialized current state added to history: GameInitialState"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Current state: GameInitialState"));
    EXPECT_TRUE(states->IsGameInitialState());
    MainMenuWindow* menu = windows->Get<MainMenuWindow>();
    ASSERT_NE(menu, nullptr);
    Frames(30);
    EXPECT_TRUE(menu->IsVisible());

    LevelLoaded();
    // The move happens inside Send, so the event and the hiding menu can be checked with no frame
    // in between.
    EXPECT_EQ(TakeEvents(), Events{"Ready"});
    EXPECT_TRUE(menu->IsDisappearing());
    EXPECT_FALSE(states->IsGamePlaying());

    states->StartGame();
    EXPECT_EQ(TakeEvents(), Events{"Playing"});
    EXPECT_TRUE(states->IsGamePlaying());
    ASSERT_NE(windows->Get<GamePlayWindow>(), nullptr);
    Frames(30);
    EXPECT_FALSE(menu->gameObject()->activeSelf()); // hidden with deactivation

    states->WinGame();
    // The gameplay window is not yet hiding at the end event but is at the won event, so its hide
    // starts between the two. The extra parentheses keep the macro from splitting the braced list
    // at its commas.
    EXPECT_EQ(TakeEvents(), (Events{"PlayingEnd", "Won(play window hiding)", "RateUs"}));
    EXPECT_TRUE(states->IsGameWon());

    // Won -> ready, then a level reloaded while playing.
    LevelLoaded();
    states->StartGame();
    LevelLoaded();
    EXPECT_EQ(TakeEvents(), (Events{"Ready", "Playing", "PlayingEnd", "Ready"}));
    // Two StartGame calls against one WinGame; reloading a level while playing counts as neither a
    // win nor a failure.
    EXPECT_EQ(states->GamesStarted(), 2);
    EXPECT_EQ(states->GamesWon(), 1);
    EXPECT_EQ(states->GamesFailed(), 0);
    // The history grows by one entry per move and keeps repeats: seven states entered, seven
    // names, oldest first.
    EXPECT_EQ(
        states->GameStateHistory(),
        (std::vector<std::string>{"GameInitialState", "GameReadyState", "GamePlayingState", "GameWonState",
                                  "GameReadyState", "GamePlayingState", "GameReadyState"}));
}

TEST_F(GameStateTest, RequestsCountEvenWhenTheyDoNotMove) {
    Boot();
    LevelLoaded();
    states->StartGame();
    TakeEvents();
    BaseGameState* playing = states->CurrentGameState();
    states->StartGame(); // already playing
    states->ResumeGame();
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(states->CurrentGameState(), playing);
    // The second StartGame found the game already playing and sent nothing, yet it raised the
    // count from 1 to 2.
    EXPECT_EQ(states->GamesStarted(), 2);

    // A forced move to the current kind restarts it.
    states->MoveToState<GamePlayingState>(true);
    EXPECT_EQ(TakeEvents(), (Events{"PlayingEnd", "Playing"}));

    states->FailGame();
    states->PauseGame();
    // The end event belongs to leaving the playing state, so it comes before the failure; pausing
    // from the failed state adds no second one.
    EXPECT_EQ(TakeEvents(), (Events{"PlayingEnd", "Failed", "Paused"}));
    EXPECT_EQ(states->GamesFailed(), 1);
    EXPECT_TRUE(states->IsGamePaused());
    EXPECT_NE(windows->Get<GameFailedWindow>(), nullptr);
}

TEST_F(GameStateTest, LeavingReadyStopsEveryRoutineOfTheSeparateScheduler) {
    Boot();
    eng::RoutineScheduler& separate = SeparateRoutineScheduler::Get();
    TakeEvents();
    LevelLoaded();
    eng::RoutineHandle feature = SeparateRoutineScheduler::Start(WaitLong());
    bool called = false;
    separate.Delay(100, [&] { called = true; });

    // Ready -> ready: the state restarts, its event comes again and the routines end.
    LevelLoaded();
    // The first Ready is from the load before the routines were started, the second from the
    // reload that ended them.
    EXPECT_EQ(TakeEvents(), (Events{"Ready", "Ready"}));
    EXPECT_FALSE(feature.IsRunning());
    // Calls queued with Delay are dropped together with the routines, not just the coroutine
    // handles.
    EXPECT_EQ(separate.pendingCallCount(), 0u);

    feature = SeparateRoutineScheduler::Start(WaitLong());
    states->StartGame();
    EXPECT_FALSE(feature.IsRunning());

    // Other moves leave the scheduler alone.
    feature = SeparateRoutineScheduler::Start(WaitLong());
    // Playing to won and won to ready both keep the routine running; the next StartGame leaves
    // ready and stops it.
    states->WinGame();
    LevelLoaded();
    EXPECT_TRUE(feature.IsRunning());
    states->StartGame();
    EXPECT_FALSE(feature.IsRunning());
    Frames(2);
    EXPECT_FALSE(called);
}

TEST_F(GameStateTest, ADelayedStateWaitsBeforeTheMoveButNotForCountsOrTheRateUsRequest) {
    Boot([](GameStateSystem& s) {
        UseListedStates(s);
        // The delay sits on the state being left, so it holds back moves out of playing, whichever
        // state comes next.
        s.TryGetGameState<GamePlayingState>()->delayForNextState = 0.5f;
    });
    LevelLoaded();
    states->StartGame();
    TakeEvents();

    states->WinGame();
    // WinGame counts the win and asks for the rating at once, while the machine goes on playing
    // until the delay is over.
    EXPECT_EQ(TakeEvents(), Events{"RateUs"});
    EXPECT_EQ(states->GamesWon(), 1);
    EXPECT_TRUE(states->IsGamePlaying());
    Frames(20); // 0.4 s
    EXPECT_TRUE(TakeEvents().empty());
    // Brings the total to 26 frames, or 0.52 s, just past the 0.5 s delay.
    Frames(6); // past 0.5 s
    EXPECT_EQ(TakeEvents(), (Events{"PlayingEnd", "Won(play window hiding)"}));
    EXPECT_TRUE(states->IsGameWon());
}

TEST_F(GameStateTest, ABonusLevelWinIsAnnouncedFirst) {
    Boot();
    // The fake reports the current level as a bonus level, which WinGame asks about before it
    // moves.
    tidyup_test::Provide<tidyup_test::FakeLevelProgress>().bonus = [] { return true; };
    LevelLoaded();
    states->StartGame();
    Frames(30); // the gameplay window is up
    TakeEvents();
    states->WinGame();
    EXPECT_EQ(TakeEvents(), (Events{"Bonus", "PlayingEnd", "Won(play window hiding)", "RateUs"}));
}

TEST_F(GameStateTest, AStateMissingFromTheListLeavesTheCurrentOneRunning) {
    Boot([](GameStateSystem& s) {
        UseListedStates(s);
        // Removes just the won state, found by its runtime type, so a win has nowhere to go.
        std::erase_if(s.gameStates, [](const auto& st) { return st->Kind() == typeid(GameWonState); });
    });
    LevelLoaded();
    states->StartGame();
    TakeEvents();

    eng::LogCapture log;
    states->WinGame();
    EXPECT_TRUE(
        log.Contains(eng::LogLevel::Error, "There is no state for GameWonState in the Game State List!"));
    // No end event here: the target is looked up before the current state is left, so a failed
    // lookup leaves playing untouched.
    EXPECT_EQ(TakeEvents(), Events{"RateUs"});
    ASSERT_TRUE(states->IsGamePlaying());
    EXPECT_TRUE(states->CurrentGameState()->IsStateActive());
    EXPECT_EQ(states->GamesWon(), 1);
    // A kind that is not in the list gives -1; playing sits third, at index 2.
    EXPECT_EQ(states->GetGameStateIDX(typeid(GameWonState)), -1);
    EXPECT_EQ(states->GetGameStateIDX(typeid(GamePlayingState)), 2);

    // The machine still moves.
    LevelLoaded();
    EXPECT_EQ(TakeEvents(), (Events{"PlayingEnd", "Ready"}));
}

TEST_F(GameStateTest, WithoutAnInitialStateNothingStartsAndMovesAreDropped) {
    eng::LogCapture log;
    Boot([](GameStateSystem& s) {
        UseListedStates(s);
        // The initial state is the first entry of the list, so erasing the front leaves the
        // machine without a start.
        s.gameStates.erase(s.gameStates.begin());
    });
    EXPECT_TRUE(
        log.Contains(eng::LogLevel::Error, "There is no state for GameInitialState in the Game State List!"));
    EXPECT_EQ(states->CurrentGameState(), nullptr);
    LevelLoaded();
    states->StartGame();
    EXPECT_TRUE(TakeEvents().empty());
    // The request is still counted although there is no current state to move from.
    EXPECT_EQ(states->GamesStarted(), 1);
}

TEST_F(GameStateTest, CountersAndTheLastStateSurviveARestart) {
    Boot();
    LevelLoaded();
    states->StartGame();
    states->WinGame();
    // Writes the data to disk, which Restart needs, and also cuts the history from four entries
    // down to its top one.
    Tovan::GetSystem<SaveSystem>()->PersistAllSavedData();
    // Only the top kind is kept.
    EXPECT_EQ(states->GameStateHistory(), std::vector<std::string>{"GameWonState"});

    // Makes states and windows dangle until the next Boot assigns them again.
    Restart();
    eng::LogCapture log;
    Boot([](GameStateSystem& s) {
        UseListedStates(s);
        s.useHistoryForInitialState = true;
    });
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Loaded current state from history."));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Current state: GameWonState"));
    // Entering the won state directly sends no rating request, since that comes from WinGame and
    // not from the state.
    EXPECT_EQ(TakeEvents(), Events{"Won"});
    EXPECT_TRUE(states->IsGameWon());
    // The initial state was skipped, so nothing opened the main menu.
    EXPECT_EQ(windows->Get<MainMenuWindow>(), nullptr);
    EXPECT_EQ(states->GamesStarted(), 1);
    EXPECT_EQ(states->GamesWon(), 1);
    EXPECT_TRUE(states->IsNewUser());
    // The restored state is not pushed a second time; the history still holds one entry.
    EXPECT_EQ(states->GameStateHistory(), std::vector<std::string>{"GameWonState"});

    LevelLoaded();
    EXPECT_EQ(TakeEvents(), Events{"Ready"});
}

TEST_F(GameStateTest, HistoryIsLoggedTopFirst) {
    Boot();
    LevelLoaded();
    eng::LogCapture log;
    states->LogHistory();
    EXPECT_TRUE(
        log.Contains(eng::LogLevel::Info, "Game State History: GameReadyState - GameInitialState - "));
    // Clears the record only after it was logged; the list is then empty, without even the current
    // state.
    states->ResetHistory();
    EXPECT_TRUE(states->GameStateHistory().empty());
}

} // namespace
