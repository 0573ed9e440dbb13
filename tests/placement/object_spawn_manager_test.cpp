/*
 * Drives the object spawn manager through the events a player's gesture sends, then reads the
 * result back from the box's grid, the baskets' remaining counts and the collected spawn and move
 * events. Most tests open a box first, pick a template, touch one or more cells and then release.
 * Objects appear in the grid while the finger is down, whereas the move is recorded on release, so
 * a missing release leaves the move list empty. The fixture's event lists and the spawner's
 * counters live for a whole test, so loops clear the ones that earlier cases have filled. The last
 * two tests call the spawner directly, without a box.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/framework/game_state_events.h"
#include "placement/placement_fixture.h"
#include "seam_fakes.h"

using namespace placement_test;
using game::GridIndex;

namespace {

class SpawnManagerTest : public PlacementTest {
protected:
    // Counts objects, not cells: a two-floor object fills two cells but adds one entry here.
    int Objects(const box_test::Box& b) const { return int(b.grid->placedObjects().size()); }
};

TEST_F(SpawnManagerTest, TapPlacesATallObjectOnFloorZeroAndMakesOneMove) {
    box_test::Box b = MakeBox({.rows = 2, .columns = 4, .floors = 2});
    Open(b);
    // Width 1, length 1, height 2, id 7, with three in its basket. The height of 2 makes one touch
    // fill both floors of the column.
    auto* milk = Template(1, 1, 2, 7, 3);
    Pick(milk);
    Touch(b, 0, 1);
    ASSERT_EQ(spawns->size(), 1u);
    const game::CellGrid& cells = b.grid->grids();
    EXPECT_TRUE(cells.at(0, 1, 0).isFilled);
    EXPECT_TRUE(cells.at(0, 1, 1).isFilled);
    // The targeted mark belongs to the touch in progress: set here while the finger is down, gone
    // after the release below.
    EXPECT_TRUE(cells.at(0, 1, 0).isGridTargetted);
    EXPECT_EQ(spawns->at(0).ZIndexList, (std::vector<int>{0, 1}));
    EXPECT_EQ(spawns->at(0).ObjectID, 7);
    ASSERT_EQ(Objects(b), 1);
    // The upper cell must lead back to the same single object, so a later lookup on either floor
    // can find it.
    EXPECT_EQ(cells.ObjectAt(0, 1, 1), b.grid->placedObjects()[0].get());
    // The basket goes from 3 to 2 at the touch itself, while the move is still uncounted.
    EXPECT_EQ(Remaining(7), 2);
    EXPECT_TRUE(moves->empty());
    Up();
    EXPECT_EQ(moves->size(), 1u);
    EXPECT_EQ(spawner->tapInputCount, 1);
    EXPECT_EQ(spawner->dragInputCount, 0);
    EXPECT_FALSE(cells.at(0, 1, 0).isGridTargetted);
}

// Only the open box that has finished opening takes objects, whatever was touched.
TEST_F(SpawnManagerTest, TouchesOutsideTheOpenReadyBoxPlaceNothing) {
    struct Case {
        const char* name;
        bool otherBox, unready, moving, closed;
    };
    const Case cases[] = {
        {"a closed box behind the open one", true, false, false, false},
        {"the box has closed again", false, true, false, false},
        {"the box is being sent back", false, false, true, false},
        {"the box has not finished opening", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box_test::Box open = MakeBox({.rows = 2, .columns = 4, .floors = 2});
        box_test::Box other = MakeBox({.rows = 2, .columns = 4, .floors = 2, .rootPosition = {5, 0, 0}});
        Open(open);
        Pick(Template(1, 1, 2, 7));
        // Each obstacle is set up after Open, because Open marks the box open and sends the ready
        // event, which would undo a condition set earlier.
        if (c.unready) game::EventManager::Send(game::BoxUnreadyEvent::Create());
        if (c.moving) game::EventManager::Send(game::BoxControlResetEvent::Create(open.grid));
        if (c.closed) open.grid->isBoxOpen = false;
        spawns->clear();
        Touch(c.otherBox ? other : open, 0, 0);
        EXPECT_TRUE(spawns->empty());
        // Both boxes are summed so that a touch on the closed box can't slip through by placing
        // its object in the open one.
        EXPECT_EQ(Objects(other) + Objects(open), 0);
        EXPECT_FALSE((c.otherBox ? other : open).grid->grids().at(0, 0, 0).isFilled);
        Up();
        EXPECT_TRUE(moves->empty());
    }
}

// A gesture makes one move however many objects it lays down. The tap and drag counters instead
// count objects, sorted by whether the finger reached a second cell.
TEST_F(SpawnManagerTest, GestureScriptsCountObjectsAndMoves) {
    static_cast<game::LevelData&>(*level).setupType = game::SetupType::Closet; // single cells allowed
    struct Case {
        const char* name;
        std::vector<GridIndex> cells;
        int objects, taps, drags;
        int stacked; // objects on floor 1 of cell (0, 0)
    };
    // In the second case steps two and three are sent as drag steps, yet the finger stays in (0,
    // 0), so the result is one object and one tap. In the third, returning to (0, 0) after (0, 1)
    // puts a new object on floor 1: three objects, all counted as drags.
    const Case cases[] = {
        {"five cells in one drag", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}}, 5, 0, 5, 0},
        {"the same cell kept under the finger", {{0, 0}, {0, 0}, {0, 0}}, 1, 1, 0, 0},
        {"off and back stacks", {{0, 0}, {0, 1}, {0, 0}}, 3, 0, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box_test::Box b = MakeBox({.rows = 2, .columns = 4, .floors = 2});
        Open(b);
        Pick(Template(1, 1, 1, 3));
        moves->clear();
        // Release doesn't clear these totals, so without this reset each case would add to the one
        // before.
        spawner->tapInputCount = spawner->dragInputCount = 0;
        Drag(b, c.cells);
        EXPECT_EQ(Objects(b), c.objects);
        EXPECT_EQ(moves->size(), 1u);
        EXPECT_EQ(spawner->tapInputCount, c.taps);
        EXPECT_EQ(spawner->dragInputCount, c.drags);
        EXPECT_EQ(b.grid->grids().ObjectAt(0, 0, 1) != nullptr, c.stacked == 1);
        EXPECT_LE(b.grid->FilledGridCount(), b.grid->GridCount());
    }
}

// In take-back mode the same drag gesture removes objects instead of placing them, and the basket
// gets them back.
TEST_F(SpawnManagerTest, TakeBackTakesTheTopmostObjectOncePerCellAndIsNoMove) {
    static_cast<game::LevelData&>(*level).setupType = game::SetupType::Closet;
    box_test::Box b = MakeBox({.rows = 2, .columns = 4, .floors = 2});
    Open(b);
    auto* cup = Template(1, 1, 1, 3, 5);
    Pick(cup);
    Drag(b, {{0, 0}, {0, 1}, {0, 0}}); // (0, 0) holds two, stacked
    ASSERT_EQ(Objects(b), 3);
    // Kept before the take-back, since afterwards the cell no longer leads to the object that the
    // despawn event must name.
    game::ObjectGridDataContainer* top = b.grid->grids().ObjectAt(0, 0, 1);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(Remaining(3), 2);

    auto despawns = Collect<game::DespawnObjectPoolableEvent>();
    // True turns take-back mode on for this box.
    game::EventManager::Send(game::ToggleSpawnEvent::Create(b.grid, true));
    // Drops the move made by the placing drag, so that the empty list below speaks for the
    // take-back alone.
    moves->clear();
    Drag(b, {{0, 0}, {0, 0}}); // the finger stays: one take-back
    ASSERT_EQ(despawns->size(), 1u);
    EXPECT_EQ(despawns->at(0).ObjectGridDataContainer, top);
    EXPECT_EQ(Objects(b), 2);
    EXPECT_FALSE(b.grid->grids().at(0, 0, 1).isFilled);
    EXPECT_TRUE(b.grid->grids().at(0, 0, 0).isFilled);
    // The basket held 5, three were placed, and one has come back: 2 + 1 = 3.
    EXPECT_EQ(Remaining(3), 3);
    EXPECT_TRUE(moves->empty());

    Touch(b, 1, 2); // an empty column: nothing to take, nothing placed
    Up();
    EXPECT_EQ(despawns->size(), 1u);
    EXPECT_EQ(Objects(b), 2);

    Pick(cup); // a pick ends take-back mode
    Touch(b, 1, 2);
    Up();
    EXPECT_EQ(Objects(b), 3);
    EXPECT_EQ(moves->size(), 1u);
}

TEST_F(SpawnManagerTest, RefusalsShowTheGhostOnlyOverEmptyCellsWithObjectsLeft) {
    box_test::Box b = MakeBox({.rows = 2, .columns = 4, .floors = 1});
    Open(b);
    auto notExist = Collect<game::ObjectNotExistEvent>();
    struct Case {
        const char* name;
        int count;
        bool ghost, notExist;
    };
    // A single cell in a fridge level is invalid.
    const Case cases[] = {{"objects left", 4, true, false}, {"used up", 0, false, true}};
    // A new id for each case gives it a basket of its own, so no count carries over.
    int id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ghosts->clear();
        notExist->clear();
        Pick(Template(1, 1, 1, ++id, c.count));
        Touch(b, 0, 0);
        Up();
        EXPECT_TRUE(spawns->empty());
        // With 4 left the refusal shows the ghost and sends no not-exist event; with 0 left it is
        // the other way round. Neither case changes the basket or makes a move.
        EXPECT_EQ(!ghosts->empty(), c.ghost);
        EXPECT_EQ(!notExist->empty(), c.notExist);
        EXPECT_EQ(Remaining(id), c.count);
        EXPECT_TRUE(moves->empty());
    }
    // The ghost is gone after its short show.
    engine().RunFrames(30, 0.02f);
    // The 30 frames of 0.02 s add up to 0.6 s, by which time the ghost object must have left the
    // scene.
    EXPECT_EQ(engine().Find("WrongFitGhost"), nullptr);
}

TEST_F(SpawnManagerTest, TheCantFitEmojiShowsOncePerGesture) {
    SetRemote("is_cant_fit_text_on", true);
    box_test::Box b = MakeBox({.rows = 2, .columns = 4, .floors = 1});
    Open(b);
    Pick(Template(1, 1, 1, 3)); // a single cell in a fridge level: refused everywhere
    // The second round shows that release sets the count back to 0 and that a new gesture may show
    // the emoji again.
    for (int gesture = 0; gesture < 2; ++gesture) {
        engine().RunFrames(15, 0.02f);
        Touch(b, 0, 0);
        Touch(b, 0, 1, true);
        Touch(b, 1, 1, true);
        EXPECT_EQ(spawner->cantFitFeedbackCount, 1);
        Up();
        EXPECT_EQ(spawner->cantFitFeedbackCount, 0);
    }
    // Two gestures of three refused touches give 6 ghosts, against one emoji per gesture.
    EXPECT_EQ(ghosts->size(), 6u); // the ghost itself shows on every refusal over an empty cell
}

// A 2 x 2 crate refused at (2, 3) gets a second chance in front of an equal crate two rows
// further in; that chance still needs a valid object with some left to place.
TEST_F(SpawnManagerTest, SecondChanceStillNeedsAValidObjectWithSomeLeft) {
    struct Case {
        const char* name;
        int count;
        game::ObjectBoxType kind;
        bool placed;
    };
    const Case cases[] = {
        {"objects left", 3, game::ObjectBoxType::Default, true},
        {"used up", 0, game::ObjectBoxType::Default, false},
        {"a hanger outside a hanger box", 3, game::ObjectBoxType::Hanger, false},
    };
    int id = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box_test::Box b = MakeBox({.rows = 6, .columns = 4, .floors = 1});
        Open(b);
        // The layout, by row: column 2 of rows 0 and 1 is blocked, rows 2 and 3 are free, and the
        // equal crate fills columns 2 and 3 of rows 4 and 5.
        game::CellGrid& cells = b.grid->grids();
        cells.at(0, 2, 0).isFilled = cells.at(1, 2, 0).isFilled = true; // a separator
        auto* crate = Template(2, 2, 1, ++id, c.count);
        crate->SetBoxType(c.kind);
        // This crate goes straight to the pool instead of through a touch, and its id 99 keeps its
        // basket apart from the one being checked.
        game::SpawnObjectPoolableEvent inner;
        inner.ParentTransform = b.root->transform();
        inner.ObjectGridDataContainer = Template(2, 2, 1, 99);
        inner.XIndexList = std::vector<int>{4, 5};
        inner.YIndexList = std::vector<int>{2, 3};
        inner.ZIndexList = std::vector<int>{0};
        inner.BaseBoxGrid = b.grid;
        for (int r : {4, 5})
            for (int col : {2, 3})
                cells.at(r, col, 0).isFilled = true;
        pool->SpawnObjectPoolData(inner);
        Pick(crate);
        // The case before may have left a spawn event here, which would be mistaken for one from
        // this touch.
        spawns->clear();
        Touch(b, 2, 3);
        Up();
        ASSERT_EQ(spawns->size(), c.placed ? 1u : 0u);
        EXPECT_EQ(Remaining(id), c.placed ? c.count - 1 : c.count);
        EXPECT_GE(Remaining(id), 0);
        // The checks below read the first spawn event, which exists only when the crate was
        // placed.
        if (!c.placed) continue;
        // The X list holds rows and the Y list columns. The crate takes rows 3 and 2, directly in
        // front of row 4, and the comparison also fixes the order, with the row next to the inner
        // crate first.
        EXPECT_EQ(spawns->at(0).XIndexList, (std::vector<int>{3, 2}));
        EXPECT_EQ(spawns->at(0).YIndexList, (std::vector<int>{2, 3}));
        EXPECT_NE(cells.ObjectAt(2, 3, 0), nullptr);
    }
}

TEST_F(SpawnManagerTest, PreFilledObjectsCountAgainstTheirBasketAndGoBackToIt) {
    static_cast<game::LevelData&>(*level).setupType = game::SetupType::Closet; // single cells allowed
    box_test::Box b = MakeBox({.rows = 2, .columns = 4, .floors = 2});
    Open(b);
    // As in the shipped content, the template's own id is 0; basket 4 supplies it.
    auto* jam = Template(1, 1, 1, 4, 6);
    jam->ObjectID = 0;
    // Basket 0 gets 3 objects of its own, so a fill wrongly charged to the template's id 0 would
    // show as a changed count.
    game::EventManager::Send(game::InLevelCountEvent::Create(0, 3, nullptr));
    auto* milk = Template(1, 1, 1, 7, 6);
    // Milk is the current pick during the fill; its basket staying at 6 shows that the fill goes
    // by the id it is given, not by the pick.
    Pick(milk);
    game::GameWide<game::BoxSignals>().onBoxAutoFilled.Emit(GridIndex{1, 3}, b.grid, jam, 4);
    ASSERT_EQ(spawns->size(), 1u);
    EXPECT_EQ(spawns->at(0).ObjectID, 4);
    EXPECT_TRUE(spawns->at(0).isFilledObj);
    EXPECT_EQ(Remaining(4), 5);
    EXPECT_EQ(Remaining(0), 3);
    EXPECT_EQ(Remaining(7), 6);
    game::ObjectGridDataContainer* filled = b.grid->grids().ObjectAt(1, 3, 0);
    ASSERT_NE(filled, nullptr);
    // The placed copy carries basket id 4 although its template says 0, which is what lets a
    // take-back find the right basket.
    EXPECT_EQ(filled->ObjectID, 4);
    // A cell already taken is refused rather than covered twice.
    game::GameWide<game::BoxSignals>().onBoxAutoFilled.Emit(GridIndex{1, 3}, b.grid, jam, 4);
    EXPECT_EQ(spawns->size(), 1u);

    // The player's first touch on the filled column stacks the pick on it; the fill was no move.
    Touch(b, 1, 3);
    ASSERT_EQ(spawns->size(), 2u);
    EXPECT_EQ(spawns->at(1).ObjectID, 7);
    EXPECT_EQ(spawns->at(1).ZIndexList, (std::vector<int>{1}));
    EXPECT_EQ(Remaining(7), 5);
    Up();
    EXPECT_EQ(moves->size(), 1u);
    EXPECT_EQ(spawner->tapInputCount, 1);

    // Taken back, the pre-filled copy returns to basket 4.
    auto despawns = Collect<game::DespawnedObjectsGridEvent>();
    game::EventManager::Send(game::ToggleSpawnEvent::Create(b.grid, true));
    // The first touch takes the milk from floor 1 and the second the jam from floor 0. The release
    // between them is needed, as one gesture takes a single object from a cell the finger stays
    // on.
    Touch(b, 1, 3);
    Up();
    Touch(b, 1, 3);
    Up();
    ASSERT_EQ(despawns->size(), 2u);
    EXPECT_EQ(despawns->at(1).ObjectID, 4);
    // Basket 4 went from 6 to 5 at the fill and returns to 6, while basket 0 stays at 3
    // throughout.
    EXPECT_EQ(Remaining(4), 6);
    EXPECT_EQ(Remaining(0), 3);
}

TEST_F(SpawnManagerTest, WinSharesOfTapsAndDrags) {
    auto shares = Collect<game::InputTypeEvent>();
    // The first win comes with both counters at 0, the case where a share would divide by zero.
    spawner->OnGameWon({});
    spawner->tapInputCount = 3;
    spawner->dragInputCount = 4;
    spawner->OnGameWon({});
    ASSERT_EQ(shares->size(), 2u);
    EXPECT_EQ(shares->at(0).TapPercentage, 0); // nothing placed: 0, not NaN
    EXPECT_EQ(shares->at(0).DragPercantage, 0);
    // Of 7 placements 3 were taps and 4 were drags, so the shares are about 42.86 and 57.14
    // percent.
    EXPECT_NEAR(shares->at(1).TapPercentage, 300.0f / 7, 1e-4);
    EXPECT_NEAR(shares->at(1).DragPercantage, 400.0f / 7, 1e-4);
    // Reporting a win also clears the counters, so the next level starts from nothing.
    EXPECT_EQ(spawner->tapInputCount + spawner->dragInputCount, 0);
}

TEST_F(SpawnManagerTest, SnappingMovesAtMostOneCellFromTheRememberedOne) {
    spawner->oldIndexes = {2, 2};
    struct Case {
        GridIndex in;
        bool snapDrag;
        GridIndex out;
    };
    // With (2, 2) remembered, (0, 5) becomes (0, 3): the column is pulled to one step away and the
    // row stays as given. With snapDrag the row falls back to the remembered 2, giving (2, 3).
    // When the column hasn't changed the row is pulled instead, so (5, 2) becomes (3, 2).
    const Case lastCases[] = {
        {{2, 2}, false, {2, 2}}, {{0, 5}, false, {0, 3}}, {{0, 5}, true, {2, 3}},
        {{3, 0}, false, {3, 1}}, {{5, 2}, false, {3, 2}}, {{0, 2}, false, {1, 2}},
    };
    for (const Case& c : lastCases)
        EXPECT_EQ(spawner->SnapLastItem(c.in, c.snapDrag), c.out) << c.in.row << "," << c.in.column;

    struct Closest {
        GridIndex in, out;
    };
    // The nearest filled cell within a squared distance below 4, then one step back toward the input.
    const std::vector<GridIndex> filled = {{3, 3}, {1, 2}};
    // (0, 1) is at squared distance 2 from (1, 2), and one column back gives (1, 1). (0, 2) lies
    // straight above (1, 2), so the step back is by row and ends at the input. (3, 0) is 8 and 9
    // away from the two filled cells, too far, and stays as it is.
    const Closest closestCases[] = {
        {{0, 1}, {1, 1}}, {{2, 4}, {3, 4}}, {{0, 2}, {0, 2}}, {{3, 0}, {3, 0}}, {{1, 2}, {1, 2}},
    };
    for (const Closest& c : closestCases)
        EXPECT_EQ(game::ObjectSpawnManager::SnapClosestItem(c.in, filled), c.out)
            << c.in.row << "," << c.in.column;
}

} // namespace
