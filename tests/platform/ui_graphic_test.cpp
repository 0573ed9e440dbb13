/*
 * Checks the geometry and numbers that UI graphics work out, such as meshes, borders, font sizes
 * and draw commands, without rendering anything. Tests change a setting and read the result
 * straight away; no frame is run, so getters and builders must reflect the current settings at
 * once. Sprite sizes come from a table shared by the whole process, which a test fills before
 * giving an image a sprite and which TearDown empties.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_draw.h"

using namespace eng;
using namespace eng::ui;

namespace {

class UiGraphicTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        canvas = CreateCanvas("ui");
    }
    // The table is static and outlives the fixture, so entries left in it would reach the next
    // test.
    void TearDown() override { SpriteTable::Clear(); }
    // Without a parent the image goes straight on the fixture's canvas, after the children already
    // there.
    Image* MakeImage(Vec2 size, Transform* parent = nullptr) {
        GameObject* go = CreateUIObject("image", parent ? parent : canvas->transform());
        GetRect(go)->SetSizeDelta(size);
        return go->AddComponent<Image>();
    }
    Engine engine;
    GameObject* canvas = nullptr;
};

TEST_F(UiGraphicTest, FilledImageCoversTheFilledShare) {
    using F = Image::FillMethod;
    // For cases where the area alone settles the result: the whole rect, or nothing.
    auto all = [](Vec2) { return true; };
    struct Case {
        const char* name;
        F method;
        int origin;
        bool clockwise;
        float amount;
        float area; // of a 100 x 100 rect centred on its pivot
        // Each condition is a half-plane or a corner formed by two, hence convex: if the corners
        // of a triangle are inside, so is the whole triangle. That is why checking vertices is
        // enough.
        std::function<bool(Vec2)> inside;
    };
    // The rect runs from -50 to 50 on both axes. A quarter filled from the right has area 2500 and
    // starts at x = 25. A clockwise eighth from the bottom turns towards the left, so it stays in
    // the lower left quarter with area 1250.
    const Case cases[] = {
        {"horizontal from the right", F::Horizontal, 1, true, 0.25f, 2500,
         [](Vec2 p) { return p.x >= 25 - 1e-3f; }},
        {"vertical from the bottom", F::Vertical, 0, true, 0.5f, 5000, [](Vec2 p) { return p.y <= 1e-3f; }},
        {"radial 360 from the top, clockwise", F::Radial360, 2, true, 0.25f, 2500,
         [](Vec2 p) { return p.x >= -1e-3f && p.y >= -1e-3f; }},
        {"radial 360 from the top, counter-clockwise", F::Radial360, 2, false, 0.25f, 2500,
         [](Vec2 p) { return p.x <= 1e-3f && p.y >= -1e-3f; }},
        {"radial 360 eighth from the bottom", F::Radial360, 0, true, 0.125f, 1250,
         [](Vec2 p) { return p.x <= 1e-3f && p.y <= 1e-3f; }},
        {"radial 180 from the bottom, half", F::Radial180, 0, true, 0.5f, 5000,
         [](Vec2 p) { return p.x <= 1e-3f; }},
        {"radial 90 from the bottom left, half", F::Radial90, 0, true, 0.5f, 5000,
         [](Vec2 p) { return p.y >= p.x - 1e-3f; }},
        {"radial full", F::Radial360, 0, true, 1.0f, 10000, all},
        {"nothing", F::Radial90, 3, true, 0.0f, 0, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image* img = MakeImage({100, 100});
        img->SetType(Image::Type::Filled);
        img->SetFillMethod(c.method);
        img->SetFillOrigin(c.origin);
        img->SetFillClockwise(c.clockwise);
        img->SetFillAmount(c.amount);
        UIMesh mesh = img->BuildMesh();
        // Area and position are both needed: a fill from the wrong side would have the right area,
        // and a fill that is too small could still lie in the right place.
        EXPECT_NEAR(mesh.Area(), c.area, 0.5f);
        for (auto& v : mesh.vertices)
            EXPECT_TRUE(c.inside(v.position)) << v.position.x << ", " << v.position.y;
    }
}

TEST_F(UiGraphicTest, FillAmountStaysInRange) {
    Image* img = MakeImage({100, 100});
    // NaN has to be handled on purpose, since comparisons with it are false and a plain clamp may
    // let it through. Here it must become 0.
    const float in[] = {2.0f, -1.0f, NAN, 0.3f};
    const float out[] = {1.0f, 0.0f, 0.0f, 0.3f};
    for (int i = 0; i < 4; ++i) {
        img->SetFillAmount(in[i]);
        EXPECT_FLOAT_EQ(img->fillAmount(), out[i]);
    }
}

TEST_F(UiGraphicTest, SlicedBordersShrinkToFitASmallRect) {
    SpriteTable::Set("panel", {{64, 64}, {20, 10, 20, 10}});
    Image* img = MakeImage({200, 100});
    img->SetSprite("panel");
    img->SetType(Image::Type::Sliced);
    // Nine quads of two triangles, six indices each.
    EXPECT_EQ(img->BuildMesh().indices.size(), 9u * 6);
    EXPECT_NEAR(img->BuildMesh().Area(), 200 * 100, 1e-2f);
    EXPECT_EQ(img->ScaledBorders(), Vec4(20, 10, 20, 10));

    // The side borders need 20 + 20 = 40 but only 20 is there, so they halve to 10. The other two
    // stay at 10 because the height of 100 has room: the axes shrink separately.
    GetRect(img)->SetSizeDelta({20, 100}); // narrower than the two side borders
    EXPECT_EQ(img->ScaledBorders(), Vec4(10, 10, 10, 10));
    img->SetFillCenter(false);
    // Back to full size before measuring. The missing centre is (200 - 40) x (100 - 20) = 160 x
    // 80, which leaves a frame of 7200.
    GetRect(img)->SetSizeDelta({200, 100});
    EXPECT_NEAR(img->BuildMesh().Area(), 200 * 100 - 160 * 80, 1e-2f);
}

TEST_F(UiGraphicTest, NativeSizeAndPreservedAspectUseTheSpriteTable) {
    SpriteTable::Set("coin", {{64, 32}, {}});
    Image* img = MakeImage({300, 300});
    EXPECT_FALSE(img->SetNativeSize()); // no sprite yet
    img->SetSprite("coin");
    img->SetPreserveAspect(true);
    // The sprite is twice as wide as high, so the full width of 300 gives a height of 150, centred
    // in the rect from -75 to 75.
    Rect r = img->DrawRect();
    EXPECT_FLOAT_EQ(r.width, 300);
    EXPECT_FLOAT_EQ(r.height, 150);
    EXPECT_FLOAT_EQ(r.y, -75);
    EXPECT_TRUE(img->SetNativeSize());
    EXPECT_EQ(GetRect(img)->size(), Vec2(64, 32));
    // A size passed in wins over the 64 x 32 in the table.
    img->SetNativeSize({10, 20});
    EXPECT_EQ(GetRect(img)->size(), Vec2(10, 20));
}

TEST_F(UiGraphicTest, TextWrapsAndFitsItsRect) {
    GameObject* go = CreateUIObject("label", canvas->transform());
    GetRect(go)->SetSizeDelta({100, 40});
    auto* text = go->AddComponent<Text>();
    text->SetFontSize(10); // 5.5 units a character
    text->SetText("aaa bbb ccc\nlongerthantheline");
    // A width of 45 holds eight characters (44 units). "aaa bbb" takes 38.5 and would need 60.5
    // with "ccc", so it breaks at the space. The 17-letter word has no space and is cut into 8 + 8
    // + 1.
    EXPECT_EQ(text->Lines(10, 45), (std::vector<std::string>{"aaa bbb", "ccc", "longerth", "anthelin", "e"}));
    text->SetWrap(false);
    // With wrapping off only the newline splits the text, however narrow the width.
    EXPECT_EQ(text->Lines(10, 45).size(), 2u);

    text->SetText("Hello world"); // 11 characters
    text->SetBestFit(true);
    text->SetBestFitRange(5, 40);
    // Wrapping is still off, so the text has to fit on one line. Size 17 would need 102.85 of the
    // 100 available.
    EXPECT_EQ(text->resolvedFontSize(), 16); // 11 * 0.55 * 16 = 96.8 wide
    text->SetCharacterSpacing(2);            // ten gaps of 2
    // The gaps use up 20, and the other 80 divided by 11 * 0.55 gives 13.2, rounded down.
    EXPECT_EQ(text->resolvedFontSize(), 13);
    GetRect(go)->SetSizeDelta({1000, 12});
    EXPECT_EQ(text->resolvedFontSize(), 12); // now the height limits it
    text->SetBestFitRange(30, 20);           // swapped into order
    EXPECT_EQ(text->minSize(), 20);
    EXPECT_EQ(text->resolvedFontSize(), 20); // nothing fits: the smallest allowed
}

// "top" is created first yet must be drawn last, since canvas order outranks creation order. Two
// images must not appear at all: "faded", whose group has alpha 0, and "stencil", whose mask hides
// its own graphic.
TEST_F(UiGraphicTest, DrawListIsInSortOrderWithAlphaAndClipping) {
    GameObject* front = CreateCanvas("front");
    front->GetComponent<Canvas>()->SetSortingOrder(2);
    Image* top = MakeImage({50, 50}, front->transform());
    Image* back = MakeImage({540, 960});
    GameObject* viewport = CreateUIObject("viewport", canvas->transform());
    GetRect(viewport)->SetSizeDelta({200, 200});
    viewport->AddComponent<RectMask2D>();
    Image* clipped = MakeImage({400, 100}, viewport->transform());
    Image* faded = MakeImage({10, 10});
    faded->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0);
    Image* stencil = MakeImage({10, 10});
    stencil->gameObject()->AddComponent<Mask>()->SetShowMaskGraphic(false);
    back->SetColor({1, 0, 0, 0.5f});
    canvas->AddComponent<CanvasGroup>()->SetAlpha(0.5f);

    auto list = BuildDrawList(engine);
    std::vector<const Graphic*> order;
    for (auto& c : list)
        order.push_back(c.graphic);
    EXPECT_EQ(order, (std::vector<const Graphic*>{back, clipped, top}));
    ASSERT_EQ(list.size(), 3u);
    // The colour's 0.5 times the canvas group's 0.5.
    EXPECT_FLOAT_EQ(list[0].color.a, 0.25f);
    EXPECT_EQ(list[0].screenRect, Rect(0, 0, 540, 960));
    EXPECT_FALSE(list[0].clipped);
    EXPECT_TRUE(list[1].clipped);
    // The 200 x 200 viewport is centred on the 540 x 960 screen: 270 - 100 = 170 and 480 - 100 =
    // 380. The image's own rect below is left uncut at 400 wide, so whoever draws it has to apply
    // the clip.
    EXPECT_EQ(list[1].clip, Rect(170, 380, 200, 200));
    EXPECT_EQ(list[1].screenRect, Rect(70, 430, 400, 100));
    EXPECT_EQ(list[2].canvas, front->GetComponent<Canvas>());
}

} // namespace
