#pragma once
// The scripted-play driver's view of the basket kinds, the move-count mode and the screen
// take-over flags: the fields they add to the `state` line.

#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace game {

class BasketController;

// "movesLeft" (null while the mode is off for the level), "doors" and "inputBlocked".
void AddPlayState(nlohmann::ordered_json& state, eng::Engine& engine);
// "kind", "timer" (seconds left on a frozen basket's countdown, else null) and "expired".
void AddBasketKindState(nlohmann::ordered_json& basket, const BasketController& b);

} // namespace game
