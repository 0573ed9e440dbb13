/*
 * Checks the timed-content rules, which are plain calculations: which levels offer timed content,
 * how long boxes and baskets last, how a timer keeps its totals and how the extra-time offer is
 * cut into steps. No engine or fixture is involved, so a timer moves by the seconds handed to
 * Update() and by nothing else.
 */
#include <gtest/gtest.h>

#include "game/meta/timed_content_rules.h"

using namespace game;

namespace {

// Of the four switches only the first is on, which is why MakeUp is refused below while Fridge and
// Pantry pass.
TimedContentValues Fridge(int first, int frequency) {
    return TimedContentValues(true, false, false, false, first, frequency, 15, 5, 250);
}

// With first level 3 and frequency 2, levels 3, 5 and 7 are offered; 4 falls between and 2 comes
// too early. Frequency 0 offers 3 but not 5, and -1 takes 4 and 6 alike. A bonus level, or one
// equal to the last index, is refused even when its number fits.
TEST(TimedContentRules, OfferedLevels) {
    struct Case {
        int frequency, highest, lastIndex;
        bool bonus;
        SetupType setup;
        bool expected;
    } cases[] = {
        {2, 3, 0, false, SetupType::Fridge, true},
        {2, 5, 0, false, SetupType::Fridge, true},
        {2, 7, 0, false, SetupType::Fridge, true},
        {2, 4, 0, false, SetupType::Fridge, false},
        {2, 2, 0, false, SetupType::Fridge, false},
        {0, 3, 0, false, SetupType::Fridge, true},
        {0, 5, 0, false, SetupType::Fridge, false},
        {-1, 4, 0, false, SetupType::Fridge, true},
        {-1, 6, 0, false, SetupType::Fridge, true},
        {2, 5, 5, false, SetupType::Fridge, false}, // played
        {2, 5, 0, true, SetupType::Fridge, false},
        {2, 5, 0, false, SetupType::MakeUp, false}, // switched off
        {2, 5, 0, false, SetupType::Pantry, true},  // every other setup follows the fridge switch
        {-3, 6, 0, false, SetupType::Fridge, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimedContentOffered(Fridge(3, c.frequency), c.setup, c.bonus, c.lastIndex, c.highest),
                  c.expected)
            << "frequency " << c.frequency << " level " << c.highest << " last " << c.lastIndex;
}

TEST(TimedContentRules, Durations) {
    const TimedBoxDurationValues d(35, 25, 15);
    EXPECT_FLOAT_EQ(TimedBoxDuration(BoxType::Big, d), 35);
    EXPECT_FLOAT_EQ(TimedBoxDuration(BoxType::Mid, d), 25);
    EXPECT_FLOAT_EQ(TimedBoxDuration(BoxType::BigSmall, d), 25);
    EXPECT_FLOAT_EQ(TimedBoxDuration(BoxType::Small1, d), 15);
    EXPECT_FLOAT_EQ(TimedBasketDuration(1.0f, 12), 12);
    EXPECT_FLOAT_EQ(TimedBasketDuration(1.0f, 0), 0);
}

// Time given is 10 + 9 + 4 = 23. Time spent is 4 + 7 + 3 = 14, so the step of 7 counts in full
// although only 6 s were left. Start(false) keeps both totals, while Start(true) begins them anew.
TEST(TimedContentRules, TimerDataCountsGivesAndRestarts) {
    TimerDataHolder t(10);
    t.Start(true);
    EXPECT_FALSE(t.Update(4));
    EXPECT_TRUE(t.Update(7)) << "the step that runs the time out";
    EXPECT_FLOAT_EQ(t.RemainedTime(), 0);
    EXPECT_TRUE(t.IsTimingCompleted());
    t.SetDuration(9, true, true);
    t.Start(false);
    t.Update(3);
    t.SetDuration(4, true, true);
    EXPECT_FLOAT_EQ(t.TotalTimeGiven(), 23) << "both extra times add to the time given";
    EXPECT_FLOAT_EQ(t.TotalDurationSpent(), 14);
    // A new start uses the duration set last, not the first content's.
    t.SetDuration(25, true, false);
    t.Start(true);
    EXPECT_FLOAT_EQ(t.RemainedTime(), 25);
    EXPECT_FLOAT_EQ(t.TotalTimeGiven(), 25);
    EXPECT_FLOAT_EQ(t.TotalDurationSpent(), 0);
}

// Attention starts below 6 s, the moment the whole seconds shown drop to 5.
TEST(TimedContentRules, PanelColourAndExtraTimeOffer) {
    EXPECT_TRUE(TimerAttention(5.9f));
    EXPECT_FALSE(TimerAttention(6.0f));
    EXPECT_EQ(TimerSeconds(5.9f), 5);

    // Counting from 15 down to 5 takes ten steps of one, spread over 5 s: 0.5 s each.
    const ExtraTimePlan p = PlanExtraTime(15, 5, 5);
    EXPECT_EQ(p.steps, 10);
    EXPECT_FLOAT_EQ(p.step, 0.5f);
    // After the 0.5 s wait, six steps: the give-up button shows 3.5 s after the window.
    EXPECT_EQ(p.giveUpAfterSteps, 6);
    EXPECT_FLOAT_EQ(0.5f + p.step * float(p.giveUpAfterSteps), 3.5f);
    // A start at or below the end leaves nothing to count down, so both counts are 0; 5 to 15 must
    // not give -10 steps.
    for (auto [start, end] : {std::pair{5, 5}, std::pair{5, 15}}) {
        const ExtraTimePlan none = PlanExtraTime(start, end, 5);
        EXPECT_EQ(none.steps, 0) << start << " to " << end;
        EXPECT_EQ(none.giveUpAfterSteps, 0) << "give-up at once";
    }
    const ExtraTimePlan odd = PlanExtraTime(15, 8, 5); // 7 steps of 5/7 s end on 8 exactly
    EXPECT_EQ(odd.steps, 7);
    EXPECT_EQ(15 - odd.steps, 8);
}

} // namespace
