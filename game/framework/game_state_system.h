#pragma once
// The coarse state of play: initial (main menu), ready, playing, paused, won, failed.
// MoveToState is the only way to change it; other subsystems ask for moves (StartGame,
// WinGame) or read the state and otherwise listen to the state events. The machine
// counts games started, won and failed and saves the last state kind, so a start may
// resume in it.
//
// A move stops the current state, makes the next one current and starts it. When the
// current state has a delay, the move waits that long on the separate routine scheduler.

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/framework/event_manager.h"
#include "game/framework/game_state.h"
#include "game/framework/save_system.h"
#include "game/framework/tovan.h"

namespace game {

struct LevelLoadedEvent;

class GameStateSystem : public BaseSystem<GameStateSystem> {
public:
    static constexpr const char* kSettingsAddress = "Settings/GameStates";

    // ---- editor values; an empty list is filled from the settings asset at start
    std::vector<std::shared_ptr<BaseGameState>> gameStates;
    bool useHistoryForInitialState = false;

    // None yet: becomes the initial state (pushed on the history). Null only when the list
    // lacks an initial state.
    BaseGameState* CurrentGameState();
    // Stores the state and pushes its kind on the history.
    void SetCurrentGameState(std::shared_ptr<BaseGameState> state);

    // The current state is of that kind or one derived from it.
    bool IsGameInitialState() { return Is<GameInitialState>(); }
    bool IsGamePlaying() { return Is<GamePlayingState>(); }
    bool IsGamePaused() { return Is<GamePausedState>(); }
    bool IsGameWon() { return Is<GameWonState>(); }
    bool IsGameFailed() { return Is<GameFailedState>(); }

    int GamesStarted() const { return gamesStarted; }
    int GamesWon() const { return gamesWon; }
    int GamesFailed() const { return gamesFailed; }
    bool IsNewUser() const { return isNewUser; }
    // Kind names, oldest first; the last one is the top.
    const std::vector<std::string>& GameStateHistory() const { return gameStateHistory; }

    // Dropped while the current state is not active.
    void MoveToState(const std::type_info& next, bool force = false);
    // The move itself, without the activity test or the delay: stop the current state,
    // make `next` current, start it. A request for the current kind needs `force`.
    void MoveToStateInstantly(const std::type_info& next, bool force);
    template <class T> void MoveToState(bool force = false) { MoveToState(typeid(T), force); }

    // Each counts first, also when the move then does nothing.
    void StartGame();
    void WinGame(); // bonus-level event first, rate-us request after the move
    void FailGame();
    void PauseGame();
    void ResumeGame();

    // The first state whose class is exactly that kind; a miss logs
    // "There is no state for {0} in the Game State List!" and gives null.
    BaseGameState* TryGetGameState(const std::type_info& kind);
    template <class T> T* TryGetGameState() { return static_cast<T*>(TryGetGameState(typeid(T))); }
    int GetGameStateIDX(const std::type_info& kind) const;

    void ResetHistory() { gameStateHistory.clear(); }
    void LogHistory() const;

    // The six states in their usual order, with the delays of the settings asset
    // (all 0 when it cannot be read), and the asset's history flag.
    static std::vector<std::shared_ptr<BaseGameState>> LoadGameStates(const std::string& address,
                                                                      bool* useHistory = nullptr);

    void SavedFields(SavedFieldVisitor& v) override;
    // Only the top kind reaches the save.
    void PreSave() override;

protected:
    void Initialize() override;
    void DeInitialize() override;

private:
    template <class T> bool Is() { return dynamic_cast<T*>(CurrentGameState()) != nullptr; }
    std::shared_ptr<BaseGameState> Find(const std::type_info& kind) const;
    std::shared_ptr<BaseGameState> FindByName(const std::string& kindName) const;
    void OnLevelLoaded(const LevelLoadedEvent& e);

    std::shared_ptr<BaseGameState> currentState_;
    int gamesStarted = 0;
    int gamesWon = 0;
    int gamesFailed = 0;
    bool isNewUser = true;
    std::vector<std::string> gameStateHistory;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
