#pragma once
// Events of the game-state machine. Each state announces its start; the playing state
// also announces its end.

#include "game/framework/event_manager.h"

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
struct BonusLevelCompletedEvent : Event<BonusLevelCompletedEvent> {};
struct RequestRateUsEvent : Event<RequestRateUsEvent> {};

} // namespace game
