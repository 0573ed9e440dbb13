/*
 * Drives the timed reward panel through the won window of the shared fixture and checks what it
 * shows, pays and reports. A test first sets its remote value, cash multiplier or ad answer, then
 * opens the panel, lets engine time pass and, where a claim is tested, taps a button. The outcome
 * is read from the change in Gold(), from the completions list that the panel's callback fills and
 * from the fixture's count of loads. A test that opens the panel more than once hides the window
 * and waits for it to vanish in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/meta/reward_timed_panel.h"
#include "meta/level_end_fixture.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "seam_fakes.h"

using namespace game;
using level_end_test::AdAnswer;

namespace {

class RewardTimedPanelTest : public level_end_test::LevelEndTest {
protected:
    // The panel of the won window, shown over a won level of the given fill.
    RewardTimedPanel* Open(int placed, int counted = 100) {
        SetFill(placed, counted);
        RewardTimedPanel* panel = ShowWon();
        // A window that fails to open gives null, which callers check before they use the panel.
        // shownAt is taken once the panel is up, so later times count from its appearance.
        if (panel) {
            panel->SetOnCompletedCallback([this](bool rewarded) { completions.push_back(rewarded); });
            shownAt = engine().time().time;
        }
        return panel;
    }
    // Callers wait for a target time minus this value, so time already spent is not waited for
    // twice: 4.5 s after the showing, a target of 6.5 s waits 2 s more.
    float SinceShown() { return float(engine().time().time - shownAt); }
    static std::string TextOf(const eng::Handle<eng::ui::Text>& t) { return t ? t->text() : "<none>"; }
    // Both claim buttons as a tap reaches them.
    static bool Tap(const eng::Handle<eng::ui::Button>& b) { return b && b->Invoke(); }

    // One entry per completion call, true for a rewarded claim, so the length shows a missing call
    // as well as a repeated one.
    std::vector<bool> completions;
    double shownAt = 0;
};

// After a hold of half a second the multiplier falls in a straight line, by one in each 4 s stage:
// 5 - (t - 0.5) / 4. At 2.5 s that gives 4.5; at 12.5 s it reaches 2.0 and stays there, as the
// point at 20 s shows.
TEST_F(RewardTimedPanelTest, MultiplierFallsFromFiveToTwoAcrossTheThreeBarStages) {
    remote().SetValue("dynamic_rewarded_bar_duration", 4.0);
    RewardTimedPanel* panel = Open(100);
    ASSERT_NE(panel, nullptr);
    struct Point {
        float at; // seconds after the panel appeared
        float multiplier;
        int stage; // background shown; -1 where a stage just ends
        const char* text;
    };
    // Stages change at 4.5 s and 8.5 s, and the last one runs out at 12.5 s. Points at those times
    // carry -1, since either background could be showing at that instant.
    const Point points[] = {
        {0.25f, 5.0f, 0, "5.0x"},  {2.5f, 4.5f, 0, "4.5x"},  {4.5f, 4.0f, -1, "4.0x"},
        {6.5f, 3.5f, 1, "3.5x"},   {8.5f, 3.0f, -1, "3.0x"}, {10.5f, 2.5f, 2, "2.5x"},
        {12.5f, 2.0f, -1, "2.0x"}, {20.0f, 2.0f, 2, "2.0x"},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(p.at);
        Seconds(p.at - SinceShown());
        const float m = panel->currentMultiplier();
        EXPECT_NEAR(m, p.multiplier, 1e-3f);
        EXPECT_EQ(TextOf(panel->multiplierText), p.text);
        // The amount shown is the amount a claim now would pay.
        EXPECT_EQ(TextOf(panel->multCashAmountText), "+" + eng::FormatFixed(std::floor(m * 100.0f), 0));
        // Asserted before the loop, which indexes three entries.
        ASSERT_EQ(panel->bgs.size(), 3u);
        for (int i = 0; i < 3 && p.stage >= 0; ++i)
            EXPECT_EQ(panel->bgs[size_t(i)]->gameObject()->activeSelf(), i == p.stage) << i;
    }
    EXPECT_NEAR(panel->fillImage->fillAmount(), 0, 1e-4f) << "the bar ends empty";
    EXPECT_TRUE(panel->nonRewardedButton->gameObject()->activeSelf()) << "the plain claim has popped";
}

// A full level is worth 100 coins here, so 555 of 1000 gives 55.5. The multiplier at 3 s is 5 -
// 2.5 / 4 = 4.375. Fractions are dropped from the final product, not from the coins before they
// are multiplied.
TEST_F(RewardTimedPanelTest, ClaimsPayTheWholeCoinsTheyShowAndCompleteOnceASecondLater) {
    struct Case {
        const char* what;
        bool rewarded;
        float tapAt;
        int placed, counted;
        int cash;
        double paid;
    };
    const Case cases[] = {
        {"plain claim at 60 % fill", false, 4.0f, 60, 100, 1, 60},
        {"plain claim with double cash", false, 4.0f, 50, 100, 2, 100},
        // The amount shown is 111; paying floor(55.5) x 2 = 110 would pay less than it says.
        {"plain claim, fraction of a coin doubled", false, 4.0f, 555, 1000, 2, 111},
        {"rewarded within the first half second", true, 0.25f, 100, 100, 1, 500},
        {"rewarded after the bar ran out", true, 13.0f, 100, 100, 1, 200},
        // Multiplier 4.375 on 100 coins pays 437, not 437.5.
        {"rewarded mid-stage", true, 3.0f, 100, 100, 1, 437},
        {"rewarded with double cash", true, 0.25f, 100, 100, 2, 1000},
    };
    remote().SetValue("dynamic_rewarded_bar_duration", 4.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the panel opens, so the amount it shows already includes it: 50 coins with a
        // cash multiplier of 2 read as 100.
        Constants::cashMultiplier() = c.cash;
        completions.clear();
        const double before = Gold();
        const int loadsBefore = loads;
        RewardTimedPanel* panel = Open(c.placed, c.counted);
        ASSERT_NE(panel, nullptr);
        Seconds(c.tapAt - SinceShown());
        // Read before the tap, so the payment is compared with what the player saw when claiming
        // and not with a label rewritten afterwards.
        const std::string shown =
            c.rewarded ? TextOf(panel->multCashAmountText) : TextOf(panel->nonMultCashAmountText);
        ASSERT_TRUE(Tap(c.rewarded ? panel->rewardedButton : panel->nonRewardedButton));
        const double paid = Gold() - before;
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(paid, std::floor(paid));
        EXPECT_NE(shown.find(eng::FormatFixed(paid, 0)), std::string::npos) << shown;
        // The other button is tapped at once, before the completion delay is over. Its result is
        // ignored because only the unchanged gold matters.
        Tap(c.rewarded ? panel->nonRewardedButton : panel->rewardedButton);
        EXPECT_EQ(Gold() - before, c.paid) << "a second claim pays nothing";

        // The two waits bracket the one-second delay: nothing yet at 0.9 s, the callback by 1.1 s.
        // Two further seconds show that neither callback nor payment comes again.
        Seconds(0.9f);
        EXPECT_TRUE(completions.empty());
        Seconds(0.2f);
        EXPECT_EQ(completions, std::vector<bool>{c.rewarded});
        EXPECT_EQ(loads, loadsBefore + 1) << "the route runs after the callback";
        Seconds(2);
        EXPECT_EQ(completions.size(), 1u);
        EXPECT_EQ(Gold() - before, c.paid);

        // The window has to be gone before the next case opens it, or that case would meet the
        // showing left over from this one.
        IWindowExtentions::Hide(Won());
        ASSERT_TRUE(FramesUntil([&] { return !Won()->IsVisible(); }));
    }
}

// Both answers pay nothing, stop the multiplier and leave the plain claim, which pays 100 and
// completes with false. They differ in whether the video button stays visible; in both cases it no
// longer takes taps.
TEST_F(RewardTimedPanelTest, AFailedOrMissingVideoLeavesThePlainClaimAndTheNextLevelStartsAfresh) {
    struct Case {
        AdAnswer answer;
        bool rewardedButtonShown;
    };
    for (const Case c : {Case{AdAnswer::Failed, false}, Case{AdAnswer::NotReady, true}}) {
        SCOPED_TRACE(int(c.answer));
        adAnswer = c.answer;
        completions.clear();
        const double before = Gold();
        RewardTimedPanel* panel = Open(100);
        ASSERT_NE(panel, nullptr);
        Seconds(5);
        ASSERT_TRUE(Tap(panel->rewardedButton));
        EXPECT_EQ(Gold(), before);
        EXPECT_EQ(panel->rewardedButton->gameObject()->activeSelf(), c.rewardedButtonShown);
        EXPECT_FALSE(panel->rewardedButton->interactable());
        EXPECT_FALSE(Won()->blocker()->activeSelf()) << "the window takes taps again";
        const float frozen = panel->currentMultiplier();
        Seconds(3);
        EXPECT_FLOAT_EQ(panel->currentMultiplier(), frozen) << "the multiplier stays where it stopped";

        ASSERT_TRUE(Tap(panel->nonRewardedButton));
        EXPECT_EQ(Gold() - before, 100);
        Seconds(1.1f);
        EXPECT_EQ(completions, std::vector<bool>{false});

        // The next level's panel offers the video again from a full bar.
        IWindowExtentions::Hide(Won());
        ASSERT_TRUE(FramesUntil([&] { return !Won()->IsVisible(); }));
        adAnswer = AdAnswer::Completed;
        // Reopening has to undo what the last showing left behind: a hidden or disabled video
        // button, a stopped bar and a visible plain button.
        panel = Open(100);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->rewardedButton->gameObject()->activeSelf());
        EXPECT_TRUE(panel->rewardedButton->interactable());
        EXPECT_FLOAT_EQ(panel->fillImage->fillAmount(), 1);
        EXPECT_TRUE(panel->bgs[0]->gameObject()->activeSelf());
        EXPECT_FALSE(panel->nonRewardedButton->gameObject()->activeSelf()) << "the plain claim pops later";
        IWindowExtentions::Hide(Won());
        ASSERT_TRUE(FramesUntil([&] { return !Won()->IsVisible(); }));
    }
}

// Pending leaves the request unanswered in the fixture's video, so the test can fire both
// callbacks by hand once the window is destroyed. Neither may pay, complete or load a level.
TEST_F(RewardTimedPanelTest, AVideoEndingAfterThePanelIsGoneIsDropped) {
    adAnswer = AdAnswer::Pending;
    RewardTimedPanel* panel = Open(100);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Tap(panel->rewardedButton));
    ASSERT_TRUE(video.has_value());
    EXPECT_EQ(video->Source, RewardedSourceType::x5_dynamic_timed);
    EXPECT_EQ(video->RewardedType, RewardedAdType::Income);
    const double before = Gold();
    // The panel goes with the window, so its pointer must not be used from here on; the checks
    // below read only the fixture's state.
    engine().DestroyImmediate(Won()->gameObject());
    video->OnCompletedCallback();
    video->OnFailedCallback();
    Seconds(2);
    EXPECT_EQ(Gold(), before);
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(loads, 0);
}

} // namespace

namespace {

// Two claims with no level load between them show one offer, and OnLevelLoaded makes the next one
// possible.
TEST_F(RewardTimedPanelTest, TheSetupOfferIsChosenOncePerLevelLoad) {
    remote().SetValue("is_new_setup_offer_active", true);
    levels->currentLevel = level_end_test::MakeLevel(3, LevelType::MakeUp2, SetupType::MakeUp);
    levels->highestLevelNumber = 7;
    std::vector<OfferPopupType> offers;
    // Records each offer asked for. One entry after the first claim and two after the third prove
    // that the claim between them asked for none.
    tidyup_test::Provide<tidyup_test::FakeLevelOffers>().show = [&](OfferPopupType t) {
        offers.push_back(t);
        return true;
    };
    // Plays one whole showing and returns the route read before the claim is made. A panel that
    // fails to open returns LoadNextLevel, the value the second claim expects, so there the load
    // count of 1 is what proves that the claim ran.
    auto claim = [&] {
        RewardTimedPanel* panel = Open(100);
        if (!panel) return NextStepRoute::LoadNextLevel;
        const NextStepRoute route = panel->nextStep().route;
        Seconds(2.5f);
        Tap(panel->nonRewardedButton);
        Seconds(1.5f);
        IWindowExtentions::Hide(Won());
        FramesUntil([&] { return !Won()->IsVisible(); });
        return route;
    };
    EXPECT_EQ(claim(), NextStepRoute::ShowLevelOffer);
    EXPECT_EQ(offers, std::vector<OfferPopupType>{OfferPopupType::Makeup2});
    EXPECT_EQ(loads, 0) << "the offer takes the road on";
    EXPECT_EQ(claim(), NextStepRoute::LoadNextLevel) << "no second offer before a level loads";
    EXPECT_EQ(loads, 1);
    EventManager::Send(OnLevelLoaded::Create());
    // The same level is set again, so the third claim differs from the first in coming after a
    // level load.
    levels->currentLevel = level_end_test::MakeLevel(3, LevelType::MakeUp2, SetupType::MakeUp);
    EXPECT_EQ(claim(), NextStepRoute::ShowLevelOffer);
    EXPECT_EQ(offers.size(), 2u);
}

} // namespace
