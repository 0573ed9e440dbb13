#pragma once
// The scripted-play driver's part for the HUD's progress panels and the tutorials (see
// script_driver.h): the state line's `tutorial`, `segments` and `zoning` fields.

#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace game {

// Adds `tutorial` {flow, state, hand, basketsBlocked}, `segments` {cells, left, right} and,
// while the zoning panel shows, `zoning` {first, lit}.
void AddHudTutorialState(nlohmann::ordered_json& j, eng::Engine& engine);

} // namespace game
