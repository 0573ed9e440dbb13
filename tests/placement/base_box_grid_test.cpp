/*
 * Exercises a box's grid the way a level does: it is built, the level is loaded so that the cells
 * are laid out, and then objects are recorded or game events sent. Results are read from the grid,
 * from collected events and from fakes standing in for other systems. Collectors have to be
 * attached before the step whose events they count. Tests that loop over cases share one engine,
 * so a box that should not answer the next case's events is destroyed at the end of its pass.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "boxes/box_fixture.h"
#include "game/config/remote_configuration_system.h"
#include "platform/tween/tween.h"
#include "seam_fakes.h"

using namespace box_test;
using game::BaseBoxGrid;
using game::BoxType;
using game::GridIndex;
using game::ObjectGridDataContainer;

namespace {

// On failure only the first vector is printed, so pass the measured value first.
void ExpectNear(const eng::Vec3& a, const eng::Vec3& b) {
    EXPECT_TRUE(eng::Approximately(a, b, 1e-4f)) << a.x << ", " << a.y << ", " << a.z;
}

class BaseBoxGridTest : public BoxTest {
protected:
    // An object standing in the box on the cells named, marked filled as the placement does.
    ObjectGridDataContainer* Place(const Box& b, std::vector<int> rows, std::vector<int> columns,
                                   std::vector<int> floors) {
        // This only prepares the object and sets the cells' filled flags. The grid does not know
        // the object until the test calls OnSpawnObject, so the counts stay as they were until
        // then. Going through Find skips cells outside the grid.
        auto* o =
            engine().CreateGameObject("object", b.root->transform())->AddComponent<ObjectGridDataContainer>();
        o->ObjectData.Width = int(rows.size());
        o->ObjectData.Length = int(columns.size());
        o->ObjectData.Height = int(floors.size());
        o->widthCoordinates = std::move(rows);
        o->lengthCoordinates = std::move(columns);
        o->heightCoordinates = std::move(floors);
        for (int r : o->widthCoordinates)
            for (int c : o->lengthCoordinates)
                for (int f : o->heightCoordinates)
                    if (auto* cell = b.grid->grids().Find(r, c, f)) cell->isFilled = true;
        return o;
    }

    // Counts from the cells themselves, independently of the running total in FilledGridCount, so
    // that the two can be checked against each other.
    static int CoveredCells(const BaseBoxGrid& g) {
        int n = 0;
        const game::CellGrid& cells = g.grids();
        for (int r = 0; r < cells.rows(); ++r)
            for (int c = 0; c < cells.columns(); ++c)
                for (int f = 0; f < cells.floors(); ++f)
                    n += cells.ObjectAt(r, c, f) != nullptr;
        return n;
    }
};

TEST_F(BaseBoxGridTest, CellsSitAtTheirPitchAroundTheOffsetsAndFloorsHalfApart) {
    Box b = MakeBox({.rows = 3, .columns = 4, .floors = 2, .gridSize = 0.3f, .rootPosition = {10, 1, -2}});
    LoadLevel();
    const game::CellGrid& cells = b.grid->grids();
    ASSERT_EQ(cells.Volume(), 24);
    EXPECT_EQ(b.grid->GridCount(), 24);
    EXPECT_EQ(b.grid->FilledGridCount(), 0);
    // Four columns at 0.3 span 0.9, so x starts at -0.45; three rows span 0.6, so z starts at
    // -0.3. The far cell adds three columns, two rows and one floor of 0.5.
    ExpectNear(cells.at(0, 0, 0).localGridPosition, {-0.45f, 0, -0.3f});
    ExpectNear(cells.at(2, 3, 1).localGridPosition, {0.45f, 0.5f, 0.3f});
    // The root position is added to the local one: 10 + 0.45, 1 + 0.5 and -2 + 0.3.
    ExpectNear(b.grid->CellWorldPosition(2, 3, 1), {10.45f, 1.5f, -1.7f});

    // Offsets move the centre of the columns (x), floor 0 (y) and the rows (z).
    Box shifted = MakeBox({.rows = 3, .columns = 4, .floors = 2, .gridSize = 0.3f});
    shifted.grid->sideOffset = 1;
    shifted.grid->yOffset = 0.2f;
    shifted.grid->zOffset = -1;
    // The offsets are read when the cells are built, so the grid is built again after they change.
    // The first cell moves to -0.45 + 1 = 0.55 and -0.3 - 1 = -1.3.
    shifted.grid->InitGrid();
    ExpectNear(shifted.grid->grids().at(0, 0, 0).localGridPosition, {0.55f, 0.2f, -1.3f});
}

TEST_F(BaseBoxGridTest, GridCountLeavesOutTheSeparatorsCells) {
    struct Case {
        const char* name;
        int separatorVolume; // -1: no separator
        bool haveSeparator;
        int gridCount;
    };
    const Case cases[] = {
        {"no separator", -1, false, 24},
        {"separator of 2 cells", 2, true, 22},
        {"separator object on a box without one", 2, false, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box b = MakeBox({.rows = 3, .columns = 4, .floors = 2, .separatorVolume = c.separatorVolume});
        // The separator flag is passed before the level loads, because the count announced on load
        // already leaves the separator out. Volume and flag must both be there: 24 - 2 = 22, while
        // a volume without the flag leaves 24.
        b.controller->Initialize(game::LockState::None, false, c.haveSeparator, "1*2", false,
                                 game::GameLevelType::STANDARD);
        auto counts = Collect<game::GridCountEvent>();
        LoadLevel();
        EXPECT_EQ(b.grid->GridCount(), c.gridCount);
        // The controller announces the same count.
        ASSERT_EQ(counts->size(), 1u);
        EXPECT_EQ(counts->front().GridCount, c.gridCount);
        EXPECT_EQ(counts->front().BaseBoxGrid, b.grid);
        // A box left alive would answer the next pass's level load as well and spoil the count of
        // one event.
        engine().DestroyImmediate(b.root);
    }
}

TEST_F(BaseBoxGridTest, LevelLoadAnnouncesTheCellsByBoxKindAndLevelKind) {
    struct Case {
        BoxType type;
        bool bonus;
        int setReady;    // GridSetReadyEvent from the grid
        int countEvents; // GridCountEvent from the grid and its controller
        int cells;
    };
    const Case cases[] = {
        {BoxType::Big, false, 1, 1, 8},    // the controller answers the ready grid
        {BoxType::Egg, false, 1, 1, 8},    // an egg box announces itself; its controller does not repeat it
        {BoxType::Bottle, false, 1, 1, 0}, // no cells
        {BoxType::Big, true, 0, 1, 8},     // a bonus level (last: it stays): the grid alone
    };
    for (const Case& c : cases) {
        // One number names the case: the tens are the box type, the last digit is the bonus flag.
        SCOPED_TRACE(int(c.type) * 10 + c.bonus);
        if (c.bonus) UseBonusLevel();
        // 2 x 2 x 2 gives the 8 cells expected, except for the bottle, which has none and still
        // announces a count of 0.
        Box b = MakeBox({.rows = 2, .columns = 2, .floors = 2, .type = c.type});
        auto ready = Collect<game::GridSetReadyEvent>();
        auto counts = Collect<game::GridCountEvent>();
        LoadLevel();
        EXPECT_EQ(int(ready->size()), c.setReady);
        EXPECT_EQ(int(counts->size()), c.countEvents);
        for (const auto& e : *counts)
            EXPECT_EQ(e.GridCount, c.cells);
        EXPECT_EQ(b.grid->grids().Volume(), c.cells);
        engine().DestroyImmediate(b.root);
    }
}

TEST_F(BaseBoxGridTest, RecordAndForgetKeepTheFilledCountEqualToTheCellsCovered) {
    Box b = MakeBox({.rows = 2, .columns = 4, .floors = 2});
    LoadLevel();
    auto filled = Collect<game::FilledGridCountEvent>();
    auto* wide = Place(b, {0}, {0, 1}, {0});
    auto* tall = Place(b, {1}, {2}, {0, 1});

    // Each object covers two cells, wide over two columns and tall over two floors, so the total
    // is 4 after two events.
    b.grid->OnSpawnObject(wide);
    b.grid->OnSpawnObject(tall);
    EXPECT_EQ(b.grid->FilledGridCount(), 4);
    EXPECT_EQ(CoveredCells(*b.grid), 4);
    ASSERT_EQ(filled->size(), 2u);
    EXPECT_EQ(filled->back().BaseBoxGrid, b.grid);
    EXPECT_EQ(b.grid->grids().ObjectAt(0, 1, 0), wide);
    // The tall object's column is listed once per floor.
    EXPECT_EQ(b.grid->GetFilledGrids(), (std::vector<GridIndex>{{0, 0}, {0, 1}, {1, 2}, {1, 2}}));

    // A record that would cover another object's cell changes nothing and tells nothing.
    auto* overlapping = Place(b, {0}, {1, 2}, {0});
    // Place has already flagged (0, 2) as filled, yet the count stays at 4: the total follows
    // recorded objects, not the flags. The clash is at (0, 1), which belongs to wide.
    b.grid->OnSpawnObject(overlapping);
    EXPECT_EQ(b.grid->FilledGridCount(), 4);
    EXPECT_EQ(filled->size(), 2u);

    // Set by hand to show that taking an object back also clears a pending target on its cells,
    // not just the fill.
    b.grid->grids().at(0, 0, 0).isGridTargetted = true;
    b.grid->OnDespawnObject(wide);
    EXPECT_EQ(b.grid->FilledGridCount(), 2);
    EXPECT_EQ(CoveredCells(*b.grid), 2);
    EXPECT_EQ(filled->size(), 3u);
    const game::GridClass& freed = b.grid->grids().at(0, 0, 0);
    EXPECT_FALSE(freed.isFilled);
    EXPECT_FALSE(freed.isGridTargetted);
    EXPECT_EQ(freed.ObjectGrid.get(), nullptr);
    ASSERT_EQ(b.grid->placedObjects().size(), 1u);
    EXPECT_EQ(b.grid->placedObjects()[0].get(), tall);

    // Forgetting it again is no change: no count below the cells covered, no event.
    b.grid->OnDespawnObject(wide);
    EXPECT_EQ(b.grid->FilledGridCount(), 2);
    EXPECT_EQ(filled->size(), 3u);
}

TEST_F(BaseBoxGridTest, TakeBackModeWobblesTheObjectsOfTheNamedBoxUntilAPick) {
    Box a = MakeBox();
    Box other = MakeBox();
    LoadLevel();
    auto* kept = Place(a, {0}, {0}, {0});
    auto* takenBack = Place(a, {1}, {1}, {0});
    auto* elsewhere = Place(other, {0}, {0}, {0});
    a.grid->OnSpawnObject(kept);
    a.grid->OnSpawnObject(takenBack);
    other.grid->OnSpawnObject(elsewhere);
    // Taken back before the toggle, so the object still exists under the box but is no longer in
    // its records; the wobble goes by the records.
    a.grid->OnDespawnObject(takenBack);
    // Differs from the object's current scale, so the check after the pick proves that the
    // recorded scale is written back.
    kept->originalScale = {2, 2, 2};

    game::EventManager::Send(game::ToggleSpawnEvent::Create(a.grid, true));
    EXPECT_TRUE(a.grid->isShaking);
    EXPECT_FALSE(other.grid->isShaking);
    EXPECT_TRUE(eng::tween::IsTweening(kept));
    EXPECT_FALSE(eng::tween::IsTweening(takenBack)); // no longer one of the box's objects
    EXPECT_FALSE(eng::tween::IsTweening(elsewhere));
    engine().RunFrames(3, 0.02f);
    EXPECT_GT(eng::Quat::Angle(kept->transform()->localRotation(), eng::Quat::Identity()), 0.1f);

    // A pick stops every box's wobble: back to the rest pose and the recorded scale.
    auto* picked = engine().CreateGameObject("picked")->AddComponent<ObjectGridDataContainer>();
    // The picked object was never placed in either box, so the wobble stops for any pick and not
    // just for one from the shaking box.
    game::EventManager::Send(
        game::ObjectPickEvent::Create(nullptr, picked, nullptr, std::vector<game::SpawnMeshData>{}, 3));
    EXPECT_FALSE(a.grid->isShaking);
    ExpectNear(kept->transform()->localScale(), {2, 2, 2});
    // The scale is right at once, while the rotation is checked only after ten more frames, 0.2 s,
    // by which time no tween may be left.
    engine().RunFrames(10, 0.02f);
    EXPECT_LT(eng::Quat::Angle(kept->transform()->localRotation(), eng::Quat::Identity()), 1e-3f);
    EXPECT_FALSE(eng::tween::IsTweening(kept));
}

TEST_F(BaseBoxGridTest, InABonusLevelTheUndoToggleWobblesEveryBox) {
    UseBonusLevel();
    Box a = MakeBox();
    Box other = MakeBox();
    LoadLevel();
    auto* elsewhere = Place(other, {0}, {0}, {0});
    other.grid->OnSpawnObject(elsewhere);
    // The event names box a, but in a bonus level the name does not narrow the effect, so the
    // other box wobbles too.
    game::EventManager::Send(game::ToggleSpawnEvent::Create(a.grid, true));
    EXPECT_TRUE(other.grid->isShaking);
    EXPECT_TRUE(eng::tween::IsTweening(elsewhere));
    // A control reset ends the wobble as a pick does, here without naming a box.
    game::EventManager::Send(game::BoxControlResetEvent::Create(nullptr));
    EXPECT_FALSE(other.grid->isShaking);
}

TEST_F(BaseBoxGridTest, ASplitBoxPassesTheUndoToggleToItsSubBoxes) {
    Box split = MakeBox({.type = BoxType::SplitMidBox});
    Box left = MakeBox();
    Box right = MakeBox();
    // The split box is linked to its parts by hand; MakeBox builds the three as separate boxes.
    split.grid->childBaseBoxGrids = {left.grid, right.grid};
    LoadLevel();
    EXPECT_FALSE(split.grid->IsChildGridsHasObject());
    auto* inLeft = Place(left, {0}, {0}, {0});
    left.grid->OnSpawnObject(inLeft);
    // The split box holds no record of its own here; the answer comes from what its sub-boxes have
    // recorded.
    EXPECT_TRUE(split.grid->IsChildGridsHasObject());
    EXPECT_TRUE(split.grid->IsChildGridsContainsThisBaseBoxGrid(right.grid));
    EXPECT_FALSE(split.grid->IsChildGridsContainsThisBaseBoxGrid(split.grid));

    game::EventManager::Send(game::ToggleSpawnEvent::Create(split.grid, true));
    EXPECT_TRUE(left.grid->isShaking);
    EXPECT_TRUE(right.grid->isShaking);
    // The split box hands the toggle on and does not shake itself, so code that looks for a
    // shaking box has to ask the sub-boxes.
    EXPECT_FALSE(split.grid->isShaking);
    EXPECT_TRUE(eng::tween::IsTweening(inLeft));
    game::EventManager::Send(game::ToggleSpawnEvent::Create(split.grid, false));
    EXPECT_FALSE(left.grid->isShaking);
}

TEST_F(BaseBoxGridTest, InputCollidersFollowTheRemoteSwitchesOutsideBonusLevels) {
    struct Case {
        bool easyInput, secondInput, frontDetection, bonus;
        bool active;
    };
    // Either input switch alone turns the colliders on, and front detection turns them off even
    // when both are set. The bonus case comes last because the bonus level stays in force for the
    // rest of the test.
    const Case cases[] = {
        {true, false, false, false, true},   {false, true, false, false, true},
        {false, false, false, false, false}, {true, true, true, false, false},
        {false, false, false, true, true}, // a bonus level keeps the template's state
    };
    auto* remote = game::Tovan::GetSystem<game::RemoteConfigurationSystem>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.easyInput << c.secondInput << c.frontDetection << c.bonus);
        if (c.bonus) UseBonusLevel();
        remote->EasyInput = c.easyInput;
        remote->NewInput = c.secondInput;
        SetRemote("box_front_input_detect_active", c.frontDetection);
        Box b = MakeBox();
        eng::GameObject* colliders = engine().CreateGameObject("colliders", b.root->transform());
        b.grid->inputColliders = colliders;
        // The colliders are assigned after the box was built, so the grid is switched off and on
        // to make it apply the switches to them.
        b.grid->SetEnabled(false);
        b.grid->SetEnabled(true);
        EXPECT_EQ(colliders->activeSelf(), c.active);
        engine().DestroyImmediate(b.root);
    }
}

TEST_F(BaseBoxGridTest, TheWeightChallengeAndTheRankHearPlacedAndTakenBackObjects) {
    SetRemote("is_weight_challenge_enable", true);
    SetRemote("ranking_system", true);
    level->gameLevelType = game::GameLevelType::CHALLENGE;
    struct Case {
        bool challengeBox;
        int highestLevel;
        std::vector<float> weights, ranks;
    };
    // The two reports have separate conditions: weight depends on the box's level type, rank on
    // the highest level reached, with 3 high enough and 2 not. Weight is reported both ways, +1.5
    // and then -1.5, while the rank hears only the take-back, as -2 for this two-cell object.
    const Case cases[] = {
        {true, 3, {1.5f, -1.5f}, {-2}},
        {false, 3, {}, {-2}},
        {true, 2, {1.5f, -1.5f}, {}}, // below the rank's first level
    };
    std::vector<float> weights, ranks;
    tidyup_test::Provide<tidyup_test::FakeWeightChallenge>().weight = [&](float kg) {
        weights.push_back(kg);
    };
    tidyup_test::Provide<tidyup_test::FakeRanking>().points = [&](float points, ObjectGridDataContainer*) {
        ranks.push_back(points);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.challengeBox << " " << c.highestLevel);
        // The fakes append to vectors shared by all cases, so these are emptied before each pass.
        weights.clear();
        ranks.clear();
        Levels()->highestLevelNumber = c.highestLevel;
        Box b = MakeBox();
        b.controller->boxLevelType =
            c.challengeBox ? game::GameLevelType::CHALLENGE : game::GameLevelType::STANDARD;
        LoadLevel();
        auto* o = Place(b, {0}, {0, 1}, {0});
        // Has to be set before OnSpawnObject, which reports the weight as it records the object.
        o->weightAmountValue = 1.5f;
        b.grid->OnSpawnObject(o);
        b.grid->OnDespawnObject(o);
        EXPECT_EQ(weights, c.weights);
        EXPECT_EQ(ranks, c.ranks);
        engine().DestroyImmediate(b.root);
    }
}

TEST_F(BaseBoxGridTest, CompletionEmojiFollowTheBoxKindTheLevelKindAndTheInterval) {
    struct Case {
        const char* name;
        BoxType type;
        bool challenge;
        bool preFilled;
        int gestureEmoji; // two rows completed in one gesture
        int fullEmoji;    // then, after the interval, the last cell filled
    };
    // Each case expects at most one emoji per step. The pre-filled box still answers the gesture
    // but shows nothing when it becomes full, so the two steps are decided separately.
    const Case cases[] = {
        {"plain box", BoxType::Big, false, false, 1, 1},
        {"egg box", BoxType::Egg, false, false, 0, 0},
        {"single-egg box", BoxType::SingleEgg, false, false, 0, 0},
        {"weight-challenge level", BoxType::Big, true, false, 0, 0},
        {"pre-filled box", BoxType::Big, false, true, 1, 0},
    };
    engine().RunSeconds(1, 0.1f); // game time past the first interval
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level->gameLevelType = c.challenge ? game::GameLevelType::CHALLENGE : game::GameLevelType::STANDARD;
        int emoji = 0;
        // The lambda refers to this pass's own counter, so the hook is set again in every pass.
        tidyup_test::Provide<tidyup_test::FakeCompletionEmoji>().show = [&emoji](const eng::Vec3&) {
            ++emoji;
        };
        Box b = MakeBox({.rows = 2, .columns = 2, .floors = 1, .type = c.type});
        b.controller->isFilledBox = c.preFilled;
        LoadLevel();
        // Targeting all four cells completes both rows and both columns at once, yet one event
        // shows a single emoji.
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 2; ++col)
                b.grid->grids().at(r, col, 0).isGridTargetted = true;
        game::EventManager::Send(game::GridTargettedEvent::Create(b.grid));
        EXPECT_EQ(emoji, c.gestureEmoji);
        if (c.challenge) {
            EXPECT_GT(b.grid->lastFeedbackTime, 0.9f); // the pause starts all the same
        }

        // Waits out the pause begun by the gesture; without it the full box would fall inside the
        // interval and show nothing.
        engine().RunSeconds(0.6, 0.1f);
        // A single 2 x 2 object fills the whole box, so this one record takes it from empty to
        // full.
        b.grid->OnSpawnObject(Place(b, {0, 1}, {0, 1}, {0}));
        EXPECT_EQ(emoji - c.gestureEmoji, c.fullEmoji);
        engine().DestroyImmediate(b.root);
    }
}

TEST_F(BaseBoxGridTest, TheCellUnderAWorldPointIsRoundedClampedAndHelpedAlongTheLine) {
    Box b = MakeBox({.rows = 5, .columns = 5, .floors = 1, .gridSize = 1, .rootPosition = {10, 0, 20}});
    LoadLevel();
    // Cell (0, 0) is at local (-2, 0, -2): rows along z, columns along x.
    auto world = [](float row, float column) { return eng::Vec3{column - 2 + 10, 0, row - 2 + 20}; };
    struct Case {
        float row, column;
        std::vector<GridIndex> passed;
        bool help;
        GridIndex expected;
    };
    // Without help each axis is rounded and clamped by itself: 1.5 and 2.5 both give 2, 0.5 gives
    // 0, 3.5 gives 4, and (-3, 9) ends at (0, 4). With help the axis that moved least from the
    // passed cell is held: from (2, 1) to (3, 3) is one row and two columns, so row 2 stays. From
    // (2, 1) to (3, 2) is one each, and column 1 stays.
    const Case cases[] = {
        {1.5f, 2.5f, {}, false, {2, 2}},                             // halves to the even neighbour
        {0.5f, 3.5f, {}, false, {0, 4}}, {-3, 9, {}, false, {0, 4}}, // clamped to the edge
        {3, 3, {{2, 1}}, true, {2, 3}},  // moved further along the row: keep its row
        {3, 2, {{2, 1}}, true, {3, 1}},  // a tie keeps the column
        {3, 3, {{2, 1}}, false, {3, 3}}, // without the help: the finger's cell
    };
    auto* remote = game::Tovan::GetSystem<game::RemoteConfigurationSystem>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << ", " << c.column << (c.help ? " helped" : ""));
        remote->InputHelp = true;
        remote->NewInput = !c.help; // the help works only without the second input
        EXPECT_EQ(b.grid->GetGridIndexes(world(c.row, c.column), c.passed), c.expected);
    }

    // The point is taken into the box's own axes.
    b.root->transform()->SetEulerAngles({0, 90, 0});
    // After a quarter turn the world axes no longer match rows and columns, so this holds only if
    // the point is first brought into local space.
    EXPECT_EQ(b.grid->GetGridIndexes(b.grid->CellWorldPosition(3, 1, 0), {}), (GridIndex{3, 1}));
    // The added height of 0.3 must not matter, as only the row and the column are looked up.
    EXPECT_EQ(b.grid->GetGridIndexes(b.grid->CellWorldPosition(0, 4, 0) + eng::Vec3{0, 0.3f, 0}, {}),
              (GridIndex{0, 4}));
}

TEST_F(BaseBoxGridTest, CornerHintsStayInsideTheGrid) {
    struct Case {
        int rows, columns;
        size_t blocks;
    };
    // Blocks of 2 x 2 along the last two rows, from the last column down in steps of two.
    const Case cases[] = {{2, 4, 2}, {3, 3, 1}, {1, 4, 0}, {2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
        Box b = MakeBox({.rows = c.rows, .columns = c.columns, .floors = 1, .gridSize = 1});
        LoadLevel();
        std::vector<eng::Vec3> corners = b.grid->GetCornerAvailablePositons();
        EXPECT_EQ(corners.size(), c.blocks);
        if (!corners.empty()) {
            const auto& cells = b.grid->grids();
            // The middle of a 2 x 2 block is the midpoint of two cells on its diagonal.
            const eng::Vec3 expected = (cells.at(c.rows - 1, c.columns - 1, 0).localGridPosition +
                                        cells.at(c.rows - 2, c.columns - 2, 0).localGridPosition) *
                                       0.5f;
            ExpectNear(corners[0], expected);
        }
        ExpectNear(b.grid->TopLeftPosition(), b.grid->CellWorldPosition(c.rows - 1, c.columns - 1, 0));
        // This corner is column 1 of the last row, or column 0 when the box has a single column,
        // so the 2 x 1 box stays in range.
        ExpectNear(b.grid->BottomLeftPosition(),
                   b.grid->CellWorldPosition(c.rows - 1, std::min(1, c.columns - 1), 0));
        engine().DestroyImmediate(b.root);
    }
}

} // namespace
