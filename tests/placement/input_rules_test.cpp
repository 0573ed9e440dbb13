/*
 * Tests the two steps from a touch to a footprint: GetGridIndexes turns a local point into a cell,
 * and InputRules turns a touched cell into the rows, columns and floor an object will cover. Most
 * checks are tables of cases run by one parameterised test per step, with the fit tables grouped
 * by search, floor, switches and direction. Further tests cover filled cells without an object,
 * reuse of one InputRules and a long random game that keeps the grid's bookkeeping up to date
 * after every placement.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/placement/input_rules.h"
#include "placement/board.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

using namespace game;
using placement_test::Board;
using placement_test::Size;

namespace {

// Switches that are not named keep the defaults of FitSwitches, so changing a default there
// changes what these sets mean. Designated initialisers must follow the declaration order of the
// members, also when a switch is added.
constexpr FitSwitches kDefault{};
constexpr FitSwitches kMid{.midInputOn = true};
constexpr FitSwitches kMidSecondOff{.secondInput = false, .midInputOn = true};
// Differs from the set above by improvedInput alone, which is enough to bring the centred search
// back.
constexpr FitSwitches kMidImprovedOnly{.secondInput = false, .improvedInput = true, .midInputOn = true};
constexpr FitSwitches kMidNewInputOff{.newInputOn = false, .midInputOn = true};
constexpr FitSwitches kNewInputOff{.newInputOn = false};
constexpr FitSwitches kOff{.isInputImprovementOn = false};
constexpr FitSwitches kOffSecondOff{.isInputImprovementOn = false, .secondInput = false};
constexpr FitSwitches kOffSecondOffNewInputOff{
    .isInputImprovementOn = false, .secondInput = false, .newInputOn = false};

// One touch on a drawn box (see board.h) and what the rules must answer.
struct FitCase {
    // Shown as the case's name in test output through PrintTo.
    const char* name;
    // One string per floor, lowest first. Groups between spaces are rows and the characters in a
    // group are columns, so ".. .F" has its F at row 1, column 1.
    std::vector<std::string> floors;
    // Size takes rows, columns and floors in that order: Size(3, 1, 2) covers three rows, one
    // column and two floors.
    ObjectData object;
    GridIndex touch;
    FitSwitches switches = kDefault;
    // A refusal is the default, so a refused case lists no rows, columns or floor but still has to
    // give the index.
    bool fits = false;
    // Compared in order, not as a set. {3, 2} means laid backward from row 3 and {2, 3} would
    // fail, and this order is how the tables tell one search from another.
    std::vector<int> rows = {};
    std::vector<int> columns = {};
    int floor = 0;
    GridIndex index = {}; // the caller's cell afterwards
    BoxType box = BoxType::Big;
    float hitRowOffset = 0; // touch point's distance from the touched cell's centre along the rows
};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of FitCase. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class FitRulesTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitRulesTest, TouchedCellGivesTheFootprint) {
    const FitCase& c = GetParam();
    Board b(c.floors, c.box);
    eng::Vec3 hit = b.grid.at(c.touch.row, c.touch.column, 0).localGridPosition;
    // Rows run along z. With the default offset of 0 the touch is exactly on the cell's centre.
    hit.z += c.hitRowOffset;
    InputRules rules(b.grid, c.object, hit, c.touch, c.switches);

    std::optional<InputIndexData> data;
    // A cell no box has. Refused cases expect a real cell too, so this value shows up if
    // TryGetInput returns without writing the index.
    GridIndex index{-7, -7};
    EXPECT_EQ(rules.TryGetInput(data, index), c.fits);
    EXPECT_EQ(data.has_value(), c.fits);
    // A wrong presence was already reported above; this only keeps the lists from being read when
    // there are none.
    if (data) {
        EXPECT_EQ(data->xIndexList, c.rows);
        EXPECT_EQ(data->yIndexList, c.columns);
        EXPECT_EQ(data->z, c.floor);
    }
    // Checked for fits and refusals alike. It can differ from the touch: a snap to the wall turns
    // (2, 2) into (3, 3) in one of the cases.
    EXPECT_EQ(index, c.index);
}

const std::vector<std::string> kEmpty6x6{"...... ...... ...... ...... ...... ......",
                                         "...... ...... ...... ...... ...... ......"};
const std::vector<std::string> kEmpty5x5{"..... ..... ..... ..... ....."};

// The corner search uses the touched cell as a corner of the object. On 6 x 6, touch (3, 3) gives
// rows {3, 2}, but at row 0 there is nothing behind, so it gives {0, 1}; rows and columns choose
// their direction separately. An exact stack instead takes the order of the object below: touch
// (2, 2) gives {1, 2}. A free cell is not enough: with floors 0 and 1 filled out of three, an
// object two floors high would need floors 2 and 3 and is refused.
INSTANTIATE_TEST_SUITE_P(
    CornerSearch, FitRulesTest,
    ::testing::Values(FitCase{.name = "one cell on an empty floor",
                              .floors = {"... ... ...", "... ... ..."},
                              .object = Size(1, 1, 1),
                              .touch = {1, 1},
                              .fits = true,
                              .rows = {1},
                              .columns = {1},
                              .index = {1, 1}},
                      FitCase{.name = "column filled to the top floor",
                              .floors = {"... .X. ...", "... .X. ..."},
                              .object = Size(1, 1, 1),
                              .touch = {1, 1},
                              .index = {1, 1}},
                      FitCase{.name = "free floor too high for the object's height",
                              .floors = {"... .X. ...", "... .X. ...", "... ... ..."},
                              .object = Size(1, 1, 2),
                              .touch = {1, 1},
                              .index = {1, 1}},
                      FitCase{.name = "2 x 2 in the middle of an empty 6 x 6 goes backward",
                              .floors = kEmpty6x6,
                              .object = Size(2, 2, 1),
                              .touch = {3, 3},
                              .fits = true,
                              .rows = {3, 2},
                              .columns = {3, 2},
                              .index = {3, 3}},
                      FitCase{.name = "2 x 2 at the first corner goes forward",
                              .floors = kEmpty6x6,
                              .object = Size(2, 2, 1),
                              .touch = {0, 0},
                              .fits = true,
                              .rows = {0, 1},
                              .columns = {0, 1},
                              .index = {0, 0}},
                      FitCase{.name = "stacks exactly on an equal footprint",
                              .floors = {".... .OO. .OO. ....", ".... .OO. .OO. ....", ".... .... .... ....",
                                         ".... .... .... ...."},
                              .object = Size(2, 2, 1),
                              .touch = {2, 2},
                              .fits = true,
                              .rows = {1, 2},
                              .columns = {1, 2},
                              .floor = 2,
                              .index = {2, 2}},
                      FitCase{.name = "no exact stack when something stands on the object below",
                              .floors = {".... .OO. .OO. ....", ".... .... ..Q. ....", ".... .... .... ...."},
                              .object = Size(2, 2, 1),
                              .touch = {1, 1},
                              .index = {1, 1}},
                      FitCase{.name = "two rows over a single object overhang on both sides",
                              .floors = {". B .", ". . ."},
                              .object = Size(2, 1, 1),
                              .touch = {1, 0},
                              .index = {1, 0}},
                      FitCase{.name = "two rows resting on two objects, snapped to the wall",
                              .floors = {"A B .", ". . ."},
                              .object = Size(2, 1, 1),
                              .touch = {1, 0},
                              .fits = true,
                              .rows = {0, 1},
                              .columns = {0},
                              .floor = 1,
                              .index = {0, 0}},
                      FitCase{.name = "far corners free but the inner cell filled",
                              .floors = {"..... .X... ..... ..... ....."},
                              .object = Size(2, 2, 1),
                              .touch = {2, 2},
                              .index = {2, 2}},
                      FitCase{.name = "a filled cell in the second quadrant voids a clean first one",
                              .floors = {"..... ..... ..... ...X. ....."},
                              .object = Size(2, 2, 1),
                              .touch = {2, 2},
                              .index = {2, 2}},
                      FitCase{.name = "rows forward, columns backward at the last column",
                              .floors = kEmpty5x5,
                              .object = Size(2, 2, 1),
                              .touch = {0, 4},
                              .fits = true,
                              .rows = {0, 1},
                              .columns = {4, 3},
                              .index = {0, 4}},
                      FitCase{.name = "rows backward, columns forward at the last row",
                              .floors = kEmpty5x5,
                              .object = Size(2, 2, 1),
                              .touch = {4, 0},
                              .fits = true,
                              .rows = {4, 3},
                              .columns = {0, 1},
                              .index = {4, 0}},
                      FitCase{.name = "single-egg box refuses a tall object",
                              .floors = {".. ..", ".. .."},
                              .object = Size(1, 1, 2),
                              .touch = {0, 0},
                              .index = {0, 0},
                              .box = BoxType::SingleEgg},
                      FitCase{.name = "single-egg box takes a one-cell object",
                              .floors = {".. ..", ".. .."},
                              .object = Size(1, 1, 1),
                              .touch = {0, 0},
                              .fits = true,
                              .rows = {0},
                              .columns = {0},
                              .index = {0, 0},
                              .box = BoxType::SingleEgg},
                      FitCase{.name = "debug new input off with the improvement on: nothing fits",
                              .floors = {"... ... ..."},
                              .object = Size(1, 1, 1),
                              .touch = {1, 1},
                              .switches = kNewInputOff,
                              .index = {1, 1}}));

// Floor and anchor can come from a different cell than the touched one. On 4 x 4, a 2 x 2 object
// touched at (2, 2) snaps to (3, 3) and covers rows {3, 2} on floor 1, above the full floor. In
// the hole cases F hangs at column 1 on floor 1: a one-floor object fits under it on floor 0,
// while one with two floors would run into F and must be refused, even though its lowest cells are
// free.
INSTANTIATE_TEST_SUITE_P(
    FloorAndAnchor, FitRulesTest,
    ::testing::Values(
        FitCase{.name = "snapped to the wall, on the floor of the touched cell",
                .floors = {"PPPP PPPP PPPP PPPP", ".... .... .... ...."},
                .object = Size(2, 2, 1),
                .touch = {2, 2},
                .fits = true,
                .rows = {3, 2},
                .columns = {3, 2},
                .floor = 1,
                .index = {3, 3}},
        FitCase{.name = "improvement off: anchor moves to the object's far corner, floor and index stay",
                .floors = {"OO. OO. ...", "... ... ..."},
                .object = Size(1, 1, 1),
                .touch = {0, 0},
                .switches = kOffSecondOff,
                .fits = true,
                .rows = {1},
                .columns = {1},
                .floor = 1,
                .index = {0, 0}},
        // The searches test one floor; the object's other floors must be free too.
        FitCase{.name = "two floors wide may not reach into a hole under a floating object",
                .floors = {"..", ".F", ".."},
                .object = Size(1, 2, 2),
                .touch = {0, 0},
                .index = {0, 1}},
        FitCase{.name = "two floors tall may not reach into a hole under a floating object",
                .floors = {"..", ".F", ".."},
                .object = Size(1, 1, 2),
                .touch = {0, 1},
                .index = {0, 1}},
        FitCase{.name = "the hole still takes a one-floor object",
                .floors = {"..", ".F", ".."},
                .object = Size(1, 1, 1),
                .touch = {0, 1},
                .fits = true,
                .rows = {0},
                .columns = {1},
                .index = {0, 1}}));

// A 3-row object in a 9-row column: the corner search lays it backward from the
// touch, the centred search around it.
const std::vector<std::string> kColumn9{". . . . . . . . ."};
// Both searches succeed from this touch and leave the index at (4, 0), so the order and choice of
// rows alone show which one answered.
FitCase Column9(const char* name, FitSwitches s, bool centred) {
    return FitCase{.name = name,
                   .floors = kColumn9,
                   .object = Size(3, 1, 1),
                   .touch = {4, 0},
                   .switches = s,
                   .fits = true,
                   .rows = centred ? std::vector<int>{3, 4, 5} : std::vector<int>{4, 3, 2},
                   .columns = {0},
                   .index = {4, 0}};
}

// With the improvement on, midInputOn puts the centred search first, provided secondInput or
// improvedInput is on too; the corner search then depends on newInputOn. With the improvement off,
// secondInput alone selects the centred search, newInputOn is ignored and there is no edge snap.
// For example, a 2 x 2 object touched at (4, 4) on 6 x 6 gets rows {5, 4} by default, {4, 3} with
// kOffSecondOff and {3, 4} with kOff. Three rows centred on row 0 would need row -1, so there the
// corner search takes over with {0, 1, 2}.
INSTANTIATE_TEST_SUITE_P(
    Switches, FitRulesTest,
    ::testing::Values(Column9("defaults: corner search", kDefault, false),
                      Column9("debug centred first", kMid, true),
                      Column9("debug centred first needs second or improved input", kMidSecondOff, false),
                      Column9("debug centred first with improved input only", kMidImprovedOnly, true),
                      Column9("a centred fit does not need debug new input", kMidNewInputOff, true),
                      Column9("improvement off: centred search", kOff, true),
                      Column9("improvement off, second input off: corner search", kOffSecondOff, false),
                      Column9("improvement off ignores debug new input", kOffSecondOffNewInputOff, false),
                      FitCase{.name = "debug new input off when the centred search is not tried",
                              .floors = kColumn9,
                              .object = Size(3, 1, 1),
                              .touch = {4, 0},
                              .switches = kNewInputOff,
                              .index = {4, 0}},
                      FitCase{.name = "improvement off: centred search fails at the wall, corner search fits",
                              .floors = kColumn9,
                              .object = Size(3, 1, 1),
                              .touch = {0, 0},
                              .switches = kOff,
                              .fits = true,
                              .rows = {0, 1, 2},
                              .columns = {0},
                              .index = {0, 0}},
                      FitCase{.name = "edge snap moves a 2 x 2 near the far corner to it",
                              .floors = {"...... ...... ...... ...... ...... ......"},
                              .object = Size(2, 2, 1),
                              .touch = {4, 4},
                              .fits = true,
                              .rows = {5, 4},
                              .columns = {5, 4},
                              .index = {5, 5}},
                      FitCase{.name = "no edge snap with the improvement off",
                              .floors = {"...... ...... ...... ...... ...... ......"},
                              .object = Size(2, 2, 1),
                              .touch = {4, 4},
                              .switches = kOffSecondOff,
                              .fits = true,
                              .rows = {4, 3},
                              .columns = {4, 3},
                              .index = {4, 4}},
                      FitCase{.name = "centred 2 x 2 covers the touched cell and the ones before it",
                              .floors = {"...... ...... ...... ...... ...... ......"},
                              .object = Size(2, 2, 1),
                              .touch = {4, 4},
                              .switches = kOff,
                              .fits = true,
                              .rows = {3, 4},
                              .columns = {3, 4},
                              .index = {4, 4}}));

// An even number of rows centred on the touch leans toward the nearer neighbour row.
const std::vector<std::string> kColumn6{". . . . . ."};
INSTANTIATE_TEST_SUITE_P(
    CentredDirection, FitRulesTest,
    ::testing::Values(FitCase{.name = "nearer the previous row",
                              .floors = kColumn6,
                              .object = Size(2, 1, 1),
                              .touch = {2, 0},
                              .switches = kOff,
                              .fits = true,
                              .rows = {1, 2},
                              .columns = {0},
                              .index = {2, 0},
                              .hitRowOffset = -0.2f},
                      FitCase{.name = "nearer the next row",
                              .floors = kColumn6,
                              .object = Size(2, 1, 1),
                              .touch = {2, 0},
                              .switches = kOff,
                              .fits = true,
                              .rows = {2, 3},
                              .columns = {0},
                              .index = {2, 0},
                              .hitRowOffset = 0.2f},
                      FitCase{.name = "previous row taken: falls back to the next",
                              .floors = {". X . . . ."},
                              .object = Size(2, 1, 1),
                              .touch = {2, 0},
                              .switches = kOff,
                              .fits = true,
                              .rows = {2, 3},
                              .columns = {0},
                              .index = {2, 0},
                              .hitRowOffset = -0.2f},
                      FitCase{.name = "first row",
                              .floors = kColumn6,
                              .object = Size(2, 1, 1),
                              .touch = {0, 0},
                              .switches = kOff,
                              .fits = true,
                              .rows = {0, 1},
                              .columns = {0},
                              .index = {0, 0}},
                      FitCase{.name = "last row: the centred search gives up, the corner search fits",
                              .floors = kColumn6,
                              .object = Size(2, 1, 1),
                              .touch = {5, 0},
                              .switches = kOff,
                              .fits = true,
                              .rows = {5, 4},
                              .columns = {0},
                              .index = {5, 0}}));

// A filled cell normally offers the top of its object to stack on. Here there is no object to ask,
// so the rules must refuse and warn, although the floor above is free. As a plain TEST it runs
// once and is registered apart from the parameterised cases, whose suite names carry a prefix.
TEST(FitRulesTest, NothingStacksOnACellFilledWithoutAnObject) {
    Board separator({"... .#. ...", "... ... ..."});
    Board destroyed({"... .D. ...", "... ... ..."});
    // Destroyed only after the board is drawn, so the cell is still marked as filled while its
    // object is gone. The separator's cell had no object from the start.
    destroyed.objects.at('D').reset();
    for (Board* b : {&separator, &destroyed})
        for (const FitSwitches& s : {kDefault, kOffSecondOff}) {
            // Created anew in each round, so a warning logged for one board or switch set cannot
            // satisfy the check for the next.
            eng::LogCapture log;
            InputRules rules(b->grid, Size(1, 1, 1), {}, {1, 1}, s);
            std::optional<InputIndexData> data;
            GridIndex index;
            EXPECT_FALSE(rules.TryGetInput(data, index));
            EXPECT_FALSE(data.has_value());
            EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "no object"));
        }
}

// One InputRules is first refused on a full box and then pointed at an empty one. A grid, touch or
// failed result kept from the first call would show in the second answer.
TEST(FitRulesTest, ReusedRulesCarryNothingOver) {
    Board full({"XX XX"});
    Board empty({".. .."});
    InputRules rules(full.grid, Size(1, 1, 1), {}, {0, 0});
    std::optional<InputIndexData> data;
    GridIndex index;
    EXPECT_FALSE(rules.TryGetInput(data, index));

    // Replaces grid, object, hit point and touch together. The touch moves from (0, 0) to (1, 1),
    // so an old touch would give row 0 instead of 1.
    rules.UpdateValues(empty.grid, Size(1, 1, 1), {}, {1, 1});
    // Has to be an ASSERT, since data is dereferenced right after it.
    ASSERT_TRUE(rules.TryGetInput(data, index));
    EXPECT_EQ(data->xIndexList, std::vector<int>{1});
    EXPECT_EQ(data->yIndexList, std::vector<int>{1});
    EXPECT_EQ(index, (GridIndex{1, 1}));
}

// Random touches with random objects and take-backs on a box that starts with a
// separator and floating objects over holes: a footprint never covers a filled
// cell and FilledGridCount stays the number of cells covered, never above GridCount.
TEST(FitRulesTest, RandomPlayNeverCoversACellTwice) {
    // Six rows, six columns and four floors. The separator fills (0, 0) and (0, 1) on floors 0 and
    // 1. F at (1, 1) leaves a hole on floor 0, and GG in row 3 leaves holes on floors 0 and 1, so
    // objects of one and two floors meet holes of different heights.
    Board b({"##.... ...... ..A... ...... ....B. ......", "##.... .F.... ..A... ...... ....C. ......",
             "...... ...... ...... ...GG. ....C. ......", "...... ...... ...... ...... ...... ......"});
    const ObjectData sizes[] = {Size(1, 1, 1), Size(1, 1, 2), Size(2, 1, 1), Size(1, 2, 1),
                                Size(2, 2, 1), Size(2, 2, 2), Size(1, 3, 1), Size(3, 1, 2)};
    const FitSwitches switches[] = {kDefault, kMid, kOff, kOffSecondOff};
    // Owns the containers for the rest of the run, while the board gets plain pointers. A
    // take-back only makes the grid forget an object and does not remove it from here.
    std::vector<std::unique_ptr<ObjectGridDataContainer>> placed;
    eng::LogCapture quiet; // touches on the separator warn
    // The fixed seed repeats the same game on each run, so the step number in a failure message
    // can be reached again.
    eng::Random rng(11);
    int fits = 0;
    for (int step = 0; step < 3000; ++step) {
        // The upper bound of Range is excluded: 0 to 6 gives the indices 0 to 5.
        const GridIndex touch{rng.Range(0, 6), rng.Range(0, 6)};
        // About one step in five takes back the highest object of the touched column, which frees
        // space so that later touches can still fit. A column without an object gives null and the
        // step passes with no change.
        if (rng.Range(0, 5) == 0) {
            if (ObjectGridDataContainer* top = b.grid.HighestObject(touch)) b.grid.Forget(top);
            continue;
        }
        // The 8 here and the 4 below are the lengths of sizes and switches. Change them together
        // with the arrays, or entries are skipped or read past the end.
        const ObjectData size = sizes[rng.Range(0, 8)];
        InputRules rules(b.grid, size, b.grid.at(touch.row, touch.column, 0).localGridPosition, touch,
                         switches[rng.Range(0, 4)]);
        std::optional<InputIndexData> data;
        GridIndex index;
        if (!rules.TryGetInput(data, index)) continue;
        // Counts accepted placements, so that the end of the test can tell a real game from one in
        // which everything was refused.
        ++fits;
        auto o = std::make_unique<ObjectGridDataContainer>();
        o->ObjectData = size;
        o->widthCoordinates = data->xIndexList;
        o->lengthCoordinates = data->yIndexList;
        // The footprint carries only its lowest floor. With z = 1 and Height = 2 the object takes
        // floors 1 and 2.
        for (int f = data->z; f < data->z + size.Height; ++f)
            o->heightCoordinates.push_back(f);
        for (int r : o->widthCoordinates)
            for (int c : o->lengthCoordinates)
                for (int f : o->heightCoordinates) {
                    // Comes before the cell is read, because at() with an index outside the box
                    // would make the next check meaningless.
                    ASSERT_TRUE(b.grid.InRange(r, c, f)) << "step " << step;
                    ASSERT_FALSE(b.grid.at(r, c, f).isFilled) << "step " << step << " cell " << r << c << f;
                    // Marked during the walk, so a row or column listed twice in the footprint
                    // also fails, on its second visit. The cells are marked before Record is
                    // called.
                    b.grid.at(r, c, f).isFilled = true;
                }
        ASSERT_TRUE(b.grid.Record(o.get())) << "step " << step;
        placed.push_back(std::move(o));
        // Recounted from scratch rather than tracked, as an independent check of the grid's own
        // counter. It counts cells that refer to an object, so the four separator cells, which are
        // filled without one, stay out. Take-back steps skip this check, and a wrong count left by
        // Forget shows at the next placement.
        int covered = 0;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c)
                for (int f = 0; f < 4; ++f)
                    covered += b.grid.at(r, c, f).ObjectGrid.get() ? 1 : 0;
        ASSERT_EQ(b.grid.FilledGridCount(), covered);
        ASSERT_LE(b.grid.FilledGridCount(), b.grid.GridCount());
    }
    // Without this the test would pass even if the rules refused every touch, since the checks in
    // the loop run only after a fit.
    EXPECT_GT(fits, 100);
}

// ---- the cell under a point ----

struct IndexCase {
    const char* name;
    // x runs along the columns and z along the rows, the reverse of the row-first order in
    // GridIndex.
    float x, z; // local point
    // Cells the gesture went through before, oldest first; the expected results depend on the last
    // one.
    std::vector<GridIndex> passed;
    FitSwitches switches;
    GridIndex expected;
};
void PrintTo(const IndexCase& c, std::ostream* os) {
    *os << c.name;
}

class GridIndexTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(GridIndexTest, PointToCell) {
    // 4 x 4 cells of pitch 1: cell (r, c) sits at x = c - 1.5, z = r - 1.5.
    const CellGrid grid(4, 4, 1);
    const IndexCase& c = GetParam();
    // The height of 0.3 is the same for all cases and has no part in the expected cell.
    EXPECT_EQ(GetGridIndexes(grid, {c.x, 0.3f, c.z}, c.passed, c.switches), c.expected);
}

// The straight-line help needs the second input off, so the default switches never show it.
constexpr FitSwitches kHelp{.secondInput = false};
// The last entry, (2, 1), is the cell that the help lines up with.
const std::vector<GridIndex> kPassed{{0, 0}, {2, 1}};

// The column is x + 1.5 and the row z + 1.5, rounded and then clamped to 0..3. A half goes to the
// even neighbour: x = 0 gives 1.5 and column 2, and x = 1 gives 2.5 and column 2 as well, where
// rounding halves up would give 3. A z of 0.4 gives 1.9 and row 2.
INSTANTIATE_TEST_SUITE_P(
    Rounding, GridIndexTest,
    ::testing::Values(IndexCase{"first cell centre", -1.5f, -1.5f, {}, kDefault, {0, 0}},
                      IndexCase{"half to even: 0.5 gives 0", -1.0f, -1.0f, {}, kDefault, {0, 0}},
                      IndexCase{"half to even: 1.5 gives 2", 0.0f, 0.0f, {}, kDefault, {2, 2}},
                      IndexCase{"half to even: 2.5 gives 2", 1.0f, 1.0f, {}, kDefault, {2, 2}},
                      IndexCase{"whole values and nearest", -0.5f, 0.4f, {}, kDefault, {2, 1}},
                      IndexCase{"before the first cell clamps to 0", -10.0f, -10.0f, {}, kDefault, {0, 0}},
                      IndexCase{"past the last cell clamps to the last", 10.0f, 10.0f, {}, kDefault, {3, 3}},
                      IndexCase{
                          "help off by default (second input on)", 1.5f, 1.5f, kPassed, kDefault, {3, 3}}));

// The help keeps a gesture in one row or column, by comparing the new cell with the last passed
// one. From (2, 1) to (3, 3) the columns differ by 2 and the rows by 1, so row 2 is kept and the
// result is (2, 3). For (3, 2) both differ by 1, and the tie keeps column 1, giving (3, 1). The
// passed cell (9, 5) has to be clamped to (3, 3) first; kept as it is, its column 5 would lie
// outside the grid.
INSTANTIATE_TEST_SUITE_P(
    StraightLineHelp, GridIndexTest,
    ::testing::Values(
        IndexCase{"further along the columns keeps the last row", 1.5f, 1.5f, kPassed, kHelp, {2, 3}},
        IndexCase{"a tie keeps the last column", 0.5f, 1.5f, kPassed, kHelp, {3, 1}},
        IndexCase{"further along the rows keeps the last column", -0.5f, -1.5f, kPassed, kHelp, {0, 1}},
        IndexCase{"no help without a passed cell", 1.5f, 1.5f, {}, kHelp, {3, 3}},
        IndexCase{"no help when unavailable",
                  1.5f,
                  1.5f,
                  kPassed,
                  FitSwitches{.secondInput = false, .isHelpAvalible = false},
                  {3, 3}},
        IndexCase{"a passed cell of a larger grid is clamped", -1.5f, -1.5f, {{9, 5}}, kHelp, {0, 3}}));

// Dividing by a pitch of 0 would give NaN for a coordinate of 0 and infinity for others, and
// converting those to int is undefined. The expected cells are therefore the first one for 0 and
// -1 and the last one, (2, 3), for 1. A default-built grid must answer (0, 0) rather than a
// negative index.
TEST(GridIndexTest, ZeroPitchStaysInsideTheGrid) {
    const CellGrid grid(3, 4, 1, CellLayout{0.0f});
    EXPECT_EQ(GetGridIndexes(grid, {0, 0, 0}, {}), (GridIndex{0, 0}));
    EXPECT_EQ(GetGridIndexes(grid, {1, 0, 1}, {}), (GridIndex{2, 3}));
    EXPECT_EQ(GetGridIndexes(grid, {-1, 0, -1}, {}), (GridIndex{0, 0}));
    EXPECT_EQ(GetGridIndexes(CellGrid(), {1, 0, 1}, {}), (GridIndex{0, 0}));
}

} // namespace
