/*
 * Checks the cell grid on its own, without an engine or a level: positions, range checks,
 * recording and forgetting objects, and the row, column and floor queries. The rule behind most of
 * the record tests is that FilledGridCount equals the number of cells holding an object, whatever
 * is refused, repeated or dropped out of order. Objects are owned by the tests, and the grid
 * refers to them through handles that notice when an object is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "game/placement/cell_grid.h"
#include "placement/board.h"
#include "platform/core/log.h"

using namespace game;
using placement_test::Board;
using placement_test::Size;

namespace {

// The size is taken from the list lengths, so size and cells agree, even for lists that point
// outside the grid. Nothing is recorded yet, and the caller must keep the pointer alive for as
// long as the grid should find the object.
std::unique_ptr<ObjectGridDataContainer> Placed(std::vector<int> rows, std::vector<int> columns,
                                                std::vector<int> floors) {
    auto o = std::make_unique<ObjectGridDataContainer>();
    o->ObjectData = Size(int(rows.size()), int(columns.size()), int(floors.size()));
    o->widthCoordinates = std::move(rows);
    o->lengthCoordinates = std::move(columns);
    o->heightCoordinates = std::move(floors);
    return o;
}

// Cells that hold an object: what FilledGridCount must always equal.
int CoveredCells(const CellGrid& g) {
    int n = 0;
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.columns(); ++c)
            for (int f = 0; f < g.floors(); ++f)
                if (g.at(r, c, f).ObjectGrid.get()) ++n;
    return n;
}

TEST(CellGridTest, CellPositionsFollowTheBoxLayout) {
    CellGrid g(3, 4, 2, CellLayout{0.3f, 0, 0, 0});
    EXPECT_EQ(g.Volume(), 24);
    EXPECT_EQ(g.GridCount(), 24);
    EXPECT_TRUE(eng::Approximately(g.at(0, 0, 0).localGridPosition, {-0.45f, 0, -0.3f}));
    EXPECT_TRUE(eng::Approximately(g.at(2, 3, 1).localGridPosition, {0.45f, 0.5f, 0.3f}));
    // Columns run along x, rows along z; floors stay 0.5 apart whatever the pitch.
    EXPECT_TRUE(eng::Approximately(g.at(1, 2, 0).localGridPosition, {0.15f, 0, 0}));

    CellGrid shifted(3, 4, 2, CellLayout{0.3f, 1.0f, 0.2f, -1.0f});
    // The offsets are added to the centred start: -0.45 + 1 = 0.55 and -0.3 - 1 = -1.3. From there
    // the last cell is three columns, one floor and two rows on: 1.45, 0.7 and -0.7.
    EXPECT_TRUE(eng::Approximately(shifted.gridStartPosition(), {0.55f, 0.2f, -1.3f}));
    EXPECT_TRUE(eng::Approximately(shifted.at(2, 3, 1).localGridPosition, {1.45f, 0.7f, -0.7f}));
}

TEST(CellGridTest, SeparatorCellsAreLeftOutOfGridCount) {
    CellGrid g(3, 4, 2, CellLayout{0.3f});
    g.ExcludeFromCount(2);
    EXPECT_EQ(g.GridCount(), 22);
    EXPECT_EQ(g.FilledGridCount(), 0);
    // More cells than are left stops the count at 0 instead of taking it negative.
    g.ExcludeFromCount(100);
    EXPECT_EQ(g.GridCount(), 0);
}

TEST(CellGridTest, AccessOutsideTheGridIsCaught) {
    CellGrid g(3, 4, 2);
    // Each entry breaks one index only, just below or just past its range, so every bound is
    // tested alone. at() throws, while the other lookups answer null or false, and callers may
    // probe with them freely.
    const int outside[][3] = {{-1, 0, 0}, {3, 0, 0}, {0, -1, 0}, {0, 4, 0}, {0, 0, -1}, {0, 0, 2}};
    for (const auto& cell : outside) {
        SCOPED_TRACE(eng::Format("({0}, {1}, {2})", cell[0], cell[1], cell[2]));
        EXPECT_THROW(g.at(cell[0], cell[1], cell[2]), std::out_of_range);
        EXPECT_EQ(g.Find(cell[0], cell[1], cell[2]), nullptr);
        EXPECT_FALSE(g.IsFilled(cell[0], cell[1], cell[2]));
        EXPECT_EQ(g.ObjectAt(cell[0], cell[1], cell[2]), nullptr);
    }
    EXPECT_NO_THROW(g.at(2, 3, 1));
    EXPECT_FALSE(g.IsInRange({3, 0}));
    EXPECT_TRUE(g.IsInRange({2, 3}));

    // A negative size gives an empty grid rather than an error.
    CellGrid negative(-2, 3, 1);
    EXPECT_FALSE(negative.HasCells());
    EXPECT_EQ(negative.GridCount(), 0);
}

TEST(CellGridTest, RecordAndForgetKeepTheFilledCountEqualToTheCellsCovered) {
    CellGrid g(3, 3, 2);
    auto a = Placed({0, 1}, {0}, {0, 1}); // 2 x 1 x 2
    auto b = Placed({2}, {1, 2}, {0});    // 1 x 2 x 1

    ASSERT_TRUE(g.Record(a.get()));
    ASSERT_TRUE(g.Record(b.get()));
    // a covers 2 x 1 x 2 = 4 cells and b covers 2.
    EXPECT_EQ(g.FilledGridCount(), 6);
    EXPECT_EQ(CoveredCells(g), 6);
    EXPECT_TRUE(g.at(1, 0, 1).isFilled);
    EXPECT_EQ(g.ObjectAt(1, 0, 1), a.get());
    ASSERT_EQ(g.placedObjects().size(), 2u);
    EXPECT_EQ(g.placedObjects()[0].get(), a.get());

    // Recording again counts nothing twice.
    EXPECT_TRUE(g.Record(a.get()));
    EXPECT_EQ(g.FilledGridCount(), 6);
    EXPECT_EQ(g.placedObjects().size(), 2u);

    g.at(0, 0, 0).isGridTargetted = true;
    // Forgetting a takes its 4 cells off the 6 and also clears the target flag set above.
    EXPECT_TRUE(g.Forget(a.get()));
    EXPECT_EQ(g.FilledGridCount(), 2);
    EXPECT_EQ(CoveredCells(g), 2);
    EXPECT_FALSE(g.at(0, 0, 0).isFilled);
    EXPECT_FALSE(g.at(0, 0, 0).isGridTargetted);
    EXPECT_EQ(g.ObjectAt(1, 0, 1), nullptr);
    ASSERT_EQ(g.placedObjects().size(), 1u);
    EXPECT_EQ(g.placedObjects()[0].get(), b.get());

    // Forgetting twice never takes the count below the cells covered.
    EXPECT_FALSE(g.Forget(a.get()));
    EXPECT_FALSE(g.Forget(nullptr));
    EXPECT_EQ(g.FilledGridCount(), 2);
}

TEST(CellGridTest, RecordRefusesOverlapsAndCellsOutsideWithoutChangingAnything) {
    CellGrid g(3, 3, 2);
    auto a = Placed({0, 1}, {0, 1}, {0});
    ASSERT_TRUE(g.Record(a.get()));

    struct Case {
        const char* name;
        std::unique_ptr<ObjectGridDataContainer> object;
    };
    // The first object shares only (1, 1) with the one already there, and the next two each have
    // one valid part. A single bad cell is enough to refuse the whole record.
    Case cases[] = {
        {"overlaps another object in one cell", Placed({1, 2}, {1, 2}, {0})},
        {"reaches past the last row", Placed({2, 3}, {2}, {0})},
        {"reaches below floor 0", Placed({2}, {2}, {-1, 0})},
        {"covers no cell", Placed({}, {2}, {0})},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture in each pass, so the count of one belongs to this refusal alone.
        eng::LogCapture log;
        EXPECT_FALSE(g.Record(c.object.get()));
        EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
        EXPECT_EQ(g.FilledGridCount(), 4);
        EXPECT_EQ(CoveredCells(g), 4);
        // The first three cases all include this free cell, so it would show a record that was
        // written in part before being refused.
        EXPECT_FALSE(g.at(2, 2, 0).isFilled);
        EXPECT_EQ(g.ObjectAt(1, 1, 0), a.get());
        EXPECT_EQ(g.placedObjects().size(), 1u);
    }
    eng::LogCapture log;
    EXPECT_FALSE(g.Record(nullptr));
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
}

TEST(CellGridTest, ForgetFindsTheCellsByTheObjectNotByItsLists) {
    CellGrid g(3, 3, 1);
    auto pooled = Placed({0}, {0, 1}, {0});
    auto other = Placed({2}, {2}, {0});
    ASSERT_TRUE(g.Record(pooled.get()));
    ASSERT_TRUE(g.Record(other.get()));

    // A pooled copy handed out again with new lists before its old record is dropped.
    pooled->widthCoordinates = {2};
    pooled->lengthCoordinates = {2};
    // The lists now name (2, 2), which belongs to the other object. Freeing by the lists would
    // clear that cell and leave (0, 0) and (0, 1) filled; searching by object takes 2 off the 3
    // and leaves the other alone.
    EXPECT_TRUE(g.Forget(pooled.get()));
    EXPECT_EQ(g.FilledGridCount(), 1);
    EXPECT_FALSE(g.at(0, 1, 0).isFilled);
    EXPECT_EQ(g.ObjectAt(2, 2, 0), other.get());

    // A destroyed object's cells are still found through its handle.
    CellGrid::ObjectHandle gone(other.get());
    other.reset();
    EXPECT_EQ(g.ObjectAt(2, 2, 0), nullptr);
    // Destroying the object empties the lookup but not the cell, which stays filled until the
    // record is forgotten.
    EXPECT_TRUE(g.at(2, 2, 0).isFilled);
    EXPECT_TRUE(g.Forget(gone));
    EXPECT_EQ(g.FilledGridCount(), 0);
    EXPECT_FALSE(g.at(2, 2, 0).isFilled);
    EXPECT_TRUE(g.placedObjects().empty());
}

TEST(CellGridTest, ColumnAndFloorQueries) {
    // A tall object at (0, 0), a flat one at (1, 1) and a separator cell at (1, 0).
    Board b({"T. #F", "T. .."});
    // Eight cells less the separator make 7. The filled count is 3, two for the tall object and
    // one for the flat one.
    EXPECT_EQ(b.grid.GridCount(), 7);
    EXPECT_EQ(b.grid.FilledGridCount(), 3);

    const std::vector<GridIndex> filled = b.grid.GetFilledGrids();
    // The list goes by the filled flag, so it has the separator's cell and names the tall object's
    // column once per floor: four entries against a filled count of 3.
    EXPECT_EQ(filled, (std::vector<GridIndex>{{0, 0}, {0, 0}, {1, 0}, {1, 1}}));

    EXPECT_EQ(b.grid.HighestObject({0, 0}), &b.object('T'));
    EXPECT_EQ(b.grid.HighestObject({1, 1}), &b.object('F'));
    EXPECT_EQ(b.grid.HighestObject({1, 0}), nullptr); // separator: no object
    EXPECT_EQ(b.grid.HighestObject({0, 1}), nullptr);
    EXPECT_EQ(b.grid.HighestObject({5, 5}), nullptr);

    EXPECT_FALSE(b.grid.IsItFullCheckByFloor(0));
    // Only the flag is set, with no object, and that is enough for the floor to count as full.
    b.grid.at(0, 1, 0).isFilled = true;
    EXPECT_TRUE(b.grid.IsItFullCheckByFloor(0));
    EXPECT_FALSE(b.grid.IsItEmptyCheckByFloor(1));
    b.grid.Forget(&b.object('T'));
    EXPECT_TRUE(b.grid.IsItEmptyCheckByFloor(1));

    b.grid.at(1, 0, 0).isGridTargetted = true;
    b.grid.at(1, 1, 0).isGridTargetted = true;
    // Only the two floor 0 cells of row 1 are targeted, and that completes the row. Column 0 has
    // just one of its two rows targeted, so it is not complete.
    EXPECT_TRUE(b.grid.IsRowTargetted(1));
    EXPECT_FALSE(b.grid.IsRowTargetted(0));
    EXPECT_FALSE(b.grid.IsColumnTargetted(0));
    b.grid.ClearTargets();
    EXPECT_FALSE(b.grid.IsRowTargetted(1));
}

} // namespace
