#pragma once
// Events of the game-state machine. Each state announces its start; the playing state
// also announces its end.

#include "game/framework/event_manager.h"
#include "platform/core/log.h"

namespace game {

class BaseGameState;
class GameInitialState;
class GameReadyState;
class GamePlayingState;

struct GameInitialEvent : Event<GameInitialEvent> {
    ::game::GameInitialState* GameInitialState = nullptr;
};
struct GameReadyEvent : Event<GameReadyEvent> {
    ::game::GameReadyState* GameReadyState = nullptr;
};
struct GamePlayingEvent : Event<GamePlayingEvent> {
    ::game::GamePlayingState* GamePlayingState = nullptr;
};
struct GamePlayingEndEvent : Event<GamePlayingEndEvent> {};
struct GamePausedEvent : Event<GamePausedEvent> {
    BaseGameState* GameState = nullptr;
};
struct GameWonEvent : Event<GameWonEvent> {
    BaseGameState* GameState = nullptr;
};
struct GameFailedEvent : Event<GameFailedEvent> {
    BaseGameState* GameState = nullptr;
};
// A bonus level won; making one writes "BonusLevelCompleted" to the log.
struct BonusLevelCompletedEvent : Event<BonusLevelCompletedEvent> {
    static BonusLevelCompletedEvent Create() {
        eng::Log::Info("BonusLevelCompleted");
        return {};
    }
};
struct RequestRateUsEvent : Event<RequestRateUsEvent> {};

} // namespace game
