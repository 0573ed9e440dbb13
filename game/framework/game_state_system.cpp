/*
 * Runs the game's state machine over a list of state objects. Requests such as WinGame update
 * their counter and call MoveToState, which drops the request, delays it or passes it to
 * MoveToStateInstantly for the actual change. SetCurrentGameState records each new state's name in
 * the history; PreSave cuts that to the newest name, and Initialize can resume from it. Saved
 * fields must therefore be loaded before Initialize runs.
 */
#include "game/framework/game_state_system.h"

#include <algorithm>

#include "game/framework/game_state_scheduler.h"
#include "game/framework/game_wide.h"
#include "game/framework/level_progress_seam.h"
#include "game/levels/level_events.h"
#include "platform/assets/assets.h"
#include "platform/json/json.h"

namespace game {

namespace {

struct StateRecord {
    std::string kind;
    float delayForNextState = 0;
    template <class V> void Fields(V& v) {
        v("kind", kind);
        v("delayForNextState", delayForNextState);
    }
};

struct StateSettings {
    bool useHistoryForInitialState = false;
    std::vector<StateRecord> gameStates;
    template <class V> void Fields(V& v) {
        v("useHistoryForInitialState", useHistoryForInitialState);
        v("gameStates", gameStates);
    }
};

// This order becomes the order of the loaded list, and so the index GetGameStateIDX reports:
// GameWonState is 4.
constexpr const char* kKinds[] = {"GameInitialState", "GameReadyState", "GamePlayingState",
                                  "GamePausedState",  "GameWonState",   "GameFailedState"};

// The system may be gone by the time the wait ends.
eng::Routine DelayedMoveRoutine(eng::Handle<GameStateSystem> system, float seconds,
                                const std::type_info* next, bool force) {
    co_await eng::WaitSeconds(seconds);
    // Goes straight to the instant move; through MoveToState the current state's delay would start
    // over.
    if (GameStateSystem* s = system.get()) s->MoveToStateInstantly(*next, force);
}

} // namespace

std::vector<std::shared_ptr<BaseGameState>> GameStateSystem::LoadGameStates(const std::string& address,
                                                                            bool* useHistory) {
    StateSettings settings;
    auto asset = eng::Assets::Load<eng::TextAsset>(address);
    if (const eng::TextAsset* text = asset.asset()) {
        eng::JsonReadResult r = eng::JsonRead(text->text, settings);
        if (!r.ok()) eng::Log::ErrorF("The game states in '{0}' could not be read: {1}", address, r.error);
    }
    asset.Release();
    std::vector<std::shared_ptr<BaseGameState>> states;
    for (const char* kind : kKinds) {
        auto state = MakeGameState(kind);
        // The last record of a kind wins: delays 1 and then 2 for GameWonState give 2. Records of
        // unknown kinds are ignored, and a kind without a record keeps 0.
        for (const auto& rec : settings.gameStates)
            if (rec.kind == kind) state->delayForNextState = rec.delayForNextState;
        states.push_back(std::move(state));
    }
    if (useHistory) *useHistory = settings.useHistoryForInitialState;
    return states;
}

void GameStateSystem::SavedFields(SavedFieldVisitor& v) {
    v(SaveKeys::Game::GamesStarted, gamesStarted);
    v(SaveKeys::Game::GamesWon, gamesWon);
    v(SaveKeys::Game::GamesFailed, gamesFailed);
    v(SaveKeys::Game::IsNewUser, isNewUser);
    v(SaveKeys::Game::History, gameStateHistory);
}

void GameStateSystem::PreSave() {
    if (gameStateHistory.size() <= 1) return;
    // Copied out first, because clear destroys the element. A history of GameInitialState,
    // GameReadyState becomes just GameReadyState, in memory as well as in the save.
    std::string top = gameStateHistory.back();
    gameStateHistory.clear();
    gameStateHistory.push_back(std::move(top));
}

void GameStateSystem::Initialize() {
    // The history flag comes from the asset only along with the list; a list filled beforehand
    // keeps the flag it was given.
    if (gameStates.empty()) gameStates = LoadGameStates(kSettingsAddress, &useHistoryForInitialState);

    if (!gameStateHistory.empty() && useHistoryForInitialState) {
        std::string top = gameStateHistory.back();
        // Popped because SetCurrentGameState pushes the name again; otherwise a resumed state
        // would stand in the history twice.
        gameStateHistory.pop_back();
        // A kind the list does not hold leaves the start to the initial state.
        if (auto state = FindByName(top)) {
            SetCurrentGameState(std::move(state));
            eng::Log::Info("Loaded current state from history.");
        }
    }
    BaseGameState* current = CurrentGameState();
    eng::Log::InfoF("Current state: {0}", current ? current->KindName() : std::string("none"));
    // Started directly, as there is no earlier state to stop. Until this runs the current state is
    // inactive and MoveToState would drop requests.
    if (current) current->StartState();

    // Registered after the start, so a level-loaded event sent while the first state starts does
    // not reach this system.
    handlers_ += EventManager::RegisterHandler(this, &GameStateSystem::OnLevelLoaded);
}

void GameStateSystem::DeInitialize() {
    handlers_.Clear();
}

void GameStateSystem::OnLevelLoaded(const LevelLoadedEvent&) {
    // Forced, so loading another level while already in the ready state stops and restarts that
    // state.
    MoveToState<GameReadyState>(true);
}

BaseGameState* GameStateSystem::CurrentGameState() {
    if (!currentState_) {
        auto initial = Find(typeid(GameInitialState));
        if (!initial) {
            TryGetGameState(typeid(GameInitialState)); // logs the miss
            return nullptr;
        }
        SetCurrentGameState(initial);
        eng::Log::Info("Newly initialized current state added to history: " + initial->KindName());
    }
    return currentState_.get();
}

void GameStateSystem::SetCurrentGameState(std::shared_ptr<BaseGameState> state) {
    if (!state) return;
    gameStateHistory.push_back(state->KindName());
    currentState_ = std::move(state);
}

void GameStateSystem::MoveToState(const std::type_info& next, bool force) {
    BaseGameState* current = CurrentGameState();
    // Also covers a state that CurrentGameState has just made current: it has not been started, so
    // the request is dropped.
    if (!current || !current->IsStateActive()) return;
    if (current->DelayForNextState() > 0) {
        // The current state stays active during the wait. The routine gets a pointer to the
        // type_info, which remains valid because such objects last for the whole program.
        SeparateRoutineScheduler::Start(DelayedMoveRoutine(eng::Handle<GameStateSystem>(this),
                                                           current->DelayForNextState(), &next, force));
        return;
    }
    MoveToStateInstantly(next, force);
}

void GameStateSystem::MoveToStateInstantly(const std::type_info& next, bool force) {
    // Its own shared pointer keeps the old state alive through StopState, whatever happens to
    // currentState_ meanwhile.
    std::shared_ptr<BaseGameState> current = currentState_;
    if (current && !force && current->Kind() == next) return;
    // Looked up before anything stops: a missing state leaves the machine where it was.
    BaseGameState* target = TryGetGameState(next);
    if (!target) return;
    if (current) current->StopState();
    // Made current before it starts, so handlers of its start event already see it through
    // CurrentGameState. A forced move to the same kind adds its name to the history again.
    SetCurrentGameState(Find(next));
    target->StartState();
}

void GameStateSystem::StartGame() {
    ++gamesStarted;
    MoveToState<GamePlayingState>();
}

void GameStateSystem::WinGame() {
    // Sent before the counter goes up, so a handler still reads the old GamesWon.
    if (Seams::Get<ILevelProgress>().IsCurrentLevelBonus())
        EventManager::Send(BonusLevelCompletedEvent::Create());
    ++gamesWon;
    MoveToState<GameWonState>();
    // Sent without waiting for a delayed move, so the won state may not be current yet when
    // handlers run.
    EventManager::Send(RequestRateUsEvent::Create());
}

void GameStateSystem::FailGame() {
    ++gamesFailed;
    MoveToState<GameFailedState>();
}

void GameStateSystem::PauseGame() {
    MoveToState<GamePausedState>();
}
void GameStateSystem::ResumeGame() {
    // Enters the same state as StartGame but leaves gamesStarted alone, so a resumed game is not
    // counted twice.
    MoveToState<GamePlayingState>();
}

std::shared_ptr<BaseGameState> GameStateSystem::Find(const std::type_info& kind) const {
    // Compares the exact class, whereas the Is tests use dynamic_cast and also accept derived
    // classes.
    for (const auto& s : gameStates)
        if (s && s->Kind() == kind) return s;
    return nullptr;
}

std::shared_ptr<BaseGameState> GameStateSystem::FindByName(const std::string& kindName) const {
    for (const auto& s : gameStates)
        if (s && s->KindName() == kindName) return s;
    return nullptr;
}

BaseGameState* GameStateSystem::TryGetGameState(const std::type_info& kind) {
    // The raw pointer stays valid after the local shared pointer goes, because gameStates still
    // owns the object.
    if (auto s = Find(kind)) return s.get();
    eng::Log::ErrorF("There is no state for {0} in the Game State List!", eng::ShortTypeName(kind));
    return nullptr;
}

int GameStateSystem::GetGameStateIDX(const std::type_info& kind) const {
    for (size_t i = 0; i < gameStates.size(); ++i)
        if (gameStates[i] && gameStates[i]->Kind() == kind) return int(i);
    return -1;
}

void GameStateSystem::LogHistory() const {
    std::string line = "Game State History: ";
    // Newest first, with a separator after the last name too: GameInitialState then GameReadyState
    // prints "GameReadyState - GameInitialState - ".
    for (auto it = gameStateHistory.rbegin(); it != gameStateHistory.rend(); ++it)
        line += *it + " - ";
    eng::Log::Info(line);
}

} // namespace game
