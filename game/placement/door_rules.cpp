/*
 * Builds the start times in one pass, carrying a running time from leaf to leaf. Neighbours alone
 * are compared, so heights 1.0, 1.08 and 1.16 with equal angles share one start; an empty list
 * gives openAt 0.25.
 */
#include "game/placement/door_rules.h"

#include <cmath>

namespace game {

namespace {
float AbsSum(const eng::Vec3& v) {
    return std::fabs(v.x + v.y + v.z);
}
} // namespace

DoorSchedule DelayedDoorSchedule(const std::vector<DoorLeafPose>& leaves) {
    DoorSchedule s;
    float t = 0;
    for (size_t i = 0; i < leaves.size(); ++i) {
        s.starts.push_back(t);
        if (i + 1 == leaves.size()) break;
        const DoorLeafPose& a = leaves[i];
        const DoorLeafPose& b = leaves[i + 1];
        const bool together =
            std::fabs(b.height - a.height) <= kDoorSameHeight && AbsSum(a.open) == AbsSum(b.open);
        if (!together) t += kDoorLeafGap;
    }
    s.openAt = t + kDoorLeafGap;
    return s;
}

} // namespace game
