#pragma once
// Where an automatic placement goes. The debug solver names an object's place by the
// grid-local point the level layout gives it: the middle of the object's footprint on its
// lowest floor, at that floor's height, as a touch's placement computes it. The footprint is
// the object's Width x Length cells of one floor (Height floors up from there) whose middle
// lies nearest that point; a point more than half a cell (a quarter along the floors) from
// every such middle names no place.

#include <optional>
#include <vector>

#include "game/placement/cell_grid.h"
#include "game/placement/object_data.h"
#include "platform/core/math.h"

namespace game {

struct AutoFootprint {
    std::vector<int> rows;
    std::vector<int> columns;
    int floor = 0;
};

std::optional<AutoFootprint> FootprintAt(const CellGrid& grid, const ObjectData& object,
                                         const eng::Vec3& localPoint);

} // namespace game
