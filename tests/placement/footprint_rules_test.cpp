/*
 * Runs PlacementFootprint over a table of drawn boxes and compares what it returns with the
 * footprint each case wants. The fit in the query stands for the answer the fit rules already
 * gave, and no fit means they refused. The function may keep that fit, move it, build one after a
 * refusal or turn it down, so the cases vary the floors, the fit and the two flags separately.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/placement/footprint_rules.h"
#include "placement/board.h"

using namespace game;
using placement_test::Board;
using placement_test::Size;

namespace {

PlacementQuery Query(GridIndex cell, std::optional<InputIndexData> fit = std::nullopt, bool targeted = false,
                     bool improvement = true) {
    PlacementQuery q;
    q.cell = cell;
    q.fit = std::move(fit);
    q.targeted = targeted;
    q.improvement = improvement;
    return q;
}

// What the placement does with the fit rules' answer for a touched cell (see board.h for
// the pictures).
TEST(PlacementFootprintTest, TheFitIsKeptGivenASecondChanceOrLinedUpWithAnEqualNeighbour) {
    struct Case {
        const char* name;
        std::vector<std::string> floors;
        ObjectData object;
        PlacementQuery query;
        std::optional<InputIndexData> want;
    };
    // Two cases share this fit. On the empty box the targeted flag alone separates a refusal from
    // a plain fit; on the other, the filled cell (0, 0) lies under it.
    const InputIndexData front{{0, 1}, {0, 1}, 0};
    const Case cases[] = {
        {"a one-cell-wide fit is kept",
         {".... .... .... ...."},
         Size(1, 2, 1),
         Query({0, 0}, InputIndexData{{0}, {0, 1}, 0}),
         InputIndexData{{0}, {0, 1}, 0}},
        {"a refused one-cell-wide object gets no second chance",
         {".... .... .... ...."},
         Size(1, 2, 1),
         Query({0, 0}),
         std::nullopt},
        {"a wide object refused in front of an equal one goes right before it",
         {".... .... .... ..aa ..aa"},
         Size(2, 2, 1),
         Query({2, 2}),
         InputIndexData{{2, 1}, {2, 3}, 0}},
        {"no second chance with the improvement off",
         {".... .... .... ..aa ..aa"},
         Size(2, 2, 1),
         Query({2, 2}, std::nullopt, false, false),
         std::nullopt},
        {"an object used up in this gesture is refused",
         {".... .... .... ...."},
         Size(2, 2, 1),
         Query({0, 0}, front, true),
         std::nullopt},
        {"a fit beside an equal neighbour one column further takes its rows",
         {".... .... ..aa ..aa"},
         Size(2, 2, 1),
         Query({1, 0}, InputIndexData{{1, 2}, {0, 1}, 0}),
         InputIndexData{{2, 3}, {0, 1}, 0}},
        {"a fit whose lined-up cells are taken is refused",
         {"#... .... .... ...."},
         Size(2, 2, 1),
         Query({0, 0}, front),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh board for each case, so no case sees cells changed by an earlier one.
        Board b(c.floors);
        std::optional<InputIndexData> got = PlacementFootprint(b.grid, c.object, c.query);
        // Must stop here on a mismatch, because the lines below dereference both optionals. Being
        // an ASSERT, it also ends the remaining cases.
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (!got) continue;
        EXPECT_EQ(got->xIndexList, c.want->xIndexList);
        EXPECT_EQ(got->yIndexList, c.want->yIndexList);
        EXPECT_EQ(got->z, c.want->z);
    }
}

} // namespace
