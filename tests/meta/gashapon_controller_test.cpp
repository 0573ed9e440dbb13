/*
 * Runs the capsule machine controller on a small machine built in code and checks its tokens,
 * rewards, video counter and saved state. A spin takes tokens, draws a group by rate and leaves a
 * reward on screen; claiming pays it and clears the way for the next spin. Rewards of unique
 * groups leave the available list once won, and an empty list refuses to spin. Token and spin
 * counts live in the preferences, which is how a reward drawn but not claimed survives a restart.
 */
#include <gtest/gtest.h>

#include "game/boxes/basket_manager.h"
#include "game/framework/game_state_events.h"
#include "game/framework/save_system.h"
#include "game/meta/gashapon_controller.h"
#include "game/meta/gashapon_seam.h"
#include "game/placement/input_manager_flags.h"
#include "meta/level_end_fixture.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/rect_transform.h"

using namespace game;
using level_end_test::AdAnswer;

namespace {

struct GroupSpec {
    const char* name;
    int rate, amount;
    bool unique;
    GashaponRewardKind kind;
    int rewards;
};

class GashaponControllerTest : public level_end_test::LevelEndTest {
protected:
    // Needed before a machine is built, because the controller reads the switch when it is
    // activated and turns itself off without it.
    GashaponControllerTest() { remote().SetValue("is_gashapon_active", true); }

    GashaponController* Machine(std::vector<GroupSpec> specs) {
        eng::GameObject* go = engine().CreateGameObject("GashaponMachine");
        // Kept inactive while the rewards and the button are filled in, so that the controller's
        // startup, which runs on activation, finds them complete.
        go->SetActive(false);
        auto* c = go->AddComponent<GashaponController>();
        for (const GroupSpec& s : specs) {
            GashaponRewardGroup g;
            g.values.rewardName = s.name;
            g.values.rewardRate = s.rate;
            g.values.rewardAmount = s.amount;
            g.values.isUniqueReward = s.unique;
            for (int i = 0; i < s.rewards; ++i) {
                eng::GameObject* r =
                    engine().CreateGameObject(std::string(s.name) + std::to_string(i), go->transform());
                // The pointer is used right after these branches, so a new reward kind needs a
                // branch of its own here.
                GashaponReward* reward = nullptr;
                if (s.kind == GashaponRewardKind::Money) reward = r->AddComponent<GashaponMoneyReward>();
                if (s.kind == GashaponRewardKind::Undo) reward = r->AddComponent<GashaponUndoReward>();
                if (s.kind == GashaponRewardKind::Trophy) reward = r->AddComponent<GashaponTrophyReward>();
                // The ID is the position inside the group, so the same specs give the same IDs
                // after a restart and a saved reward can be found again.
                reward->m_RewardID = i;
                g.rewardsList.emplace_back(reward);
            }
            c->m_AllGashaponRewards.push_back(std::move(g));
        }
        eng::GameObject* open = eng::ui::CreateUIObject("GashaponOpenButton", go->transform());
        c->m_OpenButton.Reset(open->AddComponent<eng::ui::Button>());
        go->SetActive(true);
        return c;
    }

    // Reads the preference directly, so the tests see what is stored and not a copy held by the
    // controller.
    static int Tokens() { return eng::Preferences::Instance().GetInt("Gasha_Token", 0); }
    static void SetTokens(int n) { eng::Preferences::Instance().SetInt("Gasha_Token", n); }
    // Opens the machine by the seam's signal, not by a call on the controller, so the subscription
    // is covered too.
    void Open() { Seams::Get<IGashaponController>().OnGashaponSetVisible.Emit(true); }
};

TEST_F(GashaponControllerTest, FirstSpinCostsOneThenTheRemoteCostAndTooFewTokensSpendNothing) {
    // A single group with rate 100 makes the drawn reward certain.
    GashaponController* m = Machine({{"Money", 100, 25, false, GashaponRewardKind::Money, 1}});
    SetTokens(3);
    Open();
    EXPECT_EQ(m->SpinCost(), 1);
    m->SpinGashaponButtonFunction();
    EXPECT_EQ(Tokens(), 2);
    ASSERT_NE(m->LastReward(), nullptr);
    EXPECT_EQ(m->LastReward()->Label(), "+25");
    m->RewardClaimButtonFunction();
    EXPECT_DOUBLE_EQ(Gold(), 25);

    // One spin has been made, so the remote cost of 3 applies and the 2 tokens left are too few.
    EXPECT_EQ(m->SpinCost(), 3);
    m->SpinGashaponButtonFunction(); // 2 tokens: the warning, nothing spent
    EXPECT_EQ(Tokens(), 2);
    EXPECT_EQ(m->LastReward(), nullptr);
    // A refused spin is not counted, or it would change what the next one costs.
    EXPECT_EQ(eng::Preferences::Instance().GetInt(GashaponController::kSpinCounterKey), 1);
}

TEST_F(GashaponControllerTest, AFullCollectionRefusesTheSpinAndTheRatesFollowTheList) {
    GashaponController* m = Machine({{"Trophy", 20, 1, true, GashaponRewardKind::Trophy, 2},
                                     {"Undo", 30, 2, true, GashaponRewardKind::Undo, 1}});
    SetTokens(10);
    Open();
    // The groups were given as 20 and 30; the rates come back sorted from the highest.
    EXPECT_EQ(m->Rates(), (std::vector<int>{30, 20}));
    m->CheckGashaReward(10); // the undo group, its only reward: the group goes, and its rate
    EXPECT_EQ(m->Rates(), (std::vector<int>{20}));
    m->RewardClaimButtonFunction();
    // The only rate left is 20, and a roll it does not cover falls to the top group, so 99 still
    // draws a trophy. Doing it twice uses up both.
    m->CheckGashaReward(99);
    m->RewardClaimButtonFunction();
    m->CheckGashaReward(99);
    m->RewardClaimButtonFunction();
    EXPECT_TRUE(m->Available().empty());

    eng::LogCapture log;
    const int before = Tokens();
    m->SpinGashaponButtonFunction();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, GashaponController::kNothingLeft));
    EXPECT_EQ(Tokens(), before);
}

TEST_F(GashaponControllerTest, TheThirdOfThreeVideosSpinsAndANothingLeftSpinKeepsItsCount) {
    // The remote values are set before the machine is built, so they are in place when it starts.
    remote().SetValue("gashapon_rw_spin_button_enabled", true);
    remote().SetValue("gashapon_spin_rw_count", 3);
    GashaponController* m = Machine({{"Money", 100, 25, true, GashaponRewardKind::Money, 1}});
    Open();
    adAnswer = AdAnswer::Completed;
    m->SpinWithRewardedButtonFunction();
    m->SpinWithRewardedButtonFunction();
    // The first two videos only add to the count; no reward may be drawn yet.
    EXPECT_EQ(m->RewardedSpinCounter(), 2);
    EXPECT_EQ(m->LastReward(), nullptr);
    m->SpinWithRewardedButtonFunction();
    EXPECT_EQ(m->RewardedSpinCounter(), 0);
    ASSERT_NE(m->LastReward(), nullptr);
    m->RewardClaimButtonFunction();

    // The only reward is won: videos count up to the spin, which does not start.
    m->SpinWithRewardedButtonFunction();
    m->SpinWithRewardedButtonFunction();
    // Started after the two counting videos, so the warning found below belongs to the third.
    eng::LogCapture log;
    m->SpinWithRewardedButtonFunction();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, GashaponController::kNothingLeft));
    // The refused spin leaves the count at 2, neither reset to 0 nor raised to 3, so a single
    // video is enough once something can be drawn again.
    EXPECT_EQ(m->RewardedSpinCounter(), 2);
    EXPECT_EQ(m->LastReward(), nullptr);
}

TEST_F(GashaponControllerTest, ARewardDrawnButNotClaimedIsPaidAtTheNextStart) {
    GashaponController* m = Machine({{"Undo", 100, 2, false, GashaponRewardKind::Undo, 1}});
    SetTokens(1);
    Open();
    m->SpinGashaponButtonFunction();
    ASSERT_NE(m->LastReward(), nullptr);
    eng::Preferences::Instance().Save(); // the app stops with the reward on screen

    Restart();
    // The fixture's constructor does not run again after the restart, so the switch has to be set
    // once more.
    remote().SetValue("is_gashapon_active", true);
    const int initial = Tovan::GetSystem<RemoteConfigurationSystem>()->InitialUndoCount;
    // Building the machine is enough to pay the reward; it is neither opened nor claimed here.
    Machine({{"Undo", 100, 2, false, GashaponRewardKind::Undo, 1}});
    EXPECT_EQ(GashaponUndoReward::TryCount(), initial + 2);
    // The record must go once it is paid, or each later start would pay it again.
    EXPECT_FALSE(eng::Preferences::Instance().HasKey(GashaponController::kPendingRewardKey));
    // The token spent before the restart stays spent, so the player gets the reward and no refund.
    EXPECT_EQ(Tokens(), 0);
}

TEST_F(GashaponControllerTest, ClosingGivesTheBlockFlagsBackAndTheOpenButtonFollowsTheLevel) {
    GashaponController* m = Machine({{"Money", 100, 25, false, GashaponRewardKind::Money, 1}});
    // Closing has to restore the values found at opening, not simply clear them: this flag must
    // still be true afterwards, while the input manager's flag, which opening raised, goes back to
    // false.
    BasketManager::isInputBlocked() = true; // set by another feature
    Open();
    EXPECT_TRUE(m->isOpen());
    EXPECT_TRUE(InputManagerFlags::isInputManagerBlocked());
    Seams::Get<IGashaponController>().OnGashaponSetVisible.Emit(false);
    EXPECT_FALSE(InputManagerFlags::isInputManagerBlocked());
    EXPECT_TRUE(BasketManager::isInputBlocked());

    // The button needs a level above 3 and a standard one: level 9 is far enough but stays without
    // it as a challenge.
    struct Case {
        int h;
        GameLevelType type;
        bool shown;
    } cases[] = {{3, GameLevelType::STANDARD, false},
                 {4, GameLevelType::STANDARD, true},
                 {9, GameLevelType::CHALLENGE, false}};
    for (const Case& c : cases) {
        levels->highestLevelNumber = c.h;
        auto level = std::make_shared<LevelData>();
        level->gameLevelType = c.type;
        EventManager::Send(LevelLoadedEvent::Create(level, LoadingType::None, c.h));
        EXPECT_EQ(m->m_OpenButton->gameObject()->activeSelf(), c.shown) << c.h;
    }
    EventManager::Send(GamePlayingEvent::Create(nullptr));
    EXPECT_FALSE(m->m_OpenButton->gameObject()->activeSelf());
}

TEST_F(GashaponControllerTest, SwitchedOffTheMachineTurnsItselfOff) {
    // Overrides the value set by the fixture, and must come before Machine, whose last step
    // activates the controller.
    remote().SetValue("is_gashapon_active", false);
    GashaponController* m = Machine({{"Money", 100, 25, false, GashaponRewardKind::Money, 1}});
    EXPECT_FALSE(m->gameObject()->activeSelf());
}

} // namespace
