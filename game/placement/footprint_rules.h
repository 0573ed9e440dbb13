#pragma once
// Where a picked object goes once the fit rules have answered for a touched cell. Under
// the input improvement switch a wide object (neither dimension 1) gets two more steps:
// a refused fit gets a second chance right in front of an equal object standing a
// footprint further in, and a footprint is lined up with an equal neighbour one column
// further, or one footprint further along the rows. A pure rule: it reads the cells and
// writes nothing; the placement marks them.

#include <optional>

#include "game/placement/cell_grid.h"
#include "game/placement/object_data.h"

namespace game {

struct PlacementQuery {
    GridIndex cell;                    // the touched cell as the fit rules left it
    std::optional<InputIndexData> fit; // their answer; none when they refused
    bool targeted = false;             // the cell was already used in this gesture
    bool valid = true;                 // the object may go into this box at all
    bool exist = true;                 // its basket still has one
    bool improvement = true;           // "is_input_improvement_on2"
};

// The rows, columns and floor the object takes, or none (the wrong-fit feedback).
std::optional<InputIndexData> PlacementFootprint(const CellGrid& cells, const ObjectData& size,
                                                 const PlacementQuery& query);

} // namespace game
