#pragma once
// The state line's grocery-shop fields (see script_driver.h): `grocery` {open, slots: id,
// price type, bought}, `forced` (the bought ids the next levels place) and `offers` (the five
// room-setup switches the level offer writes, by save key).

#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace game {

void AddSeasonalState(nlohmann::ordered_json& state, eng::Engine& engine);

} // namespace game
