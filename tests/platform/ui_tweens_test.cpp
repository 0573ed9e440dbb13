/*
 * Checks that tweens started on UI elements reach their end values and stop with the element. The
 * tests start tweens on objects below a canvas, advance time in 0.1 second frames and read the
 * element's own getters.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/ui_tweens.h"

using namespace eng;
using namespace eng::ui;

namespace {

class UiTweensTest : public ::testing::Test {
protected:
    void SetUp() override { canvas = CreateCanvas("ui"); }
    Engine engine;
    GameObject* canvas = nullptr;
};

TEST_F(UiTweensTest, ShortcutsDriveTheirElementToTheEndValue) {
    auto* group = canvas->AddComponent<CanvasGroup>();
    group->SetAlpha(0);
    GameObject* go = CreateUIObject("bar", canvas->transform());
    auto* image = go->AddComponent<Image>();
    image->SetFillAmount(0);
    auto* rt = GetRect(go);
    GameObject* labelGo = CreateUIObject("label", canvas->transform());
    auto* text = labelGo->AddComponent<Text>();

    tween::Fade(group, 1, 0.3f);
    tween::FillAmount(image, 0.8f, 0.3f);
    tween::SizeDelta(rt, {300, 40}, 0.3f);
    tween::AnchorPos(rt, {0, -250}, 0.3f);
    tween::Fade(text, 0, 0.3f);
    tween::ColorTo(image, Color::Red(), 0.3f);
    // After 0.2 of 0.3 seconds the values must be part way; the next three frames carry the clock
    // past the end.
    engine.RunFrames(2, 0.1f);
    EXPECT_GT(group->alpha(), 0);
    EXPECT_LT(group->alpha(), 1);
    EXPECT_GT(image->fillAmount(), 0);
    engine.RunFrames(3, 0.1f);
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.8f);
    EXPECT_EQ(rt->sizeDelta(), Vec2(300, 40));
    EXPECT_EQ(rt->anchoredPosition(), Vec2(0, -250));
    EXPECT_FLOAT_EQ(text->alpha(), 0);
    EXPECT_EQ(image->color(), Color::Red());

    // Single axes leave the other one alone.
    tween::AnchorPosX(rt, 40, 0.1f);
    // Both tweens act on one rect at once with different durations, so writing the whole vector
    // from either would undo the other axis.
    tween::AnchorPosY(rt, 0, 0.2f);
    engine.RunFrames(3, 0.1f);
    EXPECT_EQ(rt->anchoredPosition(), Vec2(40, 0));
}

TEST_F(UiTweensTest, ElementsKeyTheirTweensAndEndThemWhenDestroyed) {
    auto* group = canvas->AddComponent<CanvasGroup>();
    tween::Fade(group, 0, 1);
    EXPECT_TRUE(tween::IsTweening(group));
    // Kill returns how many tweens it ended and leaves alpha where it was, at 1.
    EXPECT_EQ(tween::Kill(group), 1);
    engine.RunFrames(3, 0.1f);
    EXPECT_FLOAT_EQ(group->alpha(), 1);

    GameObject* go = CreateUIObject("bar", canvas->transform());
    auto* image = go->AddComponent<Image>();
    bool completed = false;
    tween::FillAmount(image, 0, 0.5f).OnComplete([&] { completed = true; });
    engine.RunFrames(2, 0.1f);
    // Destroyed 0.2 seconds into 0.5; the frames that follow would have reached the end, so
    // OnComplete must stay silent.
    engine.DestroyImmediate(go);
    engine.RunFrames(10, 0.1f);
    EXPECT_FALSE(completed);

    LogCapture log;
    // The cast picks the CanvasGroup version of Fade, which a bare nullptr could not name.
    EXPECT_FALSE(tween::Fade(static_cast<CanvasGroup*>(nullptr), 1, 1).IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "null"));
}

} // namespace
