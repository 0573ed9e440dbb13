#pragma once
// The state line's fields of the box kinds and the HUD hints (see script_driver.h).

#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"

namespace eng {
class Engine;
class GameObject;
} // namespace eng

namespace game {

class BaseBoxGrid;

// `kind`, `group` and, as the kind has them, `ice`, `dividerRow`, `dirt` and `slots`.
void AddBoxKindState(nlohmann::ordered_json& box, const BaseBoxGrid& grid);
// Where a finger meets each slot of a bowl or slot box, in slot order, and the object a
// touch there must meet (null once a slot box's slot is filled and takes no touch).
struct SlotTarget {
    eng::Vec3 point;
    const eng::GameObject* target = nullptr;
};
std::vector<SlotTarget> SlotTargets(const BaseBoxGrid& grid);
// {`key`, `label`, `sideQuests`}.
nlohmann::ordered_json HintsState(eng::Engine& engine);

} // namespace game
