/*
 * Checks the double-cash booster and the get-money pop-up, both of which grant something after a
 * rewarded video. The booster's countdown follows from its start time and the clock, so the
 * fixture installs a manual clock; tests move it by hand and run frames after each move to let the
 * controller catch up. Load() sends the level-load event that the offer counts, and adAnswer
 * decides how the next video ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/economy/economy_events.h"
#include "game/framework/constants.h"
#include "game/framework/ui_templates.h"
#include "game/levels/level_events.h"
#include "game/meta/get_money_popup.h"
#include "game/meta/two_x_cash.h"
#include "game/meta/two_x_cash_rules.h"
#include "game/publishing/shop_offer_events.h"
#include "meta/level_end_fixture.h"
#include "platform/core/clock.h"

using namespace game;
using level_end_test::AdAnswer;

namespace {

// Seconds are rounded up, so 4.2 s left still reads 0:05, and 725 s is 12 minutes and 5 seconds.
TEST(TwoXCashRules, CountdownTextAndRemaining) {
    EXPECT_EQ(TwoXCashCountdownText(299), "4:59");
    EXPECT_EQ(TwoXCashCountdownText(5), "0:05");
    EXPECT_EQ(TwoXCashCountdownText(4.2), "0:05");
    EXPECT_EQ(TwoXCashCountdownText(725), "12:05") << "total minutes";
    const eng::DateTime start = eng::DateTime::FromParts(2026, 5, 1, 10, 0, 0);
    // The interval is in minutes: 5 x 60 - 1 = 299. A start one hour ahead would leave 3900 s, so
    // the result is capped at 300.
    EXPECT_DOUBLE_EQ(TwoXCashRemaining(start, 5, start.AddSeconds(1)), 299);
    EXPECT_DOUBLE_EQ(TwoXCashRemaining(start, 5, start.AddSeconds(300)), 0);
    EXPECT_DOUBLE_EQ(TwoXCashRemaining(start.AddSeconds(3600), 5, start), 300)
        << "a future time, at most the interval";
    EXPECT_DOUBLE_EQ(TwoXCashRemaining(std::nullopt, 5, start), 0);
    // The offer appears at exactly the second load, not from it onward. Running time overrides
    // both the load count and the claimed flag, but not the switch: with that off, 10 s left show
    // nothing.
    for (int load = 1; load <= 3; ++load)
        EXPECT_EQ(TwoXCashShown(true, load, 2, false, 0), load == 2) << load;
    EXPECT_FALSE(TwoXCashShown(true, 2, 2, true, 0)) << "claimed this run";
    EXPECT_TRUE(TwoXCashShown(true, 5, 2, true, 10)) << "a running booster's countdown";
    EXPECT_FALSE(TwoXCashShown(false, 2, 2, false, 10));
}

class TwoXCashTest : public level_end_test::LevelEndTest {
protected:
    TwoXCashTest() {
        TwoXCashCanvas::RegisterTypes();
        CurrencyPanelGetMoneyPopUp::RegisterTypes();
        remote().SetValue("is_two_x_cash_active", true);
        clock = std::make_shared<eng::ManualClock>(eng::DateTime::FromParts(2026, 5, 1, 10, 0, 0));
        // Installed before the controller is created, so it starts on the manual time. The clock
        // is shared, so the destructor puts the earlier one back.
        previous = eng::SetClock(clock);
        controller = engine().CreateGameObject("TwoXCash")->AddComponent<TwoXCashController>();
        Frames(1);
    }
    ~TwoXCashTest() override { eng::SetClock(previous); }
    void Load() {
        EventManager::Send(LevelLoadedEvent::Create());
        Frames(2);
    }
    // Finds the label by its path below the button. A missing label gives an empty string, so the
    // comparison fails without a crash.
    std::string Countdown() {
        auto* t =
            UiTemplates::Part<eng::ui::Text>(controller->twoXCashButton()->transform(), "Cooldown/Text");
        return t ? t->text() : std::string();
    }

    std::shared_ptr<eng::ManualClock> clock;
    std::shared_ptr<eng::Clock> previous;
    TwoXCashController* controller = nullptr;
};

// The booster lasts 300 s from the claim: after 1 s 4:59 is left, after 1 + 294 = 295 s 0:05, and
// at 300 s the multiplier is back at 1 and the button gone.
TEST_F(TwoXCashTest, OfferedAtTheSecondLoadThenCountsDownAndEnds) {
    Load();
    EXPECT_FALSE(controller->buttonShown());
    Load();
    ASSERT_TRUE(controller->buttonShown());
    adAnswer = AdAnswer::Completed;
    controller->twoXCashButton()->Claim();
    EXPECT_EQ(Constants::cashMultiplier(), 2);
    clock->Advance(1);
    Frames(1);
    EXPECT_EQ(Countdown(), "4:59");
    clock->Advance(294);
    Frames(1);
    EXPECT_EQ(Countdown(), "0:05");
    clock->Advance(5);
    Frames(3);
    EXPECT_EQ(Constants::cashMultiplier(), 1);
    EXPECT_FALSE(controller->buttonShown());
}

// A failed video uses up the offer for this run: no start time is stored, and the third load does
// not bring the button back.
TEST_F(TwoXCashTest, AFailedVideoStoresNothingAndSpendsTheOffer) {
    Load();
    Load();
    adAnswer = AdAnswer::Failed;
    controller->twoXCashButton()->Claim();
    Frames(3);
    EXPECT_EQ(Constants::cashMultiplier(), 1);
    EXPECT_FALSE(controller->buttonShown());
    EXPECT_FALSE(controller->twoXCashButton()->lastBoostTime());
    Load();
    EXPECT_FALSE(controller->buttonShown());
}

// The first request wins: 500 is dropped while the pop-up for 200 is active. Two event types share
// the name GetMoneyPopUpClosedEvent, one of them in publisher_events, and each has its own
// listeners, so each is counted separately and must arrive once.
TEST_F(TwoXCashTest, GetMoneyShowsOnceKeepsTheAmountAndSendsBothClosedEvents) {
    auto* manager = engine().CreateGameObject("GetMoney")->AddComponent<CurrencyPanelGetMoneyPopUpManager>();
    // Sums and counts instead of last values, so a repeated payment or event would show: paying
    // both requests would give 700.
    int paid = 0, coinPanelClosed = 0, reported = 0;
    eng::GameObject* probe = engine().CreateGameObject("probe3");
    EventManager::RegisterHandler<EarnRVCurrencySucessfulEvent>(
        probe, [&](const EarnRVCurrencySucessfulEvent& e) { paid += e.CurrencyAmount; });
    EventManager::RegisterHandler<GetMoneyPopUpClosedEvent>(
        probe, [&](const GetMoneyPopUpClosedEvent&) { ++coinPanelClosed; });
    EventManager::RegisterHandler<publisher_events::GetMoneyPopUpClosedEvent>(
        probe, [&](const publisher_events::GetMoneyPopUpClosedEvent&) { ++reported; });
    EventManager::Send(CurrencyPanelGetMoneyButtonClickedEvent::Create(200));
    EventManager::Send(CurrencyPanelGetMoneyButtonClickedEvent::Create(500)); // one at a time
    Frames(20);
    CurrencyPanelGetMoneyPopUp* popUp = manager->popUp();
    ASSERT_NE(popUp, nullptr);
    adAnswer = AdAnswer::Failed;
    popUp->freeButton()->OnPointerClick();
    EXPECT_TRUE(popUp->freeButton()->isClickable) << "a failed video leaves the pop-up usable";
    adAnswer = AdAnswer::Completed;
    popUp->freeButton()->OnPointerClick();
    EXPECT_EQ(paid, 200);
    EXPECT_EQ(coinPanelClosed, 1);
    EXPECT_EQ(reported, 1);
    EXPECT_FALSE(manager->isPopUpActive);
}

} // namespace
