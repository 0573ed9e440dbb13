// Room doors: the delayed leaf order, every leaf back to its own angle, the tool box's lid
// hint and automatic box, and the sliding door's bounds and release.
#include <gtest/gtest.h>

#include <cmath>

#include "game/boxes/box_events.h"
#include "game/framework/game_state_events.h"
#include "game/levels/level_events.h"
#include "game/placement/door_rules.h"
#include "game/placement/room_doors.h"
#include "placement/touch_fixture.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"

using namespace placement_test;
using namespace game;

namespace {

// Leaves start together when their heights are close and their angles match in size, whatever the
// sign; a leaf that differs waits 0.25 s. In these cases the door counts as open 0.25 s after the
// last start.
TEST(DoorRules, LevelLeavesWithMatchingAnglesOpenTogetherAndOthersAQuarterSecondLater) {
    struct Case {
        const char* name;
        std::vector<DoorLeafPose> leaves;
        std::vector<float> starts;
        float openAt;
    };
    // In the first case heights 1.0 and 1.05 with angles 90 and -90 pair up at 0, and the leaf at
    // 2.0 starts at 0.25, so the door is open at 0.5. A height gap of 0.11 is already too much,
    // and so is 90 against 45. A lone leaf starts at 0 and is open at 0.25.
    const Case cases[] = {
        {"two level, one higher",
         {{1.0f, {0, 90, 0}}, {1.05f, {0, -90, 0}}, {2.0f, {0, 90, 0}}},
         {0, 0, 0.25f},
         0.5f},
        {"level but other angles", {{1.0f, {0, 90, 0}}, {1.0f, {0, 45, 0}}}, {0, 0.25f}, 0.5f},
        {"just over the height", {{1.0f, {0, 90, 0}}, {1.11f, {0, 90, 0}}}, {0, 0.25f}, 0.5f},
        {"one leaf", {{0, {90, 0, 0}}}, {0}, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DoorSchedule s = DelayedDoorSchedule(c.leaves);
        EXPECT_EQ(s.starts, c.starts);
        EXPECT_FLOAT_EQ(s.openAt, c.openAt);
    }
}

class RoomDoorsTest : public TouchTest {
protected:
    // A cabinet of three leaves at heights 0, 0 and 2 with their own closed angles.
    Door* Cabinet(bool dynamic = false) {
        eng::GameObject* go = engine().CreateGameObject("Cabinet");
        // The object stays inactive until its lists are filled, so the door first becomes active
        // with its leaves and angles in place.
        go->SetActive(false);
        Door* d = go->AddComponent<Door>();
        const eng::Vec3 at[] = {{-1, 0, 0}, {1, 0, 0}, {0, 2, 0}};
        for (int i = 0; i < 3; ++i) {
            eng::GameObject* leaf = engine().CreateGameObject("Leaf" + std::to_string(i), go->transform());
            leaf->transform()->SetLocalPosition(at[i]);
            // The closed angles are 0, 10 and 20 degrees about y, all different, so a leaf sent
            // back to another leaf's angle is noticed.
            leaf->transform()->SetLocalEulerAngles({0, float(i) * 10, 0});
            d->doorTransforms.emplace_back(leaf->transform());
        }
        // Open angles and eases are matched to the leaves by index in the order built here.
        // Opening may reorder the leaves, and each must still reach its own angle.
        d->multiDoorRotations = {{0, 90, 0}, {0, -90, 0}, {-80, 0, 0}};
        d->multiDoorOpenEases = {eng::Ease::OutQuad, eng::Ease::OutQuad, eng::Ease::OutBack};
        d->isMultiDoorDelayedOpen = true;
        d->isDynamicDoor = dynamic;
        go->SetActive(true);
        return d;
    }
    // The hit point matters as much as the door, since it decides which leaf is nearest and opens
    // first.
    void TapDoor(Door* d, eng::Vec3 at) {
        DoorTappedEvent e;
        e.hit.transform = d->transform();
        e.hit.point = at;
        EventManager::Send(e);
    }
    eng::Vec3 Angles(const Door* d, int leaf) const {
        return d->doorTransforms[size_t(leaf)]->localEulerAngles();
    }
    // Angles compared round the circle (270 is -90).
    static void ExpectNear(eng::Vec3 a, eng::Vec3 b) {
        // The remainder brings a difference into -180 to 180 degrees: 270 against -90 differs by
        // 360, which becomes 0.
        auto off = [](float u, float v) { return std::fabs(std::remainder(u - v, 360.0f)); };
        EXPECT_LT(off(a.x, b.x), 0.5f) << a.x << " vs " << b.x;
        EXPECT_LT(off(a.y, b.y), 0.5f) << a.y << " vs " << b.y;
        EXPECT_LT(off(a.z, b.z), 0.5f) << a.z << " vs " << b.z;
    }
    // The leaf named NameN, wherever the opening put it in the list.
    eng::Transform* Leaf(Door* d, int n) { return d->transform()->Find("Leaf" + std::to_string(n)); }
    // Rounds to the nearest frame, because a quotient that lands just under a whole number would
    // lose a frame if it were cut off.
    void Run(float seconds) { engine().RunFrames(int(std::lround(seconds / kDt)), kDt); }
};

TEST_F(RoomDoorsTest, ADelayedCabinetOpensNearestFirstAndEveryLeafKeepsItsOwnAngles) {
    engine().CreateGameObject("opener")->AddComponent<GenericPlatformController>();
    Door* d = Cabinet();
    TapDoor(d, {0, 2.2f, 0}); // nearest the top leaf
    // At 0.1 s the other leaves are still inside their 0.25 s delay, so the top leaf alone may
    // have moved.
    Run(0.1f);
    EXPECT_TRUE(d->isDoorOpen) << "marked open as the opening starts";
    // The opening has moved the tapped leaf to the front of the list, which is why the checks here
    // find leaves by name and not by index.
    EXPECT_EQ(d->doorTransforms[0].get(), Leaf(d, 2));
    EXPECT_NE(Leaf(d, 2)->localEulerAngles().x, 0) << "the top leaf started";
    ExpectNear(Leaf(d, 0)->localEulerAngles(), {0, 0, 0});
    Run(2);
    // Round one opened from the top leaf and round two opens from the first, so the same angles
    // must come out of two different leaf orders.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ExpectNear(Leaf(d, 0)->localEulerAngles(), {0, 90, 0});
        ExpectNear(Leaf(d, 1)->localEulerAngles(), {0, -90, 0});
        ExpectNear(Leaf(d, 2)->localEulerAngles(), {-80, 0, 0});
        EventManager::Send(CloseFridgeDoorEvent::Create());
        Run(1.5f);
        for (int i = 0; i < 3; ++i)
            ExpectNear(Leaf(d, i)->localEulerAngles(), {0, float(i) * 10, 0});
        EXPECT_FALSE(d->isDoorOpen);
        // The point is 0.2 from Leaf0 at (-1, 0, 0) and much further from the others. This tap
        // also leaves the door open for the next round and for the check after the loop.
        TapDoor(d, {-1.2f, 0, 0}); // now nearest the first leaf
        Run(2);
    }
    const bool before = d->isDoorOpen;
    TapDoor(d, {0, 0, 0}); // open already: nothing
    EXPECT_EQ(d->isDoorOpen, before);
}

// A dynamic door is closed by the custom door event here, not by the fridge door event of the test
// above. Leaves 1 and 2 have non-zero closed angles, so resetting every leaf to zero would fail.
TEST_F(RoomDoorsTest, ADynamicDoorClosingWithItsBoxClosesEveryLeaf) {
    engine().CreateGameObject("opener")->AddComponent<BathroomController>();
    Door* d = Cabinet(true);
    TapDoor(d, {});
    Run(1.5f);
    ExpectNear(Leaf(d, 1)->localEulerAngles(), {0, -90, 0});
    EventManager::Send(CustomDoorTriggerEvent::Create());
    Run(1);
    for (int i = 0; i < 3; ++i)
        ExpectNear(Leaf(d, i)->localEulerAngles(), {0, float(i) * 10, 0});
}

TEST_F(RoomDoorsTest, ADoorWithoutAnAngleForEachLeafLogsAndOpensTheLeavesWithEntries) {
    engine().CreateGameObject("opener")->AddComponent<LaundryController>();
    Door* d = Cabinet();
    // Removes the open angle of Leaf2, leaving three leaves with two entries.
    d->multiDoorRotations.pop_back();
    eng::LogCapture log;
    TapDoor(d, {});
    Run(1.5f);
    int doorErrors = 0;
    // Counts just the errors that name this door, so unrelated log entries don't disturb the
    // result.
    for (const auto& e : log.entries())
        if (e.level == eng::LogLevel::Error && e.message.find("Door 'Cabinet'") != std::string::npos)
            ++doorErrors;
    // One error for the whole opening, not one for each leaf or frame.
    EXPECT_EQ(doorErrors, 1);
    ExpectNear(Leaf(d, 1)->localEulerAngles(), {0, -90, 0});
    // The leaf without an entry stays at its closed 20 degrees, while the others open as usual.
    ExpectNear(Leaf(d, 2)->localEulerAngles(), {0, 20, 0});
}

TEST_F(RoomDoorsTest, TheLidWigglesEverySevenSecondsUntilTheLockIsFirstTapped) {
    for (int seen : {0, 1}) {
        SCOPED_TRACE(seen);
        // The value 0 stands for a lock not yet tapped and 1 for one that has been. It is written
        // before the component exists and again in each round, as preferences outlast the object.
        eng::Preferences::Instance().SetInt(ToolBoxController::kFirstToolboxKey, seen);
        eng::GameObject* go = engine().CreateGameObject("toolbox");
        go->SetActive(false);
        auto* box = go->AddComponent<ToolBoxController>();
        box->m_DoorObject = engine().CreateGameObject("lid", go->transform())->transform();
        go->SetActive(true);
        // The absolute value lets a swing to either side count as a wiggle.
        auto lidAngle = [&] { return std::fabs(box->m_DoorObject->localEulerAngles().z); };
        // The four checks fall at 4.9, 5.5, 7.5 and 13 s after the toolbox becomes active: before
        // the first wiggle, during it, after it and during the second. With the preference at 1
        // the lid has to be still at all four.
        Run(4.9f);
        EXPECT_LT(lidAngle(), 0.01f);
        Run(0.6f);
        EXPECT_EQ(lidAngle() > 1, seen == 0);
        Run(2.0f); // the wiggle is over
        EXPECT_LT(lidAngle(), 0.01f);
        Run(5.5f); // and comes again
        EXPECT_EQ(lidAngle() > 1, seen == 0);
        // Removes the toolbox at once, so its lid doesn't run on into the next round.
        engine().DestroyImmediate(go);
    }
}

TEST_F(RoomDoorsTest, ATopLidOpensTheNearestBoxOnlyWhenNoBoxIsOut) {
    engine().CreateGameObject("opener")->AddComponent<ToolBoxController>();
    // The lid is created at the origin, so this box is 1 away and the next one 3 away.
    box_test::Box near = MakeBox({.rootPosition = {0, 1, 0}});
    MakeBox({.rootPosition = {0, -3, 0}});
    for (bool boxOut : {true, false}) {
        SCOPED_TRACE(boxOut);
        opens->clear();
        // The first round has a box out already: the lid still opens, but no box may follow it.
        hub->IsBoxActive = boxOut;
        eng::GameObject* go = engine().CreateGameObject("lid");
        Door* lid = go->AddComponent<Door>();
        lid->DoorType = DoorType::Top;
        lid->Rotation = {-100, 0, 0};
        TapDoor(lid, {});
        EXPECT_TRUE(lid->isDoorOpen);
        // The box opens some time after the tap, so the list of opened boxes is read 0.6 s later.
        Run(0.6f);
        if (boxOut) {
            EXPECT_TRUE(opens->empty());
        } else {
            ASSERT_EQ(opens->size(), 1u);
            EXPECT_EQ(opens->front().BaseBoxGrid, near.grid);
            // The box remembers that a door opened it, which sets it apart from one the player
            // tapped.
            EXPECT_TRUE(near.controller->isDoorTriggerBox);
        }
        engine().DestroyImmediate(go);
    }
}

class SlidingDoorTest : public RoomDoorsTest {
protected:
    SlidingDoorTest() {
        // A door across the view, its track along the world z the screen's x shows.
        camera->transform()->SetPosition({10, 0, 0});
        camera->transform()->LookAt(eng::Vec3{0, 0, 0});
        eng::GameObject* go = engine().CreateGameObject("SlidingDoor");
        // The collider is thin along x, the direction of view, and shows the camera a 2 x 2 face
        // around the door's centre, where the taps land.
        go->AddComponent<eng::BoxCollider>()->SetSize({0.2f, 2, 2});
        door = go->AddComponent<SlidingDoorController>();
        // Despite the name, these limits bound the door's local z, as the checks below show.
        door->m_MinMaxXCoords = {-1, 1};
    }
    // Projects the door's present position, so a tap meets the door wherever a test has put it or
    // the camera.
    eng::Vec2 DoorOnScreen() const {
        const eng::Vec3 p = camera->WorldToScreenPoint(door->transform()->position());
        return {p.x, p.y};
    }
    SlidingDoorController* door = nullptr;
};

TEST_F(SlidingDoorTest, TheDoorStaysWithinItsTrackAndIsLetGoWhenTheLevelEnds) {
    const eng::Vec2 at = DoorOnScreen();
    door->SlidingDoorTapped(at);
    ASSERT_TRUE(door->IsSelected());
    // Holding the door blocks the other input, and letting go has to lift the block again.
    EXPECT_TRUE(InputManagerFlags::isInputManagerBlocked());
    // Both drags go far past the ends, so the door must stop on a limit exactly. Either sign is
    // accepted for z, because which end a drag reaches depends on the side the camera looks from.
    for (float dx : {-2000.0f, 2000.0f}) {
        door->SlidingDoorMoving(at + eng::Vec2{dx, 0});
        const float z = door->transform()->localPosition().z;
        EXPECT_TRUE(z == -1 || z == 1) << z;
    }
    door->SlidingDoorRelease();
    EXPECT_FALSE(InputManagerFlags::isInputManagerBlocked());

    // Held when the level is won or unloaded: let go, and the flag is clear for the next level.
    for (int end = 0; end < 2; ++end) {
        SCOPED_TRACE(end);
        // The drags above left the door at one end of its track; the middle is a known place to
        // tap.
        door->transform()->SetLocalPosition({0, 0, 0});
        eng::GameObject* fresh = door->gameObject();
        // After a level ends the door can no longer move, so switching it off and on is what lets
        // the second round select it again.
        fresh->SetActive(false);
        fresh->SetActive(true);
        door->SlidingDoorTapped(DoorOnScreen());
        ASSERT_TRUE(door->IsSelected());
        if (end == 0)
            EventManager::Send(GameWonEvent::Create(nullptr));
        else
            EventManager::Send(LevelUnloadedEvent::Create());
        EXPECT_FALSE(door->IsSelected());
        EXPECT_FALSE(InputManagerFlags::isInputManagerBlocked());
        EXPECT_FALSE(door->CanMove());
    }
}

TEST_F(SlidingDoorTest, OnATurnedTrackAwayFromTheOriginTheDoorFollowsTheFingerAlongItsTrack) {
    // The room's view: the camera looks along +z; the track stands off the origin, turned a
    // quarter round so its local z runs along the screen's x.
    camera->transform()->SetPosition({0, 1, -8});
    camera->transform()->LookAt(eng::Vec3{0, 1, 0});
    eng::GameObject* track = engine().CreateGameObject("Track");
    track->transform()->SetPosition({0.5f, 1, -0.5f});
    track->transform()->SetLocalEulerAngles({0, 90, 0});
    // False keeps the door's local values instead of its world position; with the local position
    // then set to zero, it stands exactly where the track does.
    door->transform()->SetParent(track->transform(), false);
    door->transform()->SetLocalPosition({0, 0, 0});
    door->GetComponent<eng::BoxCollider>()->SetSize({0.05f, 1, 1});
    const eng::Vec2 at = DoorOnScreen();
    door->SlidingDoorTapped(at);
    ASSERT_TRUE(door->IsSelected());
    float last = 0;
    // Each distance is measured from the first tap, not from the step before. The first two move
    // the door part of the way and the last runs far past the end.
    for (float dx : {20.0f, 60.0f, 5000.0f}) {
        SCOPED_TRACE(dx);
        door->SlidingDoorMoving(at + eng::Vec2{dx, 0});
        const eng::Vec3 p = door->transform()->localPosition();
        // Local x and y stay at zero although the track is turned and off the origin. A door moved
        // by world axes, or by world positions used as local ones, would leave its track here.
        EXPECT_NEAR(p.x, 0, 1e-3f) << "it keeps to its track";
        EXPECT_NEAR(p.y, 0, 1e-3f);
        EXPECT_NE(p.z, last) << "it moves with the finger";
        EXPECT_LE(std::fabs(p.z), 1.0f);
        last = p.z;
    }
    EXPECT_FLOAT_EQ(std::fabs(last), 1.0f) << "far past its end, it stops there";
}

// Starting to control a box keeps the door from being selected, and the signal that all boxes are
// closed frees it. The same tap is tried before and after, so nothing else differs.
TEST_F(SlidingDoorTest, ABoxOutHoldsTheDoorUntilAllBoxesAreClosed) {
    EventManager::Send(BoxControlInputEvent::Create());
    door->SlidingDoorTapped(DoorOnScreen());
    EXPECT_FALSE(door->IsSelected());
    BoxMovementManager::OnAllBoxesClosed().Emit();
    door->SlidingDoorTapped(DoorOnScreen());
    EXPECT_TRUE(door->IsSelected());
}

} // namespace
