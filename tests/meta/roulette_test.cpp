/*
 * Checks the roulette of the won window on two levels: the plain rules that turn an angle into a
 * segment, and the panel that prices a claim by that segment. The panel tests open the window, set
 * the angle with Evaluate() instead of waiting for the swing, call a button's handler directly and
 * compare labels, gold and completions. The ad answer, the no-ads flag and the segment list are
 * changed beforehand where a case needs it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/economy/iap_system.h"
#include "game/meta/reward_roluette_panel.h"
#include "game/meta/roulette_events.h"
#include "game/meta/roulette_rules.h"
#include "game/ui/game_won_window.h"
#include "meta/level_end_fixture.h"

using namespace game;
using level_end_test::AdAnswer;

namespace {

// A segment covers Min < z <= Max, after the angle is brought into the half turn on either side of
// zero: 359 becomes -1 and lands between -12 and 12. An angle outside all segments, or an empty
// list, gives no index instead of the nearest one.
TEST(RouletteRules, AngleToSegment) {
    const std::vector<AngleMultiplierData> scale = {
        {-60, -36, 2}, {-36, -12, 3}, {-12, 12, 5}, {12, 36, 3}, {36, 60, 2}};
    const std::vector<AngleMultiplierData> overlapping = {{-60, 0, 2}, {-30, 60, 4}};
    struct Case {
        const std::vector<AngleMultiplierData>* segments;
        float z;
        std::optional<size_t> segment;
    };
    const Case cases[] = {
        {&scale, -60, std::nullopt}, // exactly at Min0
        {&scale, -59, 0},
        {&scale, -36, 0}, // a segment's Max belongs to it
        {&scale, 0, 2},
        {&scale, 60, 4},
        {&scale, 300, std::nullopt}, // wraps to -60: Min0 again
        {&scale, 359, 2},            // wraps to -1
        {&overlapping, -10, 1},      // in both: the last wins
        {&overlapping, -40, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RouletteSegment(*c.segments, c.z), c.segment) << c.z;
    EXPECT_EQ(RouletteSegment({}, 0), std::nullopt);
    // One full turn is taken off or added: 190 - 360 = -170 and -190 + 360 = 170.
    EXPECT_FLOAT_EQ(RouletteAngle(190), -170);
    EXPECT_FLOAT_EQ(RouletteAngle(-190), 170);
}

class RouletteTest : public level_end_test::LevelEndTest {
protected:
    // Turns the timed bar off before a test body asks for the window, so the won window uses its
    // roulette panel instead.
    RouletteTest() { remote().SetValue("is_dynamic_rewarded_bar_active", false); }
    // IsNoAds() is shared state that outlives the fixture, so it is switched off again for the
    // tests that follow.
    ~RouletteTest() override { IAPSystem::IsNoAds() = false; }

    RewardRoluettePanel* Open(int placed) {
        SetFill(placed, 100);
        GameWonWindow* won = Won();
        if (!won) return nullptr;
        IWindowExtentions::Show(won);
        // The panel is handed out only once the window has finished appearing. A timeout gives
        // null, just as a missing window does.
        if (!FramesUntil([&] { return won->IsVisible() && !won->IsAppearing(); })) return nullptr;
        RewardRoluettePanel* panel = won->roulettePanel();
        if (panel) panel->SetOnCompletedCallback([this](bool rewarded) { completions.push_back(rewarded); });
        return panel;
    }
    static std::string TextOf(const eng::Handle<eng::ui::Text>& t) { return t ? t->text() : "<none>"; }

    std::vector<bool> completions;
};

TEST_F(RouletteTest, EachShowingStartsOnTheFirstSegmentAndAClaimPaysWhatIsShown) {
    RewardRoluettePanel* panel = Open(75); // 75 of the level's 100 coins
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->currentMultiplier, 2);
    EXPECT_EQ(TextOf(panel->multiplierText), " +150");
    EXPECT_EQ(TextOf(panel->multiplierTextClaim), "Claim x2");
    EXPECT_EQ(TextOf(panel->nonMultipliedText), "Get +75");

    panel->Evaluate(0); // the ×5 segment
    EXPECT_EQ(TextOf(panel->multiplierText), " +375");
    // The swing evaluates every frame: the label is written again only for another number.
    panel->multiplierText->SetText("kept");
    panel->Evaluate(12); // still ×5
    EXPECT_EQ(TextOf(panel->multiplierText), "kept");
    panel->Evaluate(-20); // ×3
    EXPECT_EQ(TextOf(panel->multiplierText), " +225");
    panel->Evaluate(0);
    EXPECT_EQ(TextOf(panel->multiplierText), " +375");
    // No frame has run since Evaluate(0), so the swing cannot have moved on and the claim pays 75
    // x 5 = 375.
    const double before = Gold();
    adAnswer = AdAnswer::Completed;
    panel->_OnClaimButtonClicked();
    Seconds(1.5f);
    EXPECT_EQ(Gold() - before, 375);
    EXPECT_EQ(completions, std::vector<bool>{true});
}

// The bridge's 75 takes the place of the level's 50 coins in both label and payment: 75 x 2.5 =
// 187.5, cut to 187. The success event still carries the level's 50, and its multiplier is a whole
// number, so 2.5 arrives as 2.
TEST_F(RouletteTest, BridgeAmountsAndHowAWatchedVideoIsReported) {
    RewardRoluettePanel* panel = Open(50);
    ASSERT_NE(panel, nullptr);
    auto* bridge = panel->gameObject()->AddComponent<MoneyBridge>();
    panel->m_MoneyBridge.Reset(bridge);
    bridge->OnEarnCurrencyAmount.Emit(75);
    panel->angleDatas[1].Multiplier = 2.5f;
    std::vector<std::pair<int, int>> reported;
    EventTokens tokens;
    tokens +=
        EventManager::RegisterHandler<GetFullCurrencyRewardedVideoSuccessEvent>(panel, [&](const auto& e) {
            reported.push_back({e.multiplier, e.MoneyEarned});
        });

    panel->Evaluate(12); // ×5 over the bridge's 75
    EXPECT_EQ(TextOf(panel->multiplierText), " +375");
    panel->Evaluate(-20); // ×2.5
    EXPECT_EQ(TextOf(panel->multiplierText), " +187");
    const double before = Gold();
    panel->_OnClaimButtonClicked();
    Seconds(1.5f);
    EXPECT_EQ(Gold() - before, 187);
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{2, 50}}));
}

// Both showings pay 100 and complete with false; owning no-ads takes away just the ad request, so
// two claims leave asked at 1. Open() sets the callback on each showing, yet completions ends with
// two entries, so setting it again does not add a second call.
TEST_F(RouletteTest, ThePlainClaimAsksForTheNoThanksInterstitialUnlessNoAdsIsOwned) {
    remoteConfig->IsNoThanksInterActive = std::make_shared<InterstitialShowValues>(true, 30, 30, 5, false);
    int asked = 0;
    eng::GameObject* probe = engine().CreateGameObject("probe");
    EventManager::RegisterHandler<ShowInterstitialAdEvent>(probe, [&](const ShowInterstitialAdEvent& e) {
        EXPECT_EQ(e.AdContext, "no_thanks_inter");
        ++asked;
    });
    for (bool noAds : {false, true}) {
        IAPSystem::IsNoAds() = noAds;
        RewardRoluettePanel* panel = Open(100);
        ASSERT_NE(panel, nullptr);
        const double before = Gold();
        panel->_OnGetButtonClicked();
        Seconds(1.5f);
        EXPECT_EQ(Gold() - before, 100);
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(completions, (std::vector<bool>{false, false}));
}

TEST_F(RouletteTest, WithoutSegmentsOnlyThePlainClaimIsOffered) {
    RewardRoluettePanel* panel = Won() ? Won()->roulettePanel() : nullptr;
    ASSERT_NE(panel, nullptr);
    // Cleared before the showing, because opening already picks the first segment. With nothing to
    // multiply by, the video button is hidden and no swing starts, but the plain button still
    // appears within 3 s.
    panel->angleDatas.clear();
    panel = Open(100);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->rewardedButton->gameObject()->activeSelf());
    Seconds(3);
    EXPECT_TRUE(panel->getButtonRect->gameObject()->activeSelf());
    EXPECT_FALSE(panel->swinging());
}

} // namespace
