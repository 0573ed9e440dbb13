// Where an automatic placement goes: the footprint a layout position names.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/placement/auto_place_rules.h"

namespace {

using namespace game;

TEST(AutoPlaceRulesTest, ALayoutPositionNamesTheFootprintWhoseMiddleItIs) {
    // Two rows, four columns and two floors of 0.31 cells, as a fridge shelf.
    const CellGrid grid(2, 4, 2, CellLayout{0.31f, 0, 0.05f, 0});
    // Averages the local positions of the cells the object would cover on floor f, with Width
    // counted along rows and Length along columns; this is the point a layout would store.
    auto middle = [&](int r0, int c0, int f, const ObjectData& o) {
        eng::Vec3 sum;
        for (int r = r0; r < r0 + o.Width; ++r)
            for (int c = c0; c < c0 + o.Length; ++c)
                sum = sum + grid.at(r, c, f).localGridPosition;
        return sum / float(o.Width * o.Length);
    };
    // The values run width, height, length: the banana takes one row and two columns, the pizza
    // two of each, and the tall object needs three floors where the grid has two.
    const ObjectData banana{1, 1, 2}, pizza{2, 1, 2}, tall{1, 3, 1};
    struct Case {
        const char* name;
        ObjectData object;
        eng::Vec3 point;
        std::optional<std::vector<int>> rows;
        std::vector<int> columns;
        int floor;
    };
    const float quarterCell = 0.31f * 0.25f;
    // Empty rows mean that no footprint is expected. Floor 1 lies at 0.05 + 0.5 = 0.55, so the
    // point 0.4 above it, at 0.95, is nearer to a missing third floor.
    const Case cases[] = {
        {"one row, two columns", banana, middle(1, 2, 0, banana), std::vector<int>{1}, {2, 3}, 0},
        {"two by two on the upper floor", pizza, middle(0, 1, 1, pizza), std::vector<int>{0, 1}, {1, 2}, 1},
        {"a little off still names it",
         banana,
         middle(0, 0, 0, banana) + eng::Vec3{quarterCell, 0.1f, -quarterCell},
         std::vector<int>{0},
         {0, 1},
         0},
        {"above the top floor by most of a floor",
         banana,
         middle(0, 0, 1, banana) + eng::Vec3{0, 0.4f, 0},
         std::nullopt,
         {},
         0},
        {"too tall for the box", tall, middle(0, 0, 0, banana), std::nullopt, {}, 0},
        {"outside the box", banana, {5, 0.05f, 5}, std::nullopt, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<AutoFootprint> at = FootprintAt(grid, c.object, c.point);
        // This must be an ASSERT, since the lines below read both optionals.
        ASSERT_EQ(at.has_value(), c.rows.has_value());
        if (!at) continue;
        EXPECT_EQ(at->rows, *c.rows);
        EXPECT_EQ(at->columns, c.columns);
        EXPECT_EQ(at->floor, c.floor);
    }
    EXPECT_FALSE(FootprintAt(CellGrid(), banana, {0, 0, 0})) << "a box without cells";
}

} // namespace
