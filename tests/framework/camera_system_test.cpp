/*
 * Checks that the camera system finds cameras by tag and holds on to them while they live,
 * converts scene points for the interface camera, and shakes the main camera without moving it for
 * good. Each test builds its own tagged cameras and compares them with what the system returns.
 * The fixture fetches the system before a camera exists, so the lookups happen later, on demand.
 */
#include <gtest/gtest.h>

#include "framework/framework_fixture.h"
#include "game/framework/camera_system.h"
#include "platform/camera/camera.h"
#include "platform/tween/tween.h"

using namespace game;

namespace {

class CameraSystemTest : public FrameworkTest {
protected:
    CameraSystemTest() { cameras = Tovan::GetSystem<CameraSystem>(); }

    // The tag doubles as the object's name. The engine owns the object, and tests that need the
    // camera gone destroy it through its game object.
    eng::Camera* MakeCamera(const std::string& tag, const eng::Vec3& position, const eng::Vec3& euler = {}) {
        eng::GameObject* go = engine().CreateGameObject(tag);
        go->SetTag(tag);
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<eng::Camera>();
    }

    static void ExpectNear(const eng::Vec3& a, const eng::Vec3& b, float tol = 1e-3f) {
        EXPECT_NEAR(a.x, b.x, tol);
        EXPECT_NEAR(a.y, b.y, tol);
        EXPECT_NEAR(a.z, b.z, tol);
    }

    CameraSystem* cameras = nullptr;
};

TEST_F(CameraSystemTest, CamerasAreFoundByTagAndLookedUpAgainOnceTheCachedOneIsGone) {
    // With no camera the answer is null, and the miss is not remembered: the same call succeeds
    // further down.
    EXPECT_EQ(cameras->MainCamera(), nullptr);
    eng::Camera* untagged = MakeCamera("Untagged", {});
    eng::Camera* main = MakeCamera(CameraSystem::kMainCameraTag, {0, 1, -10});
    eng::Camera* ui = MakeCamera(CameraSystem::kUICameraTag, {100, 0, 0});
    EXPECT_EQ(cameras->MainCamera(), main);
    EXPECT_EQ(cameras->UICamera(), ui);
    EXPECT_NE(cameras->MainCamera(), untagged);

    // Cached: a second tagged camera does not replace a live one.
    eng::Camera* second = MakeCamera(CameraSystem::kMainCameraTag, {0, 2, -10});
    EXPECT_EQ(cameras->MainCamera(), main);

    // A scene change destroys the cached camera; the next read finds the new one.
    engine().DestroyImmediate(main->gameObject());
    EXPECT_EQ(cameras->MainCamera(), second);
    engine().DestroyImmediate(second->gameObject());
    EXPECT_EQ(cameras->MainCamera(), nullptr);
}

TEST_F(CameraSystemTest, SceneConvertsToTheInterfaceCameraAtTheSameScreenPointAndDepth) {
    eng::Camera* main = MakeCamera(CameraSystem::kMainCameraTag, {0, 3, -8}, {20, 10, 0});
    // The interface camera stands 50 units to the side, so a scene point handed back unchanged
    // would land elsewhere on its screen.
    eng::Camera* ui = MakeCamera(CameraSystem::kUICameraTag, {50, 0, 0});
    ui->SetOrthographic(true);
    const eng::Vec3 points[] = {{0, 0, 0}, {1.5f, -0.5f, 2}, {-2, 1, 6}};
    for (const eng::Vec3& p : points) {
        eng::Vec3 converted = cameras->FromMainWorldPointToUIWorldPoint(p);
        // The comparison is made in screen space, where z carries the depth. Going through two
        // projections adds rounding error, so the tolerance is 0.02 instead of 0.001.
        ExpectNear(ui->WorldToScreenPoint(converted), main->WorldToScreenPoint(p), 2e-2f);
    }
    // Without the interface camera the point stays as it is.
    engine().DestroyImmediate(ui->gameObject());
    ExpectNear(cameras->FromMainWorldPointToUIWorldPoint({1, 2, 3}), {1, 2, 3});
}

TEST_F(CameraSystemTest, ShakeCompletesRunningTweensAndPutsThePoseBack) {
    eng::Camera* main = MakeCamera(CameraSystem::kMainCameraTag, {0, 1, -10}, {15, 0, 0});
    eng::Transform* t = main->transform();
    const eng::Quat rotation = t->rotation();
    // After two frames this five second move is only 0.04 s along, so finding the camera at the
    // target right after Shake proves that the tween was completed.
    eng::tween::Move(t, {4, 1, -10}, 5.0f);
    engine().RunFrames(2, 0.02f);

    cameras->Shake(nullptr, 0.3f, 0.5f);
    // The move jumped to its end, and that pose is the one restored.
    ExpectNear(t->position(), {4, 1, -10});
    // At 0.1 s the shake still displaces the camera. The next 20 frames bring the total to 0.5 s,
    // by which time the pose is back.
    engine().RunFrames(5, 0.02f);
    EXPECT_GT((t->position() - eng::Vec3{4, 1, -10}).Length(), 1e-4f);
    engine().RunFrames(20, 0.02f);
    ExpectNear(t->position(), {4, 1, -10}, 1e-5f);
    EXPECT_NEAR(eng::Quat::Angle(t->rotation(), rotation), 0.0f, 1e-3f);

    // No camera at all: nothing happens.
    engine().DestroyImmediate(main->gameObject());
    cameras->Shake();
    engine().RunFrames(2, 0.02f);
}

} // namespace
