/*
 * Checks how a tapped box comes to the front or the camera flies to it, and how a reset sends it
 * back. Each test taps a box, runs a fixed number of frames and compares poses and the order of
 * the recorded events. The fixture puts a movement manager and a tagged camera in the scene, and
 * MakeMovingBox sets up a box with known durations. A level has to be loaded and one frame run
 * before the first tap of such a box, so that the start poses are known. The times in the tests
 * follow from those durations plus a small margin.
 */
#include <gtest/gtest.h>

#include "boxes/box_fixture.h"
#include "game/framework/camera_system.h"
#include "platform/camera/camera.h"
#include "seam_fakes.h"

using namespace box_test;
using game::BoxMovementManager;
using game::BoxZoomType;
using game::GameLevelType;
using game::LockState;
using Events = std::vector<std::string>;

namespace {

// Allows 0.001 per comparison, enough for the float error of a finished move but far less than the
// distances the boxes travel here.
bool Near(const eng::Vec3& a, const eng::Vec3& b) {
    return eng::Approximately(a, b, 1e-3f);
}

::testing::AssertionResult SamePose(const eng::Quat& q, const eng::Vec3& euler) {
    // Compares the angle between the two rotations and not their Euler values, as different Euler
    // triples can describe the same rotation.
    float angle = eng::Quat::Angle(q, eng::Quat::Euler(euler));
    if (angle < 0.05f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << angle << " degrees off";
}

class BoxMovementTest : public BoxTest {
protected:
    static constexpr float kDt = 0.05f;

    BoxMovementTest() {
        engine().CreateGameObject("movement")->AddComponent<BoxMovementManager>();
        camera_ = engine().CreateGameObject("camera");
        camera_->SetTag(game::CameraSystem::kMainCameraTag);
        camera_->AddComponent<eng::Camera>();
        // The camera gets its pose before a level is loaded, because the load is what stores the
        // pose that the level end later asks for.
        camera_->transform()->SetPosition(cameraStart);
        camera_->transform()->SetEulerAngles({10, 0, 0});
        // The connection is kept in a member because the handler writes to this fixture's
        // `events`, so it must not be tied to a shorter scope.
        closed_ = BoxMovementManager::OnAllBoxesClosed().Connect([this] { events.push_back("AllClosed"); });
        RecordEvents();
    }

    // A plain box at the world origin that opens to (0, 1, -3), turned (20, 0, 0), in 0.5 s.
    Box MakeMovingBox(BoxZoomType zoom, const eng::Vec3& mid = {}) {
        Box b = MakeBox();
        b.controller->zoomType = zoom;
        b.controller->position = open;
        b.controller->angle = {20, 0, 0};
        b.controller->midPosition = mid;
        b.controller->travelDuration = 0.5f;
        b.controller->midPosDuration = 0.25f;
        b.controller->Initialize(LockState::None, false, false, "", false, GameLevelType::STANDARD);
        LoadLevel();
        engine().RunFrames(1, kDt); // the start pose
        game::BaseBoxGrid* grid = b.grid;
        // The fake input names this box's grid as the one being touched. The lambda holds the
        // pointer itself, not the local `b`, which is gone once this method returns.
        tidyup_test::Provide<tidyup_test::FakeTouchGrid>().current = [grid] { return grid; };
        return b;
    }

    void Reset() { game::EventManager::Send(game::BoxControlResetEvent::Create(nullptr)); }
    // Rounds to the nearest whole number of frames: 0.25 s gives 5 and 0.55 s gives 11. Plain
    // truncation could lose a frame when the float division lands just below a whole number.
    void Run(float seconds) { engine().RunFrames(int(seconds / kDt + 0.5f), kDt); }
    eng::Vec3 Where(const Box& b) const { return b.root->transform()->position(); }
    eng::Transform* Camera() const { return camera_->transform(); }

    const eng::Vec3 open{0, 1, -3};
    const eng::Vec3 cameraStart{0, 5, -10};

private:
    eng::GameObject* camera_ = nullptr;
    eng::Connection closed_;
};

TEST_F(BoxMovementTest, ABoxOpensAndClosesInOneLegOrInTwoWithItsOffset) {
    struct Case {
        const char* name;
        eng::Vec3 mid;
    };
    const Case cases[] = {{"one leg", {}}, {"two legs", {0, 0, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box b = MakeMovingBox(BoxZoomType::BoxMovement, c.mid);
        // An offset of zero means there is no middle stop, so the box travels in a single leg.
        const bool twoLegs = !(c.mid == eng::Vec3::Zero());
        game::BaseBoxGrid* opened = nullptr;
        // Declared after `opened`, so it is destroyed before the variable its handler writes to.
        eng::Connection openedSlot =
            BoxMovementManager::OnBoxOpened().Connect([&opened](game::BaseBoxGrid* g) { opened = g; });
        events.clear();

        Tap(b);
        EXPECT_TRUE(BoxMovementManager::isAnyBoxOpen());
        EXPECT_TRUE(b.grid->isBoxOpen);
        EXPECT_TRUE(b.grid->isBoxInTransition);
        Run(0.25f);
        // The first leg ends at the start plus the offset; a single leg is still on its way.
        EXPECT_EQ(Near(Where(b), c.mid), twoLegs);
        EXPECT_FALSE(Near(Where(b), open));
        // With two legs the full travel of 0.5 s is still ahead, with one leg only the remaining
        // 0.25 s. Each gets one extra frame of 0.05 s so that the end callback has run.
        Run(twoLegs ? 0.55f : 0.3f);
        EXPECT_TRUE(Near(Where(b), open));
        EXPECT_TRUE(SamePose(b.root->transform()->rotation(), {20, 0, 0}));
        EXPECT_EQ(events, (Events{"Input", "OpenMove", "Ready"}));
        EXPECT_FALSE(b.grid->isBoxInTransition);
        EXPECT_EQ(opened, b.grid);
        EXPECT_FALSE(b.controller->pickCollider->enabled()); // taps now reach the cells

        events.clear();
        Reset();
        // The box counts as closed as soon as the reset is sent, although it has yet to travel
        // back and its pick collider is on again only at the end.
        EXPECT_FALSE(BoxMovementManager::isAnyBoxOpen());
        EXPECT_FALSE(b.grid->isBoxOpen);
        Run(0.5f);
        // The close ends with a leg from the start plus the offset to the start.
        EXPECT_TRUE(Near(Where(b), c.mid));
        // After 0.5 s a single leg is done, so "AllClosed" has fired. With two legs the box has
        // only reached the offset, and that event must wait for the last 0.25 s.
        const Events afterTurn =
            twoLegs ? Events{"CloseMove", "Unready"} : Events{"CloseMove", "Unready", "AllClosed"};
        EXPECT_EQ(events, afterTurn);
        Run(0.3f);
        EXPECT_TRUE(Near(Where(b), {}));
        EXPECT_TRUE(SamePose(b.root->transform()->rotation(), {}));
        EXPECT_EQ(events, (Events{"CloseMove", "Unready", "AllClosed"}));
        EXPECT_FALSE(b.grid->isBoxInTransition);
        EXPECT_TRUE(b.controller->pickCollider->enabled());
        engine().DestroyImmediate(b.root);
    }
}

TEST_F(BoxMovementTest, TheLastRequestWinsAndAKilledMovesCallbackNeverFires) {
    struct Case {
        const char* name;
        BoxZoomType zoom;
    };
    const Case cases[] = {{"box to the front", BoxZoomType::BoxMovement},
                          {"camera to the box", BoxZoomType::CameraMovement}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box b = MakeMovingBox(c.zoom);
        events.clear();
        Tap(b);
        Run(0.2f);
        Reset(); // before the open turn completes
        Run(2);
        // The open move is cut off 0.2 s into its 0.5 s. The list has no "Ready", even though the
        // 2 s wait runs far past the time when the open move would have ended.
        EXPECT_EQ(events, (Events{"Input", "OpenMove", "CloseMove", "Unready", "AllClosed"}));
        EXPECT_TRUE(Near(Where(b), {}));
        EXPECT_TRUE(Near(Camera()->position(), cameraStart));
        engine().DestroyImmediate(b.root);
    }
}

TEST_F(BoxMovementTest, ACameraBoxClosesAtOnceWhileTheCameraFliesBackAfterAPause) {
    Box b = MakeMovingBox(BoxZoomType::CameraMovement);
    Tap(b);
    Run(0.55f);
    EXPECT_TRUE(Near(Camera()->position(), open));
    EXPECT_TRUE(SamePose(Camera()->rotation(), {20, 0, 0}));
    EXPECT_TRUE(Near(Where(b), {})); // the box itself stays
    EXPECT_FALSE(b.grid->isBoxOpen); // and its flags are left alone

    events.clear();
    Reset();
    // Checked before any frame runs: both events fire within the reset itself, while "AllClosed"
    // waits for the camera to be back.
    EXPECT_EQ(events, (Events{"CloseMove", "Unready"}));
    Run(0.25f);
    EXPECT_TRUE(Near(Camera()->position(), open));
    // The camera is still short of its start 0.75 s after the reset and has arrived by 0.85 s.
    // That is longer than the 0.5 s travel, which leaves room for the pause seen at 0.25 s.
    Run(0.5f);
    EXPECT_FALSE(Near(Camera()->position(), cameraStart));
    EXPECT_EQ(events.back(), "Unready");
    Run(0.1f);
    EXPECT_TRUE(Near(Camera()->position(), cameraStart));
    EXPECT_TRUE(SamePose(Camera()->rotation(), {10, 0, 0}));
    EXPECT_EQ(events.back(), "AllClosed");
}

TEST_F(BoxMovementTest, AfterTheWinACameraBoxNeitherMovesNorCallsBack) {
    Box b = MakeMovingBox(BoxZoomType::CameraMovement);
    game::EventManager::Send(game::LevelWinEvent::Create());
    events.clear();
    Tap(b);
    Run(1);
    Reset();
    Run(1);
    // The move events are still sent after a win, but the ones that follow a move, "Ready",
    // "Unready" and "AllClosed", are absent because the camera never flies.
    EXPECT_EQ(events, (Events{"Input", "OpenMove", "CloseMove"}));
    EXPECT_TRUE(Near(Camera()->position(), cameraStart));

    // The next level moves the camera again.
    LoadLevel();
    Tap(b);
    Run(0.55f);
    EXPECT_EQ(events.back(), "Ready");
}

TEST_F(BoxMovementTest, TheCloseEndsAtThePutBackAnglesOrWithoutYTurnForABuiltInBox) {
    struct Case {
        const char* name;
        eng::Vec3 putBackRotation;
        bool builtIn;
        eng::Vec3 endAngles;
    };
    // The box starts turned 40 degrees around Y. A put-back rotation of zero means no override, so
    // it returns to 40, while {0, 0, 15} replaces the start angles altogether. A built-in box
    // drops its Y turn and ends at 0.
    const Case cases[] = {
        {"back to the start angles", {}, false, {0, 40, 0}},
        {"to the put-back angles", {0, 0, 15}, false, {0, 0, 15}},
        {"a built-in box", {}, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box b = MakeBox();
        b.root->transform()->SetLocalEulerAngles({0, 40, 0});
        b.grid->isDefaultBox = c.builtIn;
        b.controller->position = open;
        b.controller->putBackRotation = c.putBackRotation;
        b.controller->travelDuration = 0.2f;
        // The turned box needs a frame before the tap so that its start pose, with the 40 degrees,
        // is the one it returns to.
        engine().RunFrames(1, kDt);
        Tap(b);
        Run(0.3f);
        Reset();
        Run(0.3f);
        EXPECT_TRUE(SamePose(b.root->transform()->localRotation(), c.endAngles));
        EXPECT_TRUE(Near(b.root->transform()->localPosition(), {}));
        engine().DestroyImmediate(b.root);
    }
}

TEST_F(BoxMovementTest, TheLevelEndGetsTheCameraPoseOfTheLastLoadEvenWithACameraBoxOpen) {
    Box b = MakeMovingBox(BoxZoomType::CameraMovement);
    Tap(b);
    Run(0.55f);
    eng::Vec3 position, angles;
    // The camera is at the open box by now, so reading its current pose would give the wrong
    // answer. The reply must come within Send, since the locals are checked right after it with no
    // frame in between.
    game::EventManager::Send(
        game::LevelEndCameraPositionRequestedEvent::Create([&](const eng::Vec3& p, const eng::Vec3& a) {
            position = p;
            angles = a;
        }));
    EXPECT_TRUE(Near(position, cameraStart));
    EXPECT_TRUE(SamePose(eng::Quat::Euler(angles), {10, 0, 0}));
}

} // namespace
