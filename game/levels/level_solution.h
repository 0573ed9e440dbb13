#pragma once
// Checks that a level's layout (`floorList`, see CreateBox in level_data.h) is a
// three-star solution of the level.

#include "game/levels/level_data.h"
#include "game/levels/level_problem.h"
#include "game/levels/level_templates.h"

namespace game {

// Every layout of `floorList` must, for a standard level:
// - keep each object inside its box, on cells no other object or separator
//   takes, standing on filled cells, of the object's size, in a box that takes
//   it (hanger, label group, single-egg and bottle rules);
// - fill every cell of every box whose cells count (all but rewarded-video
//   boxes), the platform's built-in boxes included;
// - use exactly the count of every basket (none of a rewarded basket's, which
//   needs a video), and put the key baskets' objects outside key-locked boxes;
// - hold the copies a pre-filled box puts on its floor 0 by itself, in no dirty box;
// - in a bowl or slot box, put one object on each slot: of the bowl's size, or a slot
//   object of the slot's footprint; slot objects go nowhere else.
// A weight-challenge level instead puts objects only into its challenge boxes,
// weighing the target to two decimals. Expects a level that passes CheckLevel.
LevelProblems CheckSolution(const LevelData& level, const LevelTemplates& templates);

// One touch of a touch plan: the basket to pick, and the cell (floor 0 of its
// column) to touch in the open box.
struct PlannedTouch {
    int basket = 0;
    int row = 0, column = 0;
    int slot = -1; // a bowl's or slot box's slot to touch instead of a cell
};
// The touches that fill one box of the first layout, in the order they work.
struct PlannedBox {
    size_t box = 0; // index into BoxDatas (the layout's boxes in order)
    std::vector<PlannedTouch> touches;
    bool wipe = false; // a dirty floor, wiped before the first touch
};
struct TouchPlan {
    std::vector<PlannedBox> boxes; // boxes whose cells or slots are touched (bottles are not)
    LevelProblems problems;        // objects no touch places
};

// Replays the first layout by touches under the default input switches: each
// object must be placeable, in some order, by touching one cell of its open box,
// the fit rules then covering exactly the object's cells; a dirty box is wiped first,
// the slots of a bowl or slot box are touched in slot order. Objects of the back rows
// go first, outer columns before inner ones, each column from the bottom up; a
// pre-filled box's own copies need no touch. Expects a level that
// passes CheckSolution.
TouchPlan PlanTouchPlay(const LevelData& level, const LevelTemplates& templates);
LevelProblems CheckTouchPlay(const LevelData& level, const LevelTemplates& templates);

} // namespace game
