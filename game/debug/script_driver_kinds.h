#pragma once
// The state line's fields of the box kinds and the HUD hints (see script_driver.h).

#include <nlohmann/json.hpp>

namespace eng {
class Engine;
}

namespace game {

class BaseBoxGrid;

// `kind`, `group` and, as the kind has them, `ice`, `dividerRow`, `dirt` and `slots`.
void AddBoxKindState(nlohmann::ordered_json& box, const BaseBoxGrid& grid);
// {`key`, `label`, `sideQuests`}.
nlohmann::ordered_json HintsState(eng::Engine& engine);

} // namespace game
