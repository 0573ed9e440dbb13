/*
 * Drives box controllers through taps, level loads, found keys, timed outcomes and resets, and
 * judges them mainly by the events and hook calls that come out. A test builds a box with MakeBox,
 * sets the public fields it cares about, usually calls Initialize, and then sends the event under
 * test. Results come back through `events`, an ordered list of short names, or through a Collect
 * list that keeps the event objects. Table-driven tests run their cases in one engine with one
 * recorder, so each case destroys its box before the next is built, and lists shared by the cases
 * are cleared, measured from a starting size or read from the back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "boxes/box_fixture.h"
#include "game/framework/constants.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"
#include "seam_fakes.h"

using namespace box_test;
using game::BoxType;
using game::GameLevelType;
using game::GridIndex;
using game::LevelType;
using game::LockState;
using Events = std::vector<std::string>;

namespace {

// A failure is reported at the line inside this helper, so table tests rely on SCOPED_TRACE to
// tell which case it was. The message prints the actual vector `a` only.
void ExpectNear(const eng::Vec3& a, const eng::Vec3& b) {
    EXPECT_TRUE(eng::Approximately(a, b, 1e-4f)) << a.x << ", " << a.y << ", " << a.z;
}

class BoxControllerTest : public BoxTest {
protected:
    // The flag lives outside the fixture and outlasts a test. It is cleared on both sides because
    // the key test leaves it true, and a later test must not start with a key already given to a
    // box.
    BoxControllerTest() { game::Constants::isKeyHasBox() = false; }
    ~BoxControllerTest() override { game::Constants::isKeyHasBox() = false; }
};

// One table covers opening and each way a tap is held back. A case runs as Initialize, level load,
// `taps` taps, the video's outcome, and perhaps one more tap; only names recorded after the level
// load are compared.
TEST_F(BoxControllerTest, ATapOpensThePlainBoxAndEndsEveryRefusalWithItsEvent) {
    enum class Video { None, Pending, Succeeds, Fails };
    struct Case {
        const char* name;
        LockState lock;
        BoxType type;
        bool visuals;
        int iceStates; // 0: no ice
        int taps;
        Video video;
        // Shows whether a failed video leaves the box ready to ask again: the expected list then
        // holds a second VideoRequest.
        bool tapAfterVideo;
        Events expected;
        bool leftOutOfTotal; // GridCountEvent.IsRewarded
        // True when Initialize must log exactly one error. Both such cases have a lock but no lock
        // visuals, and the box then opens like a plain one.
        bool error;
    };
    // The ice case has 2 states and 3 taps: taps one and two each give IceClicked, the second
    // brings the count to 2 and breaks the ice, and the third opens the box. In the pending case
    // two taps yield a single VideoRequest, since a tap during an unanswered request does nothing.
    // A rewarded lock on a Huge box is passed over without an error, unlike a lock that has no
    // visuals.
    const Case cases[] = {
        {"plain",
         LockState::None,
         BoxType::Big,
         false,
         0,
         1,
         Video::None,
         false,
         {"Input", "OpenMove"},
         false,
         false},
        {"key-locked",
         LockState::FindKey,
         BoxType::Big,
         true,
         0,
         1,
         Video::None,
         false,
         {"KeyNotFound", "Toast:Find the key!"},
         false,
         false},
        {"ice not yet broken, then broken",
         LockState::None,
         BoxType::Big,
         false,
         2,
         3,
         Video::None,
         false,
         {"IceClicked", "TutorialHide", "IceClicked", "Input", "OpenMove"},
         false,
         false},
        {"rewarded, request in flight",
         LockState::RwLock,
         BoxType::Big,
         true,
         0,
         2,
         Video::Pending,
         false,
         {"VideoRequest"},
         true,
         false},
        {"rewarded, video watched",
         LockState::RwLock,
         BoxType::Big,
         true,
         0,
         1,
         Video::Succeeds,
         false,
         {"VideoRequest", "Input", "OpenMove"},
         true,
         false},
        {"rewarded, video failed, tapped again",
         LockState::RwLock,
         BoxType::Big,
         true,
         0,
         1,
         Video::Fails,
         true,
         {"VideoRequest", "AdNotReady", "VideoRequest"},
         true,
         false},
        {"rewarded lock on a huge box",
         LockState::RwLock,
         BoxType::Huge,
         true,
         0,
         1,
         Video::None,
         false,
         {"Input", "OpenMove"},
         false,
         false},
        {"rewarded lock without lock visuals",
         LockState::RwLock,
         BoxType::Big,
         false,
         0,
         1,
         Video::None,
         false,
         {"Input", "OpenMove"},
         false,
         true},
        {"key lock without lock visuals",
         LockState::FindKey,
         BoxType::Big,
         false,
         0,
         1,
         Video::None,
         false,
         {"Input", "OpenMove"},
         false,
         true},
    };
    // Handlers are registered once for the whole table; each case only empties the list they write
    // to.
    RecordEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored value would otherwise carry over from an earlier case or run, and the ice
        // case expects the single TutorialHide of a fresh start.
        eng::Preferences::Instance().DeleteKey("isFirstIceBoxLevel");
        Box b = MakeBox({.type = c.type, .lockVisuals = c.visuals, .ice = c.iceStates > 0});
        if (b.ice) b.ice->states = c.iceStates;
        // Starts after the box is built and is read right after Initialize, so only errors logged
        // by Initialize are counted.
        eng::LogCapture log;
        b.controller->Initialize(c.lock, c.iceStates > 0, false, "", false, GameLevelType::STANDARD);
        EXPECT_EQ(log.Count(eng::LogLevel::Error), c.error ? 1 : 0);
        // A new list for every case. Lists of earlier cases stay registered but fill their own
        // vectors, so a size of 1 means one event from this box.
        auto counts = Collect<game::GridCountEvent>();
        LoadLevel();
        ASSERT_EQ(counts->size(), 1u);
        EXPECT_EQ(counts->front().IsRewarded, c.leftOutOfTotal);

        // Drops whatever setup and level load recorded, leaving only what the taps cause.
        events.clear();
        for (int i = 0; i < c.taps; ++i)
            Tap(b);
        // The callback exists only after a VideoRequest, so a case with an outcome needs lock
        // visuals and at least one tap that reaches the request.
        if (c.video == Video::Succeeds) b.lock->success();
        if (c.video == Video::Fails) b.lock->failure();
        if (c.tapAfterVideo) Tap(b);
        EXPECT_EQ(events, c.expected);
        // A box left alive would also hear the next level load and raise that case's
        // GridCountEvent count above 1.
        engine().DestroyImmediate(b.root);
    }
}

// The second box is key-locked on purpose: if it also reacted to the tap, KeyNotFound and a toast
// would show up in the list.
TEST_F(BoxControllerTest, OnlyTheNamedControllerAnswersATap) {
    RecordEvents();
    Box a = MakeBox();
    Box other = MakeBox({.lockVisuals = true});
    a.controller->Initialize(LockState::None, false, false, "", false, GameLevelType::STANDARD);
    other.controller->Initialize(LockState::FindKey, false, false, "", false, GameLevelType::STANDARD);
    Tap(a);
    EXPECT_EQ(events, (Events{"Input", "OpenMove"}));
}

// SetBoxPosition is called directly, without Initialize or a tap, so only the choice of target and
// duration is tested.
TEST_F(BoxControllerTest, TheOpenTargetFollowsTheLevelTypeOrTheBoxsEntryForIt) {
    struct Case {
        const char* name;
        LevelType type;
        GameLevelType kind;
        bool withEntries;
        eng::Vec3 target;
        float duration;
        bool error;
    };
    const eng::Vec3 pos{1, 2, 3};
    // With position (1, 2, 3) and shift (0.5, 0, 1), Fridge1 goes to the position itself and
    // Fridge3 to 1+0.5, 2+0, 3+1 = (1.5, 2, 4). A matching entry replaces both target and
    // duration: (7, 7, 7) in 2 s. If entries exist but none matches, the level type's own target
    // is used and one error is logged. In a CHALLENGE level the entries are ignored without an
    // error, and so is Fridge2's lift: the target stays (1, 2, 3), not (1, 3, 3).
    const Case cases[] = {
        {"Fridge1, no entries", LevelType::Fridge1, GameLevelType::STANDARD, false, {1, 2, 3}, 0.5f, false},
        {"Fridge2 lifts", LevelType::Fridge2, GameLevelType::STANDARD, false, {1, 3, 3}, 0.5f, false},
        {"Fridge3 shifts", LevelType::Fridge3, GameLevelType::STANDARD, false, {1.5f, 2, 4}, 0.5f, false},
        {"Fridge4 moves left",
         LevelType::Fridge4,
         GameLevelType::STANDARD,
         false,
         {-1.5f, 2, 3},
         0.5f,
         false},
        {"MakeUp2", LevelType::MakeUp2, GameLevelType::STANDARD, false, {-1, 2.9f, 2.35f}, 0.5f, false},
        {"the entry of the level type",
         LevelType::Fridge2,
         GameLevelType::STANDARD,
         true,
         {7, 7, 7},
         2,
         false},
        {"no entry for the level type",
         LevelType::Fridge4,
         GameLevelType::STANDARD,
         true,
         {-1.5f, 2, 3},
         0.5f,
         true},
        {"entries in a weight-challenge level",
         LevelType::Fridge2,
         GameLevelType::CHALLENGE,
         true,
         {1, 2, 3},
         0.5f,
         false},
    };
    // Shared by all cases and never cleared, so the checks below read back(), the newest move.
    auto moves = Collect<game::BoxOpenMovementEvent>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This object is also the level system's current level, so changing it here changes what
        // the controller finds there.
        level->levelType = c.type;
        level->gameLevelType = c.kind;
        Box b = MakeBox();
        b.controller->position = pos;
        b.controller->shift = {0.5f, 0, 1};
        b.controller->travelDuration = 0.5f;
        if (c.withEntries) {
            // The only entry is for Fridge2, which makes the Fridge4 case one with entries but no
            // match.
            game::BoxMovementInfoLevelType entry;
            entry.levelType = LevelType::Fridge2;
            entry.position = {7, 7, 7};
            entry.angle = {10, 0, 0};
            entry.travelDuration = 2;
            b.controller->boxMovementInfos = {entry};
        }
        eng::LogCapture log;
        b.controller->SetBoxPosition(b.grid);
        ASSERT_FALSE(moves->empty());
        ExpectNear(moves->back().WorldPosition, c.target);
        EXPECT_FLOAT_EQ(moves->back().Duration, c.duration);
        EXPECT_EQ(moves->back().BoxController, b.controller);
        EXPECT_EQ(log.Count(eng::LogLevel::Error), c.error ? 1 : 0);
        engine().DestroyImmediate(b.root);
    }
}

// A box that moves itself is judged by its pose, a camera box by whether it is the touch layer's
// current grid.
TEST_F(BoxControllerTest, AResetClosesOnlyABoxAwayFromItsRestPose) {
    struct Case {
        const char* name;
        game::BoxZoomType zoom;
        bool current; // the touch layer's current grid
        // `moveBy` is added to the rest position, while `turnTo` sets the local angles outright.
        eng::Vec3 moveBy, turnTo, putBackPosition, putBackRotation;
        bool closes;
    };
    using Z = game::BoxZoomType;
    // Standing at rest plus the put-back offset counts as being at rest. Matching the put-back
    // angles also prevents a close, even with the box 2 units away. A zero put-back rotation is no
    // such match: a box with zero angles that has moved still closes. The two plain moved cases
    // differ only in `current`, which shows that the flag has no say for BoxMovement.
    const Case cases[] = {
        {"at rest", Z::BoxMovement, false, {}, {}, {}, {}, false},
        {"moved to the front", Z::BoxMovement, true, {0, 0, -2}, {}, {}, {}, true},
        {"standing at its put-back offset", Z::BoxMovement, false, {1, 0, 0}, {}, {1, 0, 0}, {}, false},
        {"turned to its put-back angles",
         Z::BoxMovement,
         false,
         {0, 0, -2},
         {0, -30, 0},
         {},
         {0, -30, 0},
         false},
        {"moved without a put-back turn", Z::BoxMovement, false, {0, 0, -2}, {}, {}, {}, true},
        {"camera box that is the current grid", Z::CameraMovement, true, {}, {}, {}, {}, true},
        {"camera box that is not", Z::CameraMovement, false, {}, {}, {}, {}, false},
    };
    auto closes = Collect<game::BoxCloseMovementEvent>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box b = MakeBox({.rootPosition = {0, 1, 0}});
        b.controller->zoomType = c.zoom;
        b.controller->putBackPosition = c.putBackPosition;
        b.controller->putBackRotation = c.putBackRotation;
        engine().RunFrames(1, 0.02f); // records the start pose
        // Must come after the frame above; moved earlier, the displaced pose would be taken as the
        // rest pose and no case would count as away.
        b.root->transform()->SetLocalPosition(eng::Vec3{0, 1, 0} + c.moveBy);
        b.root->transform()->SetLocalEulerAngles(c.turnTo);
        game::BaseBoxGrid* grid = b.grid;
        tidyup_test::Provide<tidyup_test::FakeTouchGrid>().current = [grid, &c]() {
            return c.current ? grid : nullptr;
        };
        // The list spans all cases, so the difference in size tells whether this reset caused a
        // close.
        const size_t before = closes->size();
        game::EventManager::Send(game::BoxControlResetEvent::Create(nullptr));
        ASSERT_EQ(closes->size() - before, c.closes ? 1u : 0u);
        if (c.closes) {
            // The close must lead back to the recorded rest position, not to the displaced one or
            // to the put-back offset.
            ExpectNear(closes->back().LocalPosition, {0, 1, 0});
            EXPECT_EQ(closes->back().BoxController, b.controller);
        }
        engine().DestroyImmediate(b.root);
    }
}

// Blocks are tried column by column and, within a column, row by row, until the basket's count or
// the room runs out.
TEST_F(BoxControllerTest, PreFillTilesFloorZeroWithItsOwnFloorsObjectAndSkipsTakenBlocks) {
    struct Placed {
        GridIndex anchor;
        std::string object;
        int basket;
        // Lets EXPECT_EQ compare whole vectors, which checks the order of the fills as well as
        // their content.
        bool operator==(const Placed&) const = default;
    };
    auto* eggs = engine().CreateGameObject("eggs")->AddComponent<game::ObjectGridDataContainer>();
    // Gives a block of rows r and r+1 in one column, so the anchors in a 4-row box are rows 0 and
    // 2.
    eggs->ObjectData.Width = 2; // two rows, one column
    auto* jar = engine().CreateGameObject("jar")->AddComponent<game::ObjectGridDataContainer>();
    tidyup_test::Provide<tidyup_test::FakeLevelScene>().findObject =
        [&](const std::string& name) -> game::ObjectGridDataContainer* {
        return name == "Eggs" ? eggs : name == "Jar" ? jar : nullptr;
    };
    std::vector<Placed> placed;
    eng::Connection fill = game::GameWide<game::BoxSignals>().onBoxAutoFilled.Connect(
        [&](GridIndex at, game::BaseBoxGrid*, game::ObjectGridDataContainer* object, int basket) {
            // Objects are stored by name so that the table needs no pointers; anything other than
            // `eggs` is written as Jar.
            placed.push_back({at, object == eggs ? "Eggs" : "Jar", basket});
        });

    // Two floors, each with one pre-filled box; the basket of floor i supplies floor i.
    auto floorWith = [](bool filled) {
        game::CreateBox::BoxInfo box("Shelf", false);
        box.isFilledBox = filled;
        return game::CreateBox::Floor({box});
    };
    level->floorList = {game::FloorList{{floorWith(true), floorWith(true)}}};
    level->BasketObjects = {game::BasketData("Eggs", 10, false), game::BasketData("Jar", 2, false)};

    struct Case {
        const char* name;
        int boxIndex;
        std::vector<GridIndex> taken; // floor-0 cells filled before the fill
        std::vector<Placed> expected;
    };
    // The box has 4 rows and 3 columns. Ten eggs are on offer, but 2 anchors in each of 3 columns
    // leave room for 6. With cell (3, 1) taken, the block at (2, 1) would overlap it and is
    // skipped, which leaves 5. The jar's count of 2 ends its fill at (0, 0) and (1, 0) although
    // more cells are free.
    const Case cases[] = {
        {"column blocks, then row blocks, while the count lasts",
         0,
         {},
         {{{0, 0}, "Eggs", 0},
          {{2, 0}, "Eggs", 0},
          {{0, 1}, "Eggs", 0},
          {{2, 1}, "Eggs", 0},
          {{0, 2}, "Eggs", 0},
          {{2, 2}, "Eggs", 0}}},
        {"a taken block is passed over",
         0,
         {{3, 1}},
         {{{0, 0}, "Eggs", 0},
          {{2, 0}, "Eggs", 0},
          {{0, 1}, "Eggs", 0},
          {{0, 2}, "Eggs", 0},
          {{2, 2}, "Eggs", 0}}},
        {"the second floor's box takes the second basket only",
         1,
         {},
         {{{0, 0}, "Jar", 1}, {{1, 0}, "Jar", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placed.clear();
        Box b = MakeBox({.rows = 4, .columns = 3, .floors = 1});
        // The box index runs on across floors: with one box per floor, index 1 is the second
        // floor's box and draws on basket 1.
        b.controller->Initialize(LockState::None, false, false, "", true, GameLevelType::STANDARD,
                                 c.boxIndex);
        LoadLevel();
        // Works because the fill happens in the frames run below, not during the level load; the
        // cells must be marked before those frames.
        for (GridIndex t : c.taken)
            b.grid->grids().at(t.row, t.column, 0).isFilled = true;
        engine().RunSeconds(0.2, 0.02f);
        EXPECT_EQ(placed, c.expected);
        engine().DestroyImmediate(b.root);
    }
}

// Each case breaks a different link of the lookup from box index to floor, from floor to basket,
// and from basket to object. Every break must end in exactly one error and no placement.
TEST_F(BoxControllerTest, APreFillWithoutItsLayoutBasketOrObjectLogsAnErrorAndLeavesTheBoxEmpty) {
    int placed = 0;
    eng::Connection fill = game::GameWide<game::BoxSignals>().onBoxAutoFilled.Connect(
        [&](GridIndex, game::BaseBoxGrid*, game::ObjectGridDataContainer*, int) { ++placed; });
    auto* jar = engine().CreateGameObject("jar")->AddComponent<game::ObjectGridDataContainer>();
    tidyup_test::Provide<tidyup_test::FakeLevelScene>().findObject =
        [&](const std::string& name) -> game::ObjectGridDataContainer* {
        return name == "Jar" ? jar : nullptr;
    };
    game::CreateBox::BoxInfo box("Shelf", false);
    box.isFilledBox = true;
    level->floorList = {game::FloorList{{game::CreateBox::Floor({box}), game::CreateBox::Floor({box})}}};
    level->BasketObjects = {game::BasketData("Unknown", 3, false)};
    struct Case {
        const char* name;
        int boxIndex;
    };
    // Index 0 reaches the basket named Unknown, for which findObject returns null. Index 1 is on
    // the second floor, but there is only one basket. Index 5 lies beyond the two boxes of the
    // layout.
    const Case cases[] = {
        {"no object of that name", 0}, {"no basket for its floor", 1}, {"not in the layout", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box b = MakeBox();
        // Stays open through Initialize, the level load and the fill, so the single error may come
        // from any of them.
        eng::LogCapture log;
        b.controller->Initialize(LockState::None, false, false, "", true, GameLevelType::STANDARD,
                                 c.boxIndex);
        LoadLevel();
        engine().RunSeconds(0.2, 0.02f);
        EXPECT_EQ(placed, 0);
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
        engine().DestroyImmediate(b.root);
    }
}

// Follows one key on its timeline: both boxes are still locked at 0.9 s, one is unlocked by 1.2 s,
// and the key has arrived by 3.4 s.
TEST_F(BoxControllerTest, OneFoundKeyFliesToOneLockedBoxAndUnlocksIt) {
    Box first = MakeBox({.lockVisuals = true, .rootPosition = {0, 0, 0}});
    Box second = MakeBox({.lockVisuals = true, .rootPosition = {5, 0, 0}});
    first.controller->Initialize(LockState::FindKey, false, false, "", false, GameLevelType::STANDARD);
    second.controller->Initialize(LockState::FindKey, false, false, "", false, GameLevelType::STANDARD);
    auto resets = Collect<game::BoxControlResetEvent>();
    eng::GameObject* key = engine().CreateGameObject("key");

    game::EventManager::Send(game::LockedBasketKeyFound::Create(key));
    engine().RunSeconds(0.9, 0.1f);
    EXPECT_TRUE(first.controller->IsLockedBox());
    EXPECT_TRUE(second.controller->IsLockedBox());

    engine().RunSeconds(0.3, 0.1f);
    // Either box may get the key, so the test asks only that the two differ.
    EXPECT_NE(first.controller->IsLockedBox(), second.controller->IsLockedBox());
    EXPECT_TRUE(game::Constants::isKeyHasBox());
    EXPECT_EQ(resets->size(), 1u);
    // Valid only because exactly one box is still locked at this point.
    Box& unlocked = first.controller->IsLockedBox() ? second : first;
    EXPECT_TRUE(key->activeSelf()); // still flying
    // The controller unlocks when the key sets off, whereas the lock visuals hear of it only on
    // arrival.
    EXPECT_EQ(unlocked.lock->keysFound, 0);

    engine().RunSeconds(2.2, 0.1f);
    EXPECT_FALSE(key->activeSelf());
    EXPECT_EQ(unlocked.lock->keysFound, 1);
    EXPECT_EQ(first.lock->keysFound + second.lock->keysFound, 1);
    // The box opens on the next tap.
    RecordEvents();
    Tap(unlocked);
    EXPECT_EQ(events, (Events{"Input", "OpenMove"}));
}

// Lock visuals are needed even though the box starts unlocked: a lost box turns into a rewarded
// one, and its tap must reach a video request.
TEST_F(BoxControllerTest, ATimedBoxBecomesPlainWhenMetAndRewardedWhenLost) {
    struct Case {
        bool lost;
        Events afterTap;
    };
    const Case cases[] = {{false, {"Input", "OpenMove"}}, {true, {"VideoRequest"}}};
    RecordEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lost ? "lost" : "met");
        Box b = MakeBox({.lockVisuals = true, .timedDisplay = true});
        b.controller->Initialize(LockState::None, false, false, "", false, GameLevelType::STANDARD);
        b.controller->SetAsTimedBox();
        EXPECT_TRUE(b.timed->open);
        // Another kind's outcome leaves the box alone.
        game::EventManager::Send(game::TimedContentLostEvent::Create(game::TimedContentType::Basket));
        EXPECT_TRUE(b.controller->IsTimedBox());
        if (c.lost)
            game::EventManager::Send(game::TimedContentLostEvent::Create(game::TimedContentType::Box));
        else
            game::EventManager::Send(
                game::TimedContentDoneSuccessfullyEvent::Create(game::TimedContentType::Box));
        // Both outcomes end the timed state and close the display; they differ only in whether a
        // rewarded lock follows.
        EXPECT_FALSE(b.controller->IsTimedBox());
        EXPECT_FALSE(b.timed->open);
        EXPECT_EQ(b.controller->IsRewardedVideoBox(), c.lost);
        events.clear();
        Tap(b);
        EXPECT_EQ(events, c.afterTap);
        engine().DestroyImmediate(b.root);
    }
}

// Everything expected here happens inside the two Initialize calls: no level load, tap or frame
// follows them.
TEST_F(BoxControllerTest, InAWeightChallengeLevelOnlyTheChallengeBoxStaysAndOpensAtOnce) {
    SetRemote("is_weight_challenge_enable", true);
    level->gameLevelType = GameLevelType::CHALLENGE;
    game::BaseBoxGrid* current = nullptr;
    // Both hooks and the move list must be in place before Initialize, or the calls made there
    // would be missed.
    tidyup_test::Provide<tidyup_test::FakeTouchGrid>().set = [&current](game::BaseBoxGrid* g) {
        current = g;
    };
    game::BoxConroller* handedOver = nullptr;
    tidyup_test::Provide<tidyup_test::FakeWeightChallenge>().boxTaken = [&](game::BoxConroller* box) {
        handedOver = box;
    };
    auto moves = Collect<game::BoxOpenMovementEvent>();

    Box other = MakeBox();
    Box challenge = MakeBox();
    // A non-zero duration makes the zero in the event meaningful: the opening move ignores
    // travelDuration.
    challenge.controller->travelDuration = 3;
    other.controller->Initialize(LockState::None, false, false, "", false, GameLevelType::STANDARD);
    challenge.controller->Initialize(LockState::None, false, false, "", false, GameLevelType::CHALLENGE);

    EXPECT_FALSE(other.root->activeSelf());
    EXPECT_TRUE(challenge.root->activeSelf());
    EXPECT_EQ(current, challenge.grid);
    EXPECT_EQ(handedOver, challenge.controller);
    ASSERT_EQ(moves->size(), 1u);
    EXPECT_EQ(moves->front().BoxController, challenge.controller);
    EXPECT_EQ(moves->front().Duration, 0.0f);
    // With its collider off, the box that is already open can't be picked again.
    EXPECT_FALSE(challenge.controller->pickCollider->enabled());
}

// The first look comes after 3 frames, or 0.06 s, when the root must be off its place; 0.3 s later
// it must be back, so the whole shake has to fit into 0.36 s.
TEST_F(BoxControllerTest, ABlockedBoxShakesAndComesBackToWhereItStood) {
    Box b = MakeBox({.rootPosition = {1, 2, 3}});
    b.controller->BoxShakeEffect();
    engine().RunFrames(3, 0.02f);
    EXPECT_FALSE(eng::Approximately(b.root->transform()->localPosition(), {1, 2, 3}, 1e-4f));
    engine().RunSeconds(0.3, 0.02f);
    ExpectNear(b.root->transform()->localPosition(), {1, 2, 3});
}

} // namespace

namespace {

// The count is compared with the grid's own GridCount() rather than with a fixed number, so the
// test pins down that the two agree for these three types, not what the count is.
TEST_F(BoxControllerTest, EveryBoxAnnouncesItsCellsOnceAtLevelLoad) {
    const BoxType types[] = {BoxType::Big, BoxType::Egg, BoxType::SingleEgg};
    for (BoxType type : types) {
        SCOPED_TRACE(int(type));
        Box b = MakeBox({.rows = 2, .columns = 4, .floors = 1, .type = type});
        b.controller->Initialize(LockState::None, false, false, "", false, GameLevelType::STANDARD);
        auto counts = Collect<game::GridCountEvent>();
        LoadLevel();
        ASSERT_EQ(counts->size(), 1u);
        EXPECT_EQ((*counts)[0].BaseBoxGrid, b.grid);
        EXPECT_EQ((*counts)[0].GridCount, b.grid->GridCount());
        engine().DestroyImmediate(b.root);
    }
}

} // namespace
