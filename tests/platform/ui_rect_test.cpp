/*
 * Checks the numbers that anchors, pivots and sizes produce, from single elements up to whole
 * canvases fitted to a screen. The tests build a small hierarchy below a root or canvas, change it
 * through setters and compare against hand-worked values. Element layout is read straight after
 * the setters, while the canvas tests set the screen first and tick the engine before reading
 * screen rectangles. The scale formula is tested without an engine.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"

using namespace eng;
using namespace eng::ui;

namespace {

// Four separate EXPECTs let a wrong height show up even when x has already failed. The tolerance
// is absolute.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

void ExpectVec(Vec2 v, float x, float y) {
    EXPECT_NEAR(v.x, x, 1e-3f);
    EXPECT_NEAR(v.y, y, 1e-3f);
}

// GoogleTest builds a new fixture for each test, so each gets its own engine. The screen is set
// through static calls, so tests that depend on its size set it themselves.
class UiRectTest : public ::testing::Test {
protected:
    // A 200 x 100 root rect with a centred pivot: its rect is (-100, -50) .. (100, 50).
    RectTransform* Root() {
        auto* rt = GetRect(CreateUIObject("root"));
        rt->SetSizeDelta({200, 100});
        return rt;
    }
    Engine engine;
};

// The expected rect is in the element's own space, measured from its pivot, while localPosition
// places that pivot relative to the parent's. Moving an element changes only the latter.
struct RectCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect rect;
    Vec2 localPosition;
};

TEST_F(UiRectTest, RectFollowsAnchorsPivotAndSize) {
    // Size is the anchor span plus sizeDelta: "stretch inset" gives 200 - 20 by 100 - 10. The rect
    // starts at minus pivot times size, here (-90, -45). The position is the anchor point plus
    // anchoredPosition: "bottom-left" starts from (-100, -50) and adds (5, 6), while "top strip"
    // starts from the middle of the top edge, (0, 50), and drops 10 to (0, 40).
    const RectCase cases[] = {
        {"centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {50, 20}, {10, 5}, {-25, -10, 50, 20}, {10, 5}},
        {"stretch inset", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -10}, {0, 0}, {-90, -45, 180, 90}, {0, 0}},
        {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {5, 6}, {0, 0, 30, 40}, {-95, -44}},
        {"top-right", {1, 1}, {1, 1}, {1, 1}, {30, 40}, {-5, -6}, {-30, -40, 30, 40}, {95, 44}},
        {"top strip", {0, 1}, {1, 1}, {.5f, 1}, {0, 20}, {0, -10}, {-100, -20, 200, 20}, {0, 40}},
    };
    RectTransform* root = Root();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* rt = GetRect(CreateUIObject(c.name, root));
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchoredPosition);
        ExpectRect(rt->rect(), c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        ExpectVec(rt->localPosition().xy(), c.localPosition.x, c.localPosition.y);
    }
}

TEST_F(UiRectTest, OffsetsMoveTheEdgesAndSurviveAParentResize) {
    RectTransform* root = Root();
    auto* rt = GetRect(CreateUIObject("panel", root));
    rt->SetAnchors({0, 0}, {1, 1});
    // Offsets are measured from the anchor corners, here the root's own. The left and right edges
    // land at -100 + 10 = -90 and 100 - 30 = 70, bottom and top at -30 and 10, which makes 160 x
    // 40 centred on (-10, -10).
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    ExpectVec(rt->offsetMin(), 10, 20);
    ExpectVec(rt->offsetMax(), -30, -40);
    ExpectVec(rt->size(), 160, 40);
    ExpectVec(rt->localPosition().xy(), -10, -10);

    auto* corner = GetRect(CreateUIObject("corner", root));
    corner->SetAnchors({0, 0}, {0, 0});
    corner->SetPivot({0, 0});
    corner->SetAnchoredPosition({5, 6});

    // The root's left edge moves from -100 to -200. The stretched panel keeps its insets and
    // becomes 400 - 10 - 30 = 360 wide, while the corner element keeps its offset and lands at
    // -200 + 5.
    root->SetSizeDelta({400, 100});
    ExpectVec(rt->size(), 360, 40);
    ExpectVec(rt->offsetMin(), 10, 20);
    ExpectVec(corner->localPosition().xy(), -195, -44);
    ExpectVec(corner->anchoredPosition(), 5, 6);
}

TEST_F(UiRectTest, EdgeInsetAndSizeWithAnchors) {
    RectTransform* root = Root();
    auto* rt = GetRect(CreateUIObject("bar", root));
    // Insets run inward from the named edge: top 10 with size 30 covers y 40 down to 10, left 20
    // with size 50 covers x -80 to -30. Each call must leave the other axis alone.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 30);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 20, 50);
    auto c = rt->GetWorldCorners();
    ExpectVec(c[0].xy(), -80, 10); // bottom-left
    ExpectVec(c[2].xy(), -30, 40); // top-right

    rt->SetAnchors({0, 0}, {1, 1});
    // sizeDelta has to absorb the anchor span: 120 - 200 = -80.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 120);
    EXPECT_NEAR(rt->size().x, 120, 1e-3f);
    EXPECT_NEAR(rt->sizeDelta().x, -80, 1e-3f);
}

TEST_F(UiRectTest, MovingThroughTheTransformUpdatesTheAnchoredPosition) {
    RectTransform* root = Root();
    auto* rt = GetRect(CreateUIObject("item", root));
    rt->SetLocalPosition({30, -20, 7});
    ExpectVec(rt->anchoredPosition(), 30, -20);
    EXPECT_FLOAT_EQ(rt->anchoredPosition3D().z, 7);

    // Re-parenting without keeping the world position keeps the anchored values.
    auto* other = GetRect(CreateUIObject("other", nullptr));
    other->SetSizeDelta({100, 100});
    other->SetPivot({0, 0});
    // The new parent's pivot is its bottom-left corner, so its centre is at (50, 50) and the
    // anchored (30, -20) becomes (80, 30).
    rt->SetParent(other, false);
    ExpectVec(rt->anchoredPosition(), 30, -20);
    ExpectVec(rt->localPosition().xy(), 80, 30);

    // Keeping the world position derives new anchored values.
    Vec3 world = rt->position();
    rt->SetParent(root, true);
    EXPECT_TRUE(Approximately(rt->position(), world));
    ExpectVec(rt->anchoredPosition(), rt->localPosition().x, rt->localPosition().y);
}

TEST_F(UiRectTest, InstantiatedTemplateKeepsItsAnchoredLayoutUnderANewParent) {
    GameObject* tpl = engine.CreateTemplate("popup");
    auto* trt = tpl->ReplaceTransform<RectTransform>();
    trt->SetAnchoredPosition({10, 20});
    trt->SetSizeDelta({50, 60});
    GameObject* child = engine.CreateGameObject("label", trt);
    auto* crt = child->ReplaceTransform<RectTransform>();
    // Place takes both anchors, then sizeDelta, then anchoredPosition, so the label is its 50 x 60
    // parent less 10 each way.
    crt->Place({0, 0}, {1, 1}, {-10, -10}, {0, 0});

    // A parent whose pivot is its bottom-left corner: its centre is at (100, 50) locally.
    auto* parent = GetRect(CreateUIObject("panel"));
    parent->SetPivot({0, 0});
    parent->SetSizeDelta({200, 100});

    GameObject* copy = engine.Instantiate(tpl, parent);
    auto* rt = GetRect(copy);
    ASSERT_NE(rt, nullptr);
    ExpectVec(rt->anchoredPosition(), 10, 20);
    ExpectVec(rt->localPosition().xy(), 110, 70);
    auto* label = GetRect(copy->transform()->GetChild(0)->gameObject());
    ASSERT_NE(label, nullptr);
    ExpectVec(label->size(), 40, 50);
    ExpectVec(label->localPosition().xy(), 0, 0);
}

TEST(UiCanvasScaler, ScaleFactorForScreenSizes) {
    struct Case {
        const char* name;
        CanvasScaler::ScaleMode mode;
        CanvasScaler::ScreenMatchMode match;
        float matchWidthOrHeight;
        Vec2 reference, screen;
        float dpi, expected;
    };
    using M = CanvasScaler::ScaleMode;
    using S = CanvasScaler::ScreenMatchMode;
    // On the 1080 x 1080 screen the width ratio is 1 and the height ratio 1080 / 1920 = 0.5625.
    // Expand takes the smaller, Shrink the larger, and halfway is the geometric mean, sqrt(0.5625)
    // = 0.75, not the average 0.78125. A zero reference width, screen or dpi falls back to 1.
    const Case cases[] = {
        {"half size, width",
         M::ScaleWithScreenSize,
         S::MatchWidthOrHeight,
         0,
         {1080, 1920},
         {540, 960},
         160,
         0.5f},
        {"square, width",
         M::ScaleWithScreenSize,
         S::MatchWidthOrHeight,
         0,
         {1080, 1920},
         {1080, 1080},
         160,
         1.0f},
        {"square, height",
         M::ScaleWithScreenSize,
         S::MatchWidthOrHeight,
         1,
         {1080, 1920},
         {1080, 1080},
         160,
         0.5625f},
        {"square, halfway",
         M::ScaleWithScreenSize,
         S::MatchWidthOrHeight,
         0.5f,
         {1080, 1920},
         {1080, 1080},
         160,
         0.75f},
        {"match above 1 clamps",
         M::ScaleWithScreenSize,
         S::MatchWidthOrHeight,
         3,
         {1080, 1920},
         {1080, 1080},
         160,
         0.5625f},
        {"expand", M::ScaleWithScreenSize, S::Expand, 0, {1080, 1920}, {1080, 1080}, 160, 0.5625f},
        {"shrink", M::ScaleWithScreenSize, S::Shrink, 0, {1080, 1920}, {1080, 1080}, 160, 1.0f},
        {"no reference", M::ScaleWithScreenSize, S::MatchWidthOrHeight, 0, {0, 1920}, {540, 960}, 160, 1.0f},
        {"no screen", M::ScaleWithScreenSize, S::MatchWidthOrHeight, 0.5f, {1080, 1920}, {0, 0}, 160, 1.0f},
        {"physical", M::ConstantPhysicalSize, S::MatchWidthOrHeight, 0, {}, {540, 960}, 192, 2.0f},
        {"physical, unknown dpi", M::ConstantPhysicalSize, S::MatchWidthOrHeight, 0, {}, {540, 960}, 0, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasScaler s;
        s.uiScaleMode = c.mode;
        s.screenMatchMode = c.match;
        s.matchWidthOrHeight = c.matchWidthOrHeight;
        s.referenceResolution = c.reference;
        s.physicalDpi = 96;
        EXPECT_NEAR(s.ComputeScaleFactor(c.screen, c.dpi), c.expected, 1e-4f);
    }
}

TEST_F(UiRectTest, OverlayCanvasCoversTheScreenAtItsScale) {
    Screen::SetSize(540, 960);
    GameObject* go = CreateCanvas("hud");
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    auto* panel = GetRect(CreateUIObject("panel", go->transform()));
    panel->Stretch();
    auto* button = GetRect(CreateUIObject("button", panel));
    // In canvas units this spans x 880 to 1080 and y 0 to 100. Halved, that is 440 to 540 and 0 to
    // 50 in pixels, so x 430 misses by 10.
    button->Place({1, 0}, {1, 0}, {200, 100}, {-100, 50}); // centred 100 units in from the bottom-right

    engine.Tick(0.016f);
    auto* canvas = go->GetComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    ExpectVec(canvas->rectTransform()->size(), 1080, 1920);
    ExpectRect(panel->ScreenRect(), 0, 0, 540, 960);
    ExpectRect(button->ScreenRect(), 440, 0, 100, 50);
    EXPECT_TRUE(button->ContainsScreenPoint({500, 25}));
    EXPECT_FALSE(button->ContainsScreenPoint({430, 25}));

    // Turning the phone re-fits the canvas on the next frame (now matching 960 to 1080
    // wide); anchored children follow.
    Screen::SetSize(960, 540);
    engine.Tick(0.016f);
    const float s = 960.0f / 1080.0f;
    EXPECT_NEAR(canvas->scaleFactor(), s, 1e-5f);
    ExpectRect(panel->ScreenRect(), 0, 0, 960, 540);
    ExpectRect(button->ScreenRect(), 960 - 200 * s, 0, 200 * s, 100 * s);
}

TEST_F(UiRectTest, ScreenSpaceCameraCanvasFillsTheCameraView) {
    Screen::SetSize(540, 960);
    GameObject* camGo = engine.CreateGameObject("ui camera");
    auto* cam = camGo->AddComponent<Camera>();
    camGo->transform()->SetPosition({0, 0, -10});
    GameObject* go = CreateCanvas("windows", RenderMode::ScreenSpaceCamera);
    auto* canvas = go->GetComponent<Canvas>();
    canvas->SetWorldCamera(cam);
    canvas->SetPlaneDistance(100);
    auto* panel = GetRect(CreateUIObject("panel", go->transform()));
    panel->Place({0.5f, 0.5f}, {1, 1}, {}, {}); // the top-right quarter

    engine.Tick(0.016f);
    EXPECT_TRUE(Approximately(canvas->transform()->position(), Vec3(0, 0, 90), 1e-3f));
    // The quarter starts at the screen centre, (270, 480), so (400, 700) is inside and (100, 700)
    // is left of it.
    Rect r = panel->ScreenRect();
    EXPECT_NEAR(r.x, 270, 0.05f);
    EXPECT_NEAR(r.y, 480, 0.05f);
    EXPECT_NEAR(r.width, 270, 0.05f);
    EXPECT_NEAR(r.height, 480, 0.05f);
    EXPECT_TRUE(panel->ContainsScreenPoint({400, 700}));
    EXPECT_FALSE(panel->ContainsScreenPoint({100, 700}));
}

TEST_F(UiRectTest, SafeAreaPanelFollowsTheScreen) {
    Screen::SetSize(540, 960);
    Screen::SetSafeArea({0, 60, 540, 840});
    GameObject* go = CreateCanvas("main");
    auto* panelGo = CreateUIObject("safe", go->transform());
    auto* panel = GetRect(panelGo);
    panel->Stretch();
    auto* safe = panelGo->AddComponent<SafeAreaPanel>();
    // Anchors are the safe area as fractions of the screen: 60 / 960 = 0.0625 and 900 / 960 =
    // 0.9375. No Tick has run yet, so the component must fit the panel as it is added, with the
    // screen already set.
    ExpectVec(panel->anchorMin(), 0, 0.0625f);
    ExpectVec(panel->anchorMax(), 1, 0.9375f);
    engine.Tick(0.016f);
    ExpectRect(panel->ScreenRect(), 0, 60, 540, 840);

    // Rotated: a notch on the left; re-fitted on the next frame.
    Screen::SetSize(960, 540);
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Screen::SetSafeArea({48, 0, 864, 540});
    engine.Tick(0.016f);
    ExpectVec(panel->anchorMin(), 0.05f, 0);
    ExpectVec(panel->anchorMax(), 0.95f, 1);
    ExpectRect(panel->ScreenRect(), 48, 0, 864, 540);

    // Not conforming vertically keeps the full height.
    Screen::SetSafeArea({48, 30, 864, 480});
    safe->SetConformY(false);
    engine.Tick(0.016f);
    // Following y would give 30 / 540 and 510 / 540 instead of 0 and 1.
    ExpectVec(panel->anchorMin(), 0.05f, 0);
    ExpectVec(panel->anchorMax(), 0.95f, 1);
}

} // namespace
