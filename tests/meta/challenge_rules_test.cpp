/*
 * Checks the rules for offering a bonus level and for running weight challenges, from the menu
 * card to the timer and the result. The rules are called as functions on values built in each
 * test, without a window or an engine fixture. Wide rules are covered by tables whose rows differ
 * in a few facts, so a failing row points at the fact that decided it. Rules that reject bad data
 * are also checked through the warnings they log.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/meta/bonus_offer_rules.h"
#include "game/meta/weight_challenge_rules.h"
#include "platform/core/log.h"

using namespace game;

namespace {

// An offer falls on the start level and then every frequency levels: 9 - 5 = 4 is a full period of
// 4, while 7 - 5 = 2 is not. Frequency 0 leaves only the start level, and a negative one counts by
// its size, so -3 offers at 8 because 8 - 5 = 3. In the last row the distance is 4294967294, too
// large for a 32-bit int; it leaves 2 when divided by 4, so no offer is due.
TEST(BonusOfferRulesTest, DecisionTable) {
    struct Case {
        const char* what;
        int h, start, frequency;
        bool bonus;
        int last;
        bool active, offer;
    } cases[] = {
        {"start level", 5, 5, 4, false, 1, true, true},
        {"one period on", 9, 5, 4, false, 1, true, true},
        {"between offers", 7, 5, 4, false, 1, true, false},
        {"before the start", 4, 5, 4, false, 1, true, false},
        {"frequency 0 at the start", 5, 5, 0, false, 1, true, true},
        {"frequency 0 later", 9, 5, 0, false, 1, true, false},
        {"frequency -1 every level", 8, 5, -1, false, 1, true, true},
        {"frequency -3 as 3", 8, 5, -3, false, 1, true, true},
        {"building a bonus level", 9, 5, 4, true, 1, true, false},
        {"already shown here", 9, 5, 4, false, 9, true, false},
        {"switched off", 9, 5, 4, false, 1, false, false},
        {"far distance", 2147483647, -2147483647, 4, false, 1, true, false},
    };
    for (const Case& c : cases) {
        // Filled by position, so the order here must follow the order of the fields in the struct.
        BonusOfferFacts f{c.active, c.h, c.start, c.frequency, c.bonus, c.last};
        EXPECT_EQ(ShouldOfferBonusLevel(f), c.offer) << c.what;
    }
}

TEST(WeightChallengeRulesTest, CardTable) {
    // Scenario x state x affordability x locked.
    struct Case {
        const char* what;
        int state, scenario;
        double balance;
        int h;
        bool coin, video, fader;
        const char* caption;
    } cases[] = {
        {"new, affordable", 0, 0, 500, 10, true, false, false, "PLAY"},
        {"new, too poor", 0, 0, 50, 10, false, true, false, "PLAY"},
        {"failed, scenario 0: video only", 1, 0, 500, 10, false, true, true, "PLAY\nAGAIN"},
        {"completed, scenario 1: coins again", 2, 1, 500, 10, true, false, true, "PLAY\nAGAIN"},
        {"locked", 0, 0, 500, 2, false, false, true, "PLAY"},
        {"locked replay", 1, 0, 500, 2, false, false, true, "PLAY\nAGAIN"},
    };
    for (const Case& c : cases) {
        ChallengeCardFacts f;
        f.state = c.state;
        f.scenario = c.scenario;
        f.balance = c.balance;
        f.highestLevelNumber = c.h;
        // With these two limits, level 2 is locked and level 10 is open, and a balance of 500
        // covers the price while 50 does not.
        f.unlockLevel = 5;
        f.requireMoney = 100;
        ChallengeCardView v = ChallengeCardFor(f);
        EXPECT_EQ(v.coinButton, c.coin) << c.what;
        EXPECT_EQ(v.videoButton, c.video) << c.what;
        EXPECT_EQ(v.fader, c.fader) << c.what;
        EXPECT_EQ(v.videoCaption, c.caption) << c.what;
    }
    // Only the state is set, so the completed text cannot depend on the price or level values used
    // above.
    ChallengeCardFacts done;
    done.state = kChallengeCompleted;
    EXPECT_EQ(ChallengeCardFor(done).infoText, "COMPLETED!");
    EXPECT_FALSE(ChallengeCardFor(done).rewardLabel);
    done.earnMoneyNextPlays = true;
    EXPECT_TRUE(ChallengeCardFor(done).rewardLabel);
}

TEST(WeightChallengeRulesTest, BadEntriesAndPicturesAreSkippedWithAWarning) {
    eng::LogCapture log;
    AllWeightChallengeContent all;
    // The second and third entries each carry one negative value, are dropped, and log one warning
    // apiece.
    all.allWeightChallengeContentList = {
        {401, 100, 0, 300, 3, 0}, {402, -5, 0, 100, 3, 1}, {403, 10, 0, -1, 3, 0}};
    auto usable = UsableChallengeEntries(&all);
    ASSERT_EQ(usable.size(), 1u);
    EXPECT_EQ(usable[0].levelID, 401);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2);
    EXPECT_TRUE(UsableChallengeEntries(nullptr).empty());

    // Index 2 is the last valid one of three and logs nothing. 3 and -1 fall back to picture 0
    // with a warning each, which brings the total from 2 to 4; the null list added none.
    EXPECT_EQ(ChallengeSpriteIndex(2, 3, "card"), 2);
    EXPECT_EQ(ChallengeSpriteIndex(3, 3, "card"), 0);
    EXPECT_EQ(ChallengeSpriteIndex(-1, 3, "card"), 0);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 4);
}

TEST(WeightChallengeRulesTest, UnlockQueueDropsWhatWasAnnouncedOrPassed) {
    std::vector<WeightChallengeContentData> entries(3);
    entries[0].unlockedLevel = 3;
    entries[1].unlockedLevel = 6;
    entries[2].unlockedLevel = 9;
    std::set<int> announced{6};
    // At level 4 the unlock at 3 is already passed and 6 was announced, so only 9 is left.
    auto queue = ChallengeUnlockQueue(entries, 4, [&](int l) { return announced.count(l) > 0; });
    EXPECT_EQ(queue, (std::deque<int>{9}));
    EXPECT_EQ(ChallengeUnlockQueue(entries, 1, [](int) { return false; }), (std::deque<int>{3, 6, 9}));
}

TEST(WeightChallengeRulesTest, MenuButtonAndEntryCharge) {
    EXPECT_TRUE(ChallengeMenuButtonVisible(true, 3, 3, GameLevelType::STANDARD));
    EXPECT_FALSE(ChallengeMenuButtonVisible(true, 2, 3, GameLevelType::STANDARD));
    EXPECT_FALSE(ChallengeMenuButtonVisible(true, 9, 3, GameLevelType::CHALLENGE));
    EXPECT_FALSE(ChallengeMenuButtonVisible(false, 9, 3, GameLevelType::STANDARD));

    EXPECT_EQ(ChallengeEntryFor(true, 100, 100), ChallengeEntry::Charge);
    EXPECT_EQ(ChallengeEntryFor(true, 99, 100), ChallengeEntry::TooPoor);
    // A missing level is decided before money: 500 would cover the price of 100, yet nothing is
    // charged.
    EXPECT_EQ(ChallengeEntryFor(false, 500, 100), ChallengeEntry::NoLevel);
}

// Weights are compared as the player reads them: 2.499 and 2.504 both read 2.50 and match, while
// 2.494 reads 2.49 and 2.506 reads 2.51.
TEST(WeightChallengeRulesTest, AcceptanceReadsTwoDecimals) {
    struct Case {
        double weight;
        bool met;
    } cases[] = {{2.5, true}, {2.499, true}, {2.504, true}, {2.494, false}, {2.506, false}, {0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ChallengeOnTarget(c.weight, 2.5), c.met) << c.weight;
    EXPECT_EQ(ChallengeReadingText(5.2), "5.20");

    // A target must be above zero and have at most two decimals, since a reading could never show
    // 2.125. The check has to tolerate float error, because 5.2f is slightly below 5.2.
    EXPECT_TRUE(ChallengeTargetValid(5.2f));
    EXPECT_TRUE(ChallengeTargetValid(2.25f));
    EXPECT_FALSE(ChallengeTargetValid(0.0f));
    EXPECT_FALSE(ChallengeTargetValid(-1.0f));
    EXPECT_FALSE(ChallengeTargetValid(2.125f));
}

TEST(WeightChallengeRulesTest, TimerCountsDownAndTimesOutOffTargetOnly) {
    ChallengeTimerStep s = StepChallengeTimer(30, 60, 0.5f, 0, 2.5);
    EXPECT_FLOAT_EQ(s.timer, 29.5f);
    EXPECT_FLOAT_EQ(s.fill, 29.5f / 60);
    // The shown seconds drop the fraction, so 29.5 reads 29.
    EXPECT_EQ(s.shownSeconds, 29);
    EXPECT_FALSE(s.lose);

    // A step of 0.2 s takes the last 0.1 s past zero, and 2.3 is off the target, so the challenge
    // is lost.
    EXPECT_TRUE(StepChallengeTimer(0.1f, 60, 0.2f, 2.3, 2.5).lose);
    EXPECT_FALSE(StepChallengeTimer(0.1f, 60, 0.2f, 2.501, 2.5).lose); // on target: the win check decides
}

TEST(WeightChallengeRulesTest, WinRouteAndLossState) {
    struct Case {
        int before;
        bool earnNext;
        ChallengeWinRoute route;
    } cases[] = {
        {0, false, ChallengeWinRoute::Roulette},
        {1, false, ChallengeWinRoute::Roulette},
        {2, false, ChallengeWinRoute::ContinueButton},
        {2, true, ChallengeWinRoute::Roulette},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChallengeWinRouteFor(c.before, c.earnNext), c.route) << c.before;
    EXPECT_EQ(ChallengeStateAfterLoss(0), kChallengeFailed);
    // A loss on a replay does not take an earlier completion away.
    EXPECT_EQ(ChallengeStateAfterLoss(2), kChallengeCompleted);
}

} // namespace
