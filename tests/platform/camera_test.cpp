/*
 * Checks how a camera maps points between world, screen and viewport space in both projections,
 * and how cameras are listed, stacked and cloned. Conversions are tested by round trip, against
 * positions worked out by hand and against the camera's matrices, so an error that a function
 * shares with its inverse still shows. Screen and viewport points carry the view depth in z, which
 * is what makes them invertible. The camera lists are static, so a test that compares a whole list
 * relies on the previous test's cameras having gone with their engine.
 */
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/screen.h"

using namespace eng;

namespace {

constexpr float kTol = 2e-3f;

class CameraTest : public ::testing::Test {
protected:
    // The camera belongs to its game object, so the pointer is good until that object or the
    // engine is destroyed.
    Camera* MakeCamera(const std::string& name, Vec3 pos, Vec3 euler) {
        GameObject* go = engine.CreateGameObject(name);
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    Engine engine;
};

TEST_F(CameraTest, ScreenAndWorldRoundTripsForBothProjections) {
    struct Setup {
        const char* what;
        bool ortho;
        Vec3 pos, euler;
        Rect viewport;
    };
    // The last viewport begins at half the width: on a 540 pixel wide screen it covers x from 270
    // to 540, so a conversion that ignored the viewport's offset would fail there.
    const Setup setups[] = {
        {"perspective at the origin", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}},
        {"perspective looking down, turned", false, {1, 8, -3}, {50, 30, 0}, {0, 0, 1, 1}},
        {"orthographic, rolled", true, {2, 1, -10}, {10, -20, 15}, {0, 0, 1, 1}},
        {"perspective in the right half", false, {0, 2, -5}, {5, 0, 0}, {0.5f, 0, 0.5f, 1}},
    };
    const Vec3 points[] = {{0, 0, 5}, {1.5f, -2, 12}, {-3, 4, 20}};
    for (const auto& s : setups) {
        SCOPED_TRACE(s.what);
        Camera* cam = MakeCamera("cam", s.pos, s.euler);
        cam->SetOrthographic(s.ortho);
        cam->SetRect(s.viewport);
        for (Vec3 p : points) {
            Vec3 sp = cam->WorldToScreenPoint(p);
            // z is the depth along the view axis.
            EXPECT_NEAR(sp.z, Vec3::Dot(p - s.pos, cam->transform()->forward()), kTol);
            EXPECT_TRUE(Approximately(cam->ScreenToWorldPoint(sp), p, kTol));
            Vec3 vp = cam->WorldToViewportPoint(p);
            EXPECT_TRUE(Approximately(cam->ViewportToWorldPoint(vp), p, kTol));

            // The ray through the point's screen position passes through the point.
            Ray r = cam->ScreenPointToRay(sp.xy());
            EXPECT_NEAR(r.direction.Length(), 1, 1e-4f);
            // With a direction of length 1 this dot product is the distance along the ray to the
            // spot nearest p. GetPoint(along) gives p back only if p lies on the ray; otherwise it
            // is off by the sideways miss.
            float along = Vec3::Dot(p - r.origin, r.direction);
            EXPECT_GT(along, 0);
            EXPECT_TRUE(Approximately(r.GetPoint(along), p, kTol));
            if (s.ortho) {
                EXPECT_TRUE(Approximately(r.direction, cam->transform()->forward(), 1e-4f));
            }
        }
        engine.DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, KnownScreenPositions) {
    // 540 x 960 screen, 60 degree field: the screen's top edge is at y = tan(30) * depth.
    Camera* cam = MakeCamera("cam", {0, 0, 0}, {0, 0, 0});
    Vec3 centre = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_TRUE(Approximately(centre, {270, 480, 10}, kTol));
    float top = std::tan(30 * kDeg2Rad) * 10;
    EXPECT_TRUE(Approximately(cam->WorldToScreenPoint({0, top, 10}), {270, 960, 10}, 0.05f));
    // Half the visible width is half the height times the aspect: 5.77 * 540 / 960 = 3.25 at depth
    // 10, which must land on the right edge.
    EXPECT_TRUE(
        Approximately(cam->WorldToScreenPoint({top * 540.0f / 960.0f, 0, 10}), {540, 480, 10}, 0.05f));
    Ray corner = cam->ScreenPointToRay({0, 0});
    EXPECT_LT(corner.direction.x, 0);
    EXPECT_LT(corner.direction.y, 0);
    EXPECT_NEAR(corner.origin.z, cam->nearClipPlane(), 1e-4f);

    cam->SetOrthographic(true);
    cam->SetOrthographicSize(4);
    // The orthographic size is half the visible height, so the top edge is at y = 4 and the left
    // edge at x = -4 * 540 / 960 = -2.25.
    EXPECT_TRUE(Approximately(cam->ScreenToWorldPoint({270, 960, 3}), {0, 4, 3}, kTol));
    EXPECT_TRUE(Approximately(cam->ScreenToWorldPoint({0, 480, 3}), {-4 * 540.0f / 960.0f, 0, 3}, kTol));

    // A new screen size changes the projection at once.
    Screen::SetSize(960, 540);
    EXPECT_NEAR(cam->aspect(), 960.0f / 540.0f, 1e-4f);
    EXPECT_TRUE(Approximately(cam->WorldToScreenPoint({0, 0, 3}), {480, 270, 3}, kTol));
}

TEST_F(CameraTest, MatricesAgreeWithTheConversions) {
    Camera* cam = MakeCamera("cam", {3, 4, -6}, {20, -35, 0});
    Vec3 p{1, 2, 5};
    Vec3 viewSpace = cam->worldToCameraMatrix().MultiplyPoint3x4(p);
    EXPECT_NEAR(viewSpace.z, cam->WorldToScreenPoint(p).z, kTol); // +z forward
    // The view matrix applies first, then the projection. The result runs from -1 to 1 where the
    // viewport runs from 0 to 1: a viewport x of 0.75 is 0.5 here.
    Vec3 ndc = (cam->projectionMatrix() * cam->worldToCameraMatrix()).MultiplyPoint(p);
    Vec3 vp = cam->WorldToViewportPoint(p);
    EXPECT_NEAR(ndc.x, vp.x * 2 - 1, kTol);
    EXPECT_NEAR(ndc.y, vp.y * 2 - 1, kTol);
    EXPECT_TRUE(Approximately(cam->cameraToWorldMatrix().MultiplyPoint3x4(viewSpace), p, kTol));
}

TEST_F(CameraTest, PointSeenByOneCameraUnderAnother) {
    // A perspective scene camera and an orthographic interface camera far away.
    Camera* scene = MakeCamera("scene", {0, 10, -10}, {45, 0, 0});
    Camera* ui = MakeCamera("ui", {100, 0, 0}, {0, 0, 0});
    ui->SetOrthographic(true);
    ui->SetOrthographicSize(8);
    Vec3 world{1.5f, 0.5f, 2};
    // The converted point covers the same pixel as the original but lies 50 in front of ui.
    Vec3 under = Camera::ConvertPoint(*scene, *ui, world, 50);
    Vec3 a = scene->WorldToScreenPoint(world), b = ui->WorldToScreenPoint(under);
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
    EXPECT_NEAR(b.z, 50, kTol);
    // And back again at the original depth.
    EXPECT_TRUE(Approximately(Camera::ConvertPoint(*ui, *scene, under, a.z), world, 0.01f));
    // Without a distance the depth carries over.
    Vec3 same = Camera::ConvertPoint(*scene, *ui, world);
    EXPECT_NEAR(ui->WorldToScreenPoint(same).z, a.z, kTol);
    EXPECT_NEAR(ui->WorldToScreenPoint(same).x, a.x, 0.01f);
}

TEST_F(CameraTest, MainAllCamerasAndTheStack) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* ui = MakeCamera("ui", {}, {});
    ui->SetDepth(5);
    ui->SetRenderType(CameraRenderType::Overlay);
    Camera* a = MakeCamera("a", {}, {});
    a->SetDepth(1);
    Camera* b = MakeCamera("b", {}, {});
    b->SetDepth(-1);
    a->gameObject()->SetTag("MainCamera");
    b->gameObject()->SetTag("MainCamera");
    // Ascending depth, -1, 1, 5, decides the order, not creation. Of the two tagged cameras main()
    // gives b, the lower one, and moves on to a once b is disabled.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a, ui}));
    EXPECT_EQ(Camera::main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::main(), a);
    EXPECT_EQ(Camera::allCamerasCount(), 2);

    a->AddToStack(ui);
    a->AddToStack(ui);
    a->AddToStack(a);
    a->AddToStack(nullptr);
    // One entry is left of four calls: the repeat, the camera itself and null are ignored.
    EXPECT_EQ(a->cameraStack().size(), 1u);
    EXPECT_EQ(Camera::RenderOrder(), (std::vector<Camera*>{a, ui}));
    engine.DestroyImmediate(ui->gameObject());
    // The stack holds handles. A destroyed overlay drops out of the render order, yet its entry
    // stays in the stack, so whoever walks cameraStack() has to check each entry before using it.
    EXPECT_EQ(Camera::RenderOrder(), (std::vector<Camera*>{a}));
    EXPECT_TRUE(a->cameraStack()[0].IsGone());
    engine.DestroyImmediate(a->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, CloneKeepsSettingsAndRemapsItsStack) {
    GameObject* tmpl = engine.CreateTemplate("rig");
    auto* base = tmpl->AddComponent<Camera>();
    base->SetFieldOfView(40);
    base->SetCullingMask(1 << 3);
    GameObject* child = engine.CreateGameObject("overlay", tmpl->transform());
    auto* over = child->AddComponent<Camera>();
    over->SetRenderType(CameraRenderType::Overlay);
    base->AddToStack(over);
    GameObject* copy = engine.Instantiate(tmpl);
    auto* cb = copy->GetComponent<Camera>();
    EXPECT_EQ(cb->fieldOfView(), 40);
    EXPECT_TRUE(cb->Culls(3));
    EXPECT_FALSE(cb->Culls(0));
    ASSERT_EQ(cb->cameraStack().size(), 1u);
    // The copy's stack must name the overlay inside the copy; without remapping it would still
    // point at the template's.
    EXPECT_EQ(cb->cameraStack()[0].get(),
              copy->transform()->GetChild(0)->gameObject()->GetComponent<Camera>());
}

} // namespace
