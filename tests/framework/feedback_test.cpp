/*
 * Drives pooled UI feedback through its whole life on a simulated clock and checks when it pops,
 * leans, fades and returns to the pool. A test creates a feedback on the fixture's canvas, adjusts
 * it with setters that hand the same object back, shows it, and then lets Run tick the engine and
 * sample scale, angle, alpha and position into a Timeline. Timings are compared relative to the
 * first visible motion, with a slack of one or two frames. Showing has to come before Run, which
 * does not do it itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "framework/framework_fixture.h"
#include "game/framework/feedback_system.h"
#include "game/framework/window_system.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

using namespace game;

namespace {

// Frame length in game seconds; the time tolerances below are built from it, so a longer frame
// also loosens the checks.
constexpr float kDt = 0.01f;

class FeedbackTest : public FrameworkTest {
protected:
    FeedbackTest() {
        // The canvas must be handed over before a test calls Create, which parents the new
        // feedback under it.
        canvas_ = eng::ui::CreateCanvas("UI")->GetComponent<eng::ui::Canvas>();
        feedback()->SetCanvas(canvas_);
    }

    FeedbackSystem* feedback() { return Tovan::GetSystem<FeedbackSystem>(); }

    // What one shown feedback did, frame by frame, until it went back to its pool.
    struct Timeline {
        // Times are absolute game seconds, and -1 means the moment was not seen, which is how a
        // test tells that no fade took place.
        double start = -1;  // the frame before the first motion
        double popped = -1; // first at full size
        double faded = -1;  // first fully transparent
        double pooled = -1; // back in the pool
        float maxScale = 0;
        float maxLean = 0;      // largest |angle| about the view axis
        eng::Vec2 lastAnchored; // before it went back
        float lastScale = 0;
        float lastAlpha = 1;
    };

    // Expects f to be shown already. Ticks until the pool no longer counts the object as spawned
    // or limit game seconds have gone by; on a timeout pooled stays -1.
    Timeline Run(BaseFeedback* f, double limit = 5.0) {
        Timeline t;
        eng::GameObject* go = f->gameObject();
        auto* rect = eng::ui::GetRect(go);
        auto* group = go->GetComponent<eng::ui::CanvasGroup>();
        const double shown = engine().time().time;
        while (engine().time().time - shown < limit) {
            engine().Tick(kDt);
            const double now = engine().time().time;
            // Checked before sampling, because a parked feedback has alpha 1 and scale 0 again,
            // which would overwrite the last values seen in flight.
            if (!eng::PoolManager::Instance().IsSpawned(go)) {
                t.pooled = now;
                break;
            }
            const float s = f->content->localScale().x;
            float lean = f->content->localEulerAngles().z;
            // Maps angles above 180 to negative ones, so a lean of 330 counts as -30 and maxLean
            // treats both sides alike.
            if (lean > 180) lean -= 360;
            // Scale rests at 0 until the pop begins, so the first positive size means motion began
            // one frame earlier.
            if (t.start < 0 && s > 0) t.start = now - kDt;
            t.maxScale = std::max(t.maxScale, s);
            // The pop overshoots, so it is over when the size is back down to its target.
            if (t.popped < 0 && t.maxScale > f->scale + 1e-3f && std::abs(s - f->scale) < 1e-4f)
                t.popped = now;
            if (t.faded < 0 && group->alpha() <= 1e-4f) t.faded = now;
            t.maxLean = std::max(t.maxLean, std::abs(lean));
            t.lastAnchored = rect->anchoredPosition();
            t.lastScale = s;
            t.lastAlpha = group->alpha();
        }
        return t;
    }

    eng::ui::Canvas* canvas_ = nullptr;
};

TEST_F(FeedbackTest, DefaultFeedbackPopsInAQuarterSecondFloatsAndFadesAndIsBackInThePoolAtOneAndAHalf) {
    auto* f = feedback()->Create<CustomFeedback>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->transform()->parent(), canvas_->transform());
    IWindowExtentions::Show(f->SetEmojiType(SpriteType::Perfect));
    const Timeline t = Run(f);

    ASSERT_GE(t.start, 0);
    EXPECT_NEAR(t.popped - t.start, 0.25, kDt + 1e-6);
    EXPECT_GT(t.maxScale, 1.01f); // the pop overshoots
    // Transparent at 0.75 s but pooled at 1.5 s, so the object stays spawned and invisible for the
    // second half.
    EXPECT_NEAR(t.faded - t.start, 0.25 + 0.5, kDt + 1e-6);
    EXPECT_NEAR(t.pooled - t.start, 1.5, 2 * kDt + 1e-6);
    EXPECT_NEAR(t.maxLean, 30, 0.5f);
    // Measured from where it appeared, so the upward drift of 50 is checked whatever that position
    // was.
    EXPECT_NEAR((t.lastAnchored - f->appearAncPosition).y, 50, 1e-3);
    EXPECT_NEAR((t.lastAnchored - f->appearAncPosition).x, 0, 1e-3);
    EXPECT_EQ(f->image->sprite(), "Feedback/Perfect");

    // Parked in the pool with its defaults back.
    EXPECT_FALSE(f->gameObject()->activeSelf());
    EXPECT_EQ(eng::PoolManager::Instance().ParkedCount(f->gameObject()->transform()->root()->gameObject()),
              0);
    EXPECT_FLOAT_EQ(f->CanvasGroup()->alpha(), 1);
    // Run relies on this zero: it takes the first positive scale as the start of the next showing.
    EXPECT_FLOAT_EQ(f->content->localScale().x, 0);
}

TEST_F(FeedbackTest, WithoutFadeItTurnsBackAndShrinksBeforeGoingBack) {
    auto* f = IFeedbackExtentions::SetFadeOffOnDisappear(feedback()->Create<CustomFeedback>(), false);
    IFeedbackExtentions::SetRotationRepeat(IFeedbackExtentions::SetScale(f, 1.5f), 3);
    IWindowExtentions::Show(f);
    const Timeline t = Run(f);
    // pop 0.25, three swings of 0.25, turn back 0.125, shrink 0.25
    EXPECT_NEAR(t.popped - t.start, 0.25, kDt + 1e-6);
    // Adds up to 1.375 s, of which the last 0.375 s replace the fade.
    EXPECT_NEAR(t.pooled - t.start, 0.25 + 0.75 + 0.125 + 0.25, 2 * kDt + 1e-6);
    EXPECT_LT(t.faded, 0);
    EXPECT_FLOAT_EQ(t.lastAlpha, 1);
    // The last sample comes before the return, so the size is near zero rather than exactly zero.
    EXPECT_NEAR(t.lastScale, 0, 0.05f);
    EXPECT_GT(t.maxScale, 1.5f);
}

TEST_F(FeedbackTest, ReusedFeedbackComesBackFromThePoolOnTopWithItsDefaults) {
    auto* first = feedback()->Create<CustomFeedback>();
    eng::GameObject* go = first->gameObject();
    IWindowExtentions::Show(first);
    Run(first);
    ASSERT_FALSE(eng::PoolManager::Instance().IsSpawned(go));

    // This panel is added as a later sibling, so the reused feedback is last again only if Create
    // moves it there.
    eng::ui::CreateUIObject("Panel", canvas_->transform());
    auto* again = feedback()->Create<CustomFeedback>();
    EXPECT_EQ(again, first);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(go->transform()->GetSiblingIndex(), canvas_->transform()->childCount() - 1);
    EXPECT_FLOAT_EQ(again->CanvasGroup()->alpha(), 1);
    EXPECT_FLOAT_EQ(again->content->localScale().x, 0);
    // A second one while the first is out is a new copy.
    EXPECT_NE(feedback()->Create<CustomFeedback>(), again);
}

TEST_F(FeedbackTest, TextKindsShowTheirTextAndTheCantFitKindItsOwnDefaults) {
    auto* text = feedback()->Create<TextFeedback>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, "Feedback");
    IWindowExtentions::Show(text->SetText("Nice!"));
    engine().Tick(kDt);
    EXPECT_EQ(text->textMesh->text(), "Nice!");
    EXPECT_EQ(text->textMesh->color(), eng::Color::Black());

    auto* cantFit = feedback()->Create<CantFitFeedback>();
    ASSERT_NE(cantFit, nullptr);
    EXPECT_FLOAT_EQ(cantFit->duration, 0.7f);
    // The sign varies from one feedback to the next, so only the size of the angle is fixed.
    EXPECT_FLOAT_EQ(std::abs(cantFit->rotationAngle), 10);
    EXPECT_EQ(cantFit->disappearAncOffset, eng::Vec2(0, 100));
    IWindowExtentions::Show(cantFit);
    // Due back at 0.1 + 0.35 + 3.5 = 3.95 s, inside Run's default limit of 5 s; slower defaults
    // would need a larger one.
    const Timeline t = Run(cantFit);
    EXPECT_EQ(cantFit->textMesh->text(), CantFitFeedback::kText);
    // The first lean (from 0.1 s, half a swing) now outlasts the pop, so the swings start after it.
    EXPECT_NEAR(t.pooled - t.start, 0.1 + 0.7 / 2 + 5 * 0.7, 2 * kDt + 1e-6);
    EXPECT_NEAR(t.maxLean, 10, 0.5f);
}

TEST_F(FeedbackTest, MissingTemplateIsAnErrorAndGivesNothing) {
    // With no templates left, Create has nothing to copy, so it logs the error and returns null.
    feedback()->feedbackPrefabs.clear();
    eng::LogCapture log;
    EXPECT_EQ(feedback()->Create<CustomFeedback>(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, FeedbackSystem::kMissingPrefab));
    // The fluent setters pass none along.
    EXPECT_EQ(IFeedbackExtentions::SetDuration(feedback()->Create<CustomFeedback>(), 1), nullptr);
}

TEST_F(FeedbackTest, RandomEmojiNeverDrawsCantFitAndFeedbacksLeanEitherWay) {
    auto* f = feedback()->Create<CustomFeedback>();
    std::set<SpriteType> drawn;
    for (int i = 0; i < 400; ++i)
        drawn.insert(f->RandomEmoji()->emojiType);
    EXPECT_EQ(drawn.count(SpriteType::CantFit), 0u);
    // Also demands that each of the other kinds turned up at least once in the 400 draws.
    EXPECT_EQ(drawn.size(), size_t(kSpriteTypeCount - 1));

    std::set<bool> leans;
    for (int i = 0; i < 20; ++i) {
        // No frame runs in this loop, so none of these goes back to be reused. If both signs are
        // equally likely, 20 equal leans come up about once in 524,000 runs.
        auto* g = feedback()->Create<CustomFeedback>();
        IWindowExtentions::Show(g);
        leans.insert(g->rotationAngle > 0);
    }
    EXPECT_EQ(leans.size(), 2u);
}

} // namespace
