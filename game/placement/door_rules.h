#pragma once
// When each leaf of a multi-leaf door starts opening in the delayed order: the leaves are
// taken nearest the tap first; a leaf opens together with the one before it when the two
// stand within 0.1 in height and their open angles have the same |x + y + z|, otherwise
// 0.25 s after it. The door counts as open 0.25 s after the last leaf started.
//
//     DoorSchedule s = DelayedDoorSchedule({{1.0f, {0, 90, 0}}, {1.05f, {0, -90, 0}}, {2, {0, 90, 0}}});
//     // s.starts == {0, 0, 0.25}, s.openAt == 0.5

#include <vector>

#include "platform/core/math.h"

namespace game {

struct DoorLeafPose {
    float height = 0; // world y
    eng::Vec3 open{}; // open local angles
};

struct DoorSchedule {
    std::vector<float> starts; // seconds after the tap, per leaf in the given order
    float openAt = 0;
};

constexpr float kDoorLeafGap = 0.25f;
constexpr float kDoorSameHeight = 0.1f;

DoorSchedule DelayedDoorSchedule(const std::vector<DoorLeafPose>& leaves);

} // namespace game
