// The decoration components: which way a sway and a spin go, a flicker's moving average
// and its bad values, and the ripple's restarts.
#include <gtest/gtest.h>

#include "framework_fixture.h"
#include "game/framework/visual_behaviours.h"
#include "platform/render/light.h"

namespace {

using eng::Vec3;

// With several flags set, x wins over y and y over z. With none set the two differ: a sway falls
// back to z, a spin to y. SwayEnd therefore needs no z flag.
TEST(VisualBehaviourAxes, SwayAndSpinTakeTheFirstAxisSet) {
    struct Case {
        bool x, y, z;
        Vec3 sway, spin;
    } cases[] = {
        {true, true, false, {0.5f, 0, 0}, {1, 0, 0}},
        {false, true, true, {0, 0.5f, 0}, {0, 1, 0}},
        {false, false, true, {0, 0, 0.5f}, {0, 0, 1}},
        {false, false, false, {0, 0, 0.5f}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << c.y << c.z);
        // The sway is an offset from the start: from (1, 1, 1) with distance 0.5 and x set, the
        // end is (1.5, 1, 1).
        EXPECT_EQ(game::SwayEnd({1, 1, 1}, 0.5f, c.x, c.y), Vec3(1, 1, 1) + c.sway);
        EXPECT_EQ(game::SpinAxis(c.x, c.y, c.z), c.spin);
    }
}

using VisualBehaviourTest = FrameworkTest;

TEST_F(VisualBehaviourTest, SwayWithXAndYTravelsAlongXAndBack) {
    auto* sway = engine().CreateGameObject("Plant")->AddComponent<game::FloatingSway>();
    sway->X = sway->Y = true;
    sway->Speed = 6; // a leg a second
    engine().RunSeconds(0.5, 0.02f);
    // The half-way place is recorded, not computed, so the return leg can be compared with it
    // without assuming an easing curve.
    const Vec3 mid = sway->transform()->position();
    EXPECT_GT(mid.x, 0.01f);
    EXPECT_FLOAT_EQ(mid.y, 0);
    engine().RunSeconds(0.5, 0.02f);
    EXPECT_NEAR(sway->transform()->position().x, 0.05f, 0.002f) << "at the far end";
    engine().RunSeconds(0.5, 0.02f);
    EXPECT_NEAR(sway->transform()->position().x, mid.x, 0.002f) << "half-way back";
}

TEST_F(VisualBehaviourTest, FlickerAveragesItsSamplesAndBadValuesAreSafe) {
    eng::GameObject* candle = engine().CreateGameObject("Candle");
    // The light and its intensity come first, because the flicker takes its range from them: 2 as
    // the maximum and half of it as the minimum.
    candle->AddComponent<eng::Light>()->SetIntensity(2);
    auto* flicker = candle->AddComponent<game::LightFlicker>();
    EXPECT_FLOAT_EQ(flicker->maxIntensity(), 2);
    EXPECT_FLOAT_EQ(flicker->minIntensity(), 1);
    // A window of two samples: 1 alone gives 1, then (1 + 2) / 2 = 1.5, then (2 + 2) / 2 = 2 once
    // the 1 has left.
    flicker->smoothing = 2;
    EXPECT_FLOAT_EQ(flicker->Step(1), 1);
    EXPECT_FLOAT_EQ(flicker->Step(2), 1.5f);
    EXPECT_FLOAT_EQ(flicker->Step(2), 2) << "the oldest sample dropped";
    EXPECT_FLOAT_EQ(candle->GetComponent<eng::Light>()->intensity(), 2);
    flicker->smoothing = 0; // counts as 1: the last sample alone, no division by zero
    EXPECT_FLOAT_EQ(flicker->Step(1.25f), 1.25f);
    // Here the component draws its own samples each frame, so only the range can be checked, not
    // exact values.
    for (int i = 0; i < 10; ++i) {
        engine().Tick(0.02f);
        const float now = candle->GetComponent<eng::Light>()->intensity();
        EXPECT_TRUE(now >= 1 && now <= 2) << now;
    }

    // No light on the object: each frame does nothing.
    auto* bare = engine().CreateGameObject("Bare")->AddComponent<game::LightFlicker>();
    engine().RunFrames(5, 0.02f);
    EXPECT_FLOAT_EQ(bare->maxIntensity(), 0);
}

TEST_F(VisualBehaviourTest, RippleRestartsEveryPeriodWhileEnabled) {
    eng::GameObject* bowl = engine().CreateGameObject("Bowl");
    eng::GameObject* wave = engine().CreateGameObject("Wave", bowl->transform());
    // The bowl sleeps until anim is set, since the first restart happens as soon as the component
    // is enabled.
    bowl->SetActive(false);
    auto* ripple = bowl->AddComponent<game::rippleAnimController>();
    ripple->anim = eng::Handle<eng::GameObject>(wave);
    bowl->SetActive(true);
    EXPECT_EQ(ripple->restarts, 1) << "at once";
    // 2.1 s falls just short of the 2.133 s period, and the next 0.05 s crosses it. The step of
    // 0.01 s is small enough to tell the two apart.
    engine().RunSeconds(2.1, 0.01f);
    EXPECT_EQ(ripple->restarts, 1);
    engine().RunSeconds(0.05, 0.01f);
    EXPECT_EQ(ripple->restarts, 2) << "at 2.133 s";
    // Brings the total to 4.3 s, just past the second period's end at 4.266 s.
    engine().RunSeconds(2.15, 0.01f);
    EXPECT_EQ(ripple->restarts, 3) << "at 4.266 s";
    EXPECT_TRUE(wave->activeSelf());

    ripple->SetEnabled(false);
    // Longer than two periods, so a timer still running would show up as extra restarts.
    engine().RunSeconds(5, 0.02f);
    EXPECT_EQ(ripple->restarts, 3) << "stopped while disabled";
    ripple->SetEnabled(true);
    EXPECT_EQ(ripple->restarts, 4) << "enabling restarts at once";
}

TEST_F(VisualBehaviourTest, SpinTurnsOnlyItsAxisAndRockStaysInRange) {
    auto* fan = engine().CreateGameObject("Fan")->AddComponent<game::SimpleRotateObject>();
    fan->Z = true;
    // One second at the default speed turns the fan by 20 degrees, within half a degree.
    engine().RunSeconds(1, 0.02f);
    const Vec3 e = fan->transform()->localEulerAngles();
    EXPECT_NEAR(e.z, 20, 0.5f);
    EXPECT_NEAR(e.x, 0, 0.01f);
    EXPECT_NEAR(e.y, 0, 0.01f);

    auto* rock = engine().CreateGameObject("Toy")->AddComponent<game::SimpleBounceRot>();
    for (int i = 0; i < 50; ++i) {
        engine().Tick(0.1f);
        float y = rock->transform()->eulerAngles().y;
        // Euler angles may come back as 0 to 360, so a rock to -10 reads as 350 and has to be
        // folded before its size is compared with the limit of 20.
        if (y > 180) y -= 360;
        EXPECT_LE(std::abs(y), 20.01f);
    }
}

} // namespace
