/*
 * Checks three rules as plain function calls: the amount due by star count, when the skip button
 * shows, and which box and basket pair becomes rewarded.
 */
#include <gtest/gtest.h>

#include "game/meta/booster_rules.h"

using namespace game;

namespace {

TEST(BoosterRules, FullCurrencyPaysLessByStarsAndNeverCharges) {
    // Indexed by stars: 100 less for each one up to three, while a fourth stays at 0 instead of
    // falling to -100.
    const int expected[] = {300, 200, 100, 0, 0};
    for (int stars = 0; stars <= 4; ++stars)
        EXPECT_EQ(FullCurrencyPay(stars), expected[stars]) << stars;
}

TEST(BoosterRules, SkipShowsAfterItsTimeOnAPlainLevelOnly) {
    EXPECT_TRUE(SkipButtonShown(true, false, false, false));
    EXPECT_FALSE(SkipButtonShown(false, false, false, false)) << "before 30 s";
    EXPECT_FALSE(SkipButtonShown(true, true, false, false)) << "winnable";
    EXPECT_FALSE(SkipButtonShown(true, false, true, false)) << "timed content running";
    EXPECT_FALSE(SkipButtonShown(true, false, false, true)) << "a weight challenge";
}

TEST(BoosterRules, TheFirstBasketThatFillsABoxMakesItRewarded) {
    // Baskets of 2 x 4 cells and 1 x 6 cells, boxes of 8 and 12 cells.
    auto c = ChooseRewardedBox({8, 12}, {8, 6}, false);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->box, 0);
    EXPECT_EQ(c->basket, 0);
    // 12 is twice 6, yet the 12-cell box is passed over for the one with exactly 6 cells, so a
    // match needs equal sizes.
    c = ChooseRewardedBox({12, 6}, {8, 6}, false);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->box, 1);
    EXPECT_EQ(c->basket, 1);
    EXPECT_FALSE(ChooseRewardedBox({8, 12}, {8, 6}, true)) << "a level with a rewarded box stays";
    EXPECT_FALSE(ChooseRewardedBox({10}, {8, 6}, false));
    EXPECT_FALSE(ChooseRewardedBox({0}, {0}, false)) << "unknown sizes match nothing";
}

} // namespace
