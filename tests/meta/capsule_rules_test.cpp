#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "game/meta/gashapon_rules.h"
#include "game/meta/trophy_rules.h"

using namespace game;

namespace {

TEST(GashaponRulesTest, DrawWalksTheRatesHighestFirst) {
    const std::vector<int> rates{50, 30, 20};
    struct Case {
        int roll, index;
    } cases[] = {{0, 0}, {50, 0}, {51, 1}, {80, 1}, {81, 2}, {99, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(DrawGroupIndex(rates, c.roll), c.index) << "roll " << c.roll;
    // Rates that do not cover the roll fall to the top group; nothing to draw from is -1.
    EXPECT_EQ(DrawGroupIndex({30, 20}, 90), 0);
    EXPECT_EQ(DrawGroupIndex({}, 10), -1);
}

TEST(GashaponRulesTest, FirstSpinCostsOneThenTheRemoteCost) {
    EXPECT_EQ(SpinCost(0, 3), 1);
    EXPECT_EQ(SpinCost(1, 3), 3);
    EXPECT_EQ(SpinCost(7, 5), 5);
}

TEST(GashaponRulesTest, AvailableListKeepsWhatCanStillBeDrawn) {
    // Group 0 unique coins, 1 setup-bound undos, 2 unique setup-bound trophies with the
    // lower rate first in the list, to show the ordering.
    std::vector<CapsuleGroup> groups{
        {"Money", 30, 25, false, true, {0, 1}},
        {"Undo", 30, 2, true, false, {0, 1}},
        {"Trophy", 50, 1, true, true, {0, 1, 2}},
    };
    const std::set<std::pair<size_t, int>> won{{0, 0}, {2, 1}};
    const std::set<std::pair<size_t, int>> played{{1, 1}, {2, 0}, {2, 1}};
    auto isWon = [&](size_t g, int r) { return won.count({g, r}) > 0; };
    auto isPlayed = [&](size_t g, int r) { return played.count({g, r}) > 0; };
    auto available = BuildAvailableGroups(groups, isWon, isPlayed);
    ASSERT_EQ(available.size(), 3u);
    EXPECT_EQ(available[0].group, 2u); // rate 50 first
    EXPECT_EQ(available[0].rewards, (std::vector<int>{0}));
    EXPECT_EQ(available[1].group, 0u); // equal rates keep list order
    EXPECT_EQ(available[1].rewards, (std::vector<int>{1}));
    EXPECT_EQ(available[2].group, 1u);
    EXPECT_EQ(available[2].rewards, (std::vector<int>{1}));
    EXPECT_EQ(AvailableRates(groups, available), (std::vector<int>{50, 30, 30}));

    // Drawing the last kept reward of a unique group drops the group, and its rate with it.
    RemoveDrawnReward(available, 0, 0);
    ASSERT_EQ(available.size(), 2u);
    EXPECT_EQ(AvailableRates(groups, available), (std::vector<int>{30, 30}));

    // Nothing played and everything won: nothing to draw.
    auto none = BuildAvailableGroups(
        groups, [](size_t, int) { return true; }, [](size_t, int) { return false; });
    EXPECT_TRUE(none.empty());
}

TEST(GashaponRulesTest, RewardKeyNamesGroupSetupAndId) {
    EXPECT_EQ(CapsuleRewardKey("Trophy", SetupType::Closet, 4), "Trophy_Closet_4");
}

TEST(GashaponRulesTest, OpenButtonBadgeAndRewardedCounter) {
    EXPECT_FALSE(GashaponOpenButtonVisible(3, 3, GameLevelType::STANDARD));
    EXPECT_TRUE(GashaponOpenButtonVisible(4, 3, GameLevelType::STANDARD));
    EXPECT_FALSE(GashaponOpenButtonVisible(9, 3, GameLevelType::CHALLENGE));

    EXPECT_TRUE(GashaponBadgeVisible(3, 3, 1));
    EXPECT_FALSE(GashaponBadgeVisible(2, 3, 1));
    EXPECT_FALSE(GashaponBadgeVisible(5, 3, 0));

    // Three videos needed: the third spins and the counter is back at 0.
    RewardedSpinStep s{0, false};
    for (int i = 0; i < 2; ++i) {
        s = CountRewardedSpin(s.counter, 3);
        EXPECT_FALSE(s.spin);
    }
    s = CountRewardedSpin(s.counter, 3);
    EXPECT_TRUE(s.spin);
    EXPECT_EQ(s.counter, 0);
}

TEST(GashaponRulesTest, DebugUnlockSkipsEveryTwelfthAndHapticKeepsItsInterval) {
    auto unlocked = DebugUnlockRewards(25);
    EXPECT_EQ(unlocked.size(), 23u);
    EXPECT_EQ(std::count(unlocked.begin(), unlocked.end(), 11), 0);
    EXPECT_EQ(std::count(unlocked.begin(), unlocked.end(), 23), 0);

    EXPECT_FALSE(WindHapticDue(1.1f, 1.0f, 0.25f));
    EXPECT_TRUE(WindHapticDue(1.25f, 1.0f, 0.25f));
}

TEST(TrophyRulesTest, FacesAndCollectionsWrapBothWays) {
    // Right from the first shows the last; three lefts of three come back to the first.
    EXPECT_EQ(WrapIndex(0 - 1, 4), 3);
    int i = 0;
    for (int k = 0; k < 3; ++k)
        i = WrapIndex(i + 1, 3);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(WrapIndex(-7, 3), 2); // a step larger than one still lands inside
    EXPECT_EQ(WrapIndex(5, 0), 0);
}

TEST(TrophyRulesTest, NewTrophyTurnsToItsCollection) {
    const std::vector<SetupType> firsts{SetupType::Fridge, SetupType::MakeUp, SetupType::Bathroom,
                                        SetupType::Closet};
    EXPECT_EQ(TrophyCollectionOf(firsts, SetupType::Bathroom), 2);
    EXPECT_EQ(TrophyCollectionOf(firsts, SetupType::Pantry), 0);
}

TEST(TrophyRulesTest, GiftBarWithAndWithoutChanges) {
    GiftBarView placed = GiftBarFor(3, 5, true);
    EXPECT_FLOAT_EQ(placed.startFill, 0.4f);
    EXPECT_FLOAT_EQ(placed.targetFill, 0.6f);
    EXPECT_EQ(placed.shownCount, 2);
    EXPECT_TRUE(placed.showProgressGroup);
    EXPECT_FALSE(placed.hideMachineButtons);

    GiftBarView shown = GiftBarFor(5, 5, false);
    EXPECT_TRUE(shown.showCompletedGroup);
    EXPECT_FALSE(shown.showProgressGroup);
    EXPECT_EQ(shown.shownCount, 5);

    EXPECT_TRUE(GiftBarFor(5, 5, true).hideMachineButtons);
    EXPECT_FLOAT_EQ(GiftBarFor(0, 0, false).targetFill, 0.0f); // an empty collection divides by nothing
}

TEST(TrophyRulesTest, FifthOfFiveShowsItsGiftOnce) {
    EXPECT_EQ(CollectionEndFor(5, 5, true, false), CollectionEnd::ShowGift);
    EXPECT_EQ(CollectionEndFor(5, 5, true, true), CollectionEnd::ReturnControls);
    EXPECT_EQ(CollectionEndFor(4, 5, true, false), CollectionEnd::None);
    EXPECT_EQ(CollectionEndFor(5, 5, false, false), CollectionEnd::None);
}

TEST(TrophyRulesTest, GiftListShorterThanTheCollectionsPaysNothing) {
    AllGiftRewards gifts;
    gifts.giftRewardsList = {{0, 100, 0}, {1, 50, 2}};
    EXPECT_EQ(GiftFor(gifts, 1).undoAmount, 2);
    EXPECT_EQ(GiftFor(gifts, 3).moneyAmount, 0);
    EXPECT_EQ(GiftFor(gifts, -1).moneyAmount, 0);
}

} // namespace
