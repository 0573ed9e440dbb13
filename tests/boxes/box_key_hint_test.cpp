// The key hint: offered at a key level's first touch for coins or a video, bought it
// shows the marker over the key basket, and it goes away with the key or the level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boxes/box_fixture.h"
#include "game/boxes/basket_events.h"
#include "game/boxes/box_key_hint.h"
#include "game/economy/currency_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/input_system.h"
#include "game/publishing/ad_events.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

using namespace box_test;
using Events = std::vector<std::string>;

namespace {

class KeyHintTest : public BoxTest {
protected:
    // The host stays inactive while the component is added and its four references are set, and is
    // switched on last, so the hint becomes active with its buttons, price text and marker already
    // in place.
    KeyHintTest() {
        eng::GameObject* host = engine().CreateGameObject("hint");
        host->SetActive(false);
        coins = engine().CreateGameObject("coins", host->transform())->AddComponent<eng::ui::Button>();
        video = engine().CreateGameObject("video", host->transform())->AddComponent<eng::ui::Button>();
        price = engine().CreateGameObject("price", host->transform())->AddComponent<eng::ui::Text>();
        marker = engine().CreateGameObject("marker", host->transform());
        hint = host->AddComponent<game::FindKeyHintUI>();
        hint->HintButtonCurrency = coins;
        hint->HintButtonRewarded = video;
        hint->CostText = price;
        hint->UIFollowWorldTransform = marker;
        host->SetActive(true);
        basket = engine().CreateGameObject("key basket")->transform();
        ads = engine().CreateGameObject("ads");
        // These handlers are registered on `ads`, so destroying that object drops them together
        // with any handlers added by Ads. The video test depends on this to start each case with a
        // single set.
        game::EventManager::RegisterHandler<game::FindTheKeyTappedEvent>(
            ads, [this](const game::FindTheKeyTappedEvent& e) {
                log.push_back(e.isRewarded ? "TapVideo" : "TapCoins");
            });
        game::EventManager::RegisterHandler<game::FindTheKeyRwStartedEvent>(
            ads, [this](const game::FindTheKeyRwStartedEvent&) { log.push_back("Started"); });
        game::EventManager::RegisterHandler<game::FindTheKeyRwCompletedEvent>(
            ads, [this](const game::FindTheKeyRwCompletedEvent&) { log.push_back("Completed"); });
        game::EventManager::RegisterHandler<game::AdIsNotReadyEvent>(
            ads, [this](const game::AdIsNotReadyEvent& e) { log.push_back("NotReady:" + e.AdContext); });
    }

    game::CurrencyData* Gold() {
        return game::Tovan::GetSystem<game::CurrencySystem>()->GetCurrency(game::CurrencySystem::Gold);
    }
    // Shown: coin button, video button, marker.
    std::vector<bool> Shown() const {
        // Reads each object's own switch, not whether its parents are active, in the fixed order
        // that the expected lists use.
        return {coins->gameObject()->activeSelf(), video->gameObject()->activeSelf(), marker->activeSelf()};
    }
    // The order matters. The balance comes first because the first touch picks the coin or the
    // video button by it, and the basket must be announced before that touch, since a first touch
    // with no key basket leaves the hint hidden.
    void StartKeyLevel(double balance) {
        Gold()->SetCurrency(balance, false);
        game::EventManager::Send(game::OnLevelLoaded::Create());
        game::EventManager::Send(game::OnBasketHasFindTheKey::Create(basket));
        game::EventManager::Send(game::FirstInputEvent::Create());
    }
    // An ad layer that answers at once; `ready` false answers "not ready".
    void Ads(bool ready, bool completes) {
        // Both handlers answer inside the Send call, so the whole exchange is over and `log` is
        // complete when the button's Invoke returns. No frames need to run.
        game::EventManager::RegisterHandler<game::IsRewardedAdReadyEvent>(
            ads, [ready](const game::IsRewardedAdReadyEvent& e) { e.OnRewardedVideoReadyCallback(ready); });
        game::EventManager::RegisterHandler<game::ShowRewardedVideoEvent>(
            ads, [this, completes](const game::ShowRewardedVideoEvent& e) {
                EXPECT_EQ(e.Source, game::RewardedSourceType::Find_key_hint);
                // A video that does not complete ends as a skip, and the failure callback is not
                // used here.
                completes ? e.OnCompletedCallback() : e.OnSkipCallback();
            });
    }

    eng::ui::Button* coins = nullptr;
    eng::ui::Button* video = nullptr;
    eng::ui::Text* price = nullptr;
    eng::GameObject* marker = nullptr;
    game::FindKeyHintUI* hint = nullptr;
    eng::Transform* basket = nullptr;
    eng::GameObject* ads = nullptr;
    Events log;
};

TEST_F(KeyHintTest, APriceBelowZeroOrNoNumberIsTheDefault) {
    struct Case {
        nlohmann::json remote;
        // Fractions are cut off, so 250.9 becomes 250, and zero is a valid price. A negative
        // number falls back to 100, and so does the text "1e999", which is too large for a double
        // and gives no finite number.
        double price;
    } cases[] = {{250.9, 250}, {0, 0}, {-5, 100}, {"1e999", 100}};
    for (const Case& c : cases) {
        SetRemote("find_key_cost", c.remote);
        EXPECT_EQ(game::FindKeyHintUI::Price(), c.price) << c.remote;
    }
}

TEST_F(KeyHintTest, OutsideAKeyLevelTheHintStaysHidden) {
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    // 500 coins cover the default price of 100, so a lack of coins cannot be what keeps the hint
    // hidden. The missing key basket is the only reason left.
    Gold()->SetCurrency(500, false);
    game::EventManager::Send(game::FirstInputEvent::Create());
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

TEST_F(KeyHintTest, EnoughCoinsBuyTheHintAndLeaveTheWholePartMinusThePrice) {
    // The default price of 100 applies. Only the whole part of 100.7 counts, so the purchase
    // leaves 100 - 100 = 0 and the 0.7 is dropped rather than kept.
    StartKeyLevel(100.7);
    EXPECT_EQ(price->text(), "100");
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(coins->Invoke());
    // A coin purchase reports its tap and nothing else. Any ad event in the log would mean the
    // video path ran as well.
    EXPECT_EQ(log, (Events{"TapCoins"}));
    EXPECT_DOUBLE_EQ(Gold()->Currency(), 0.0);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(hint->keyBasket.get(), basket);
    // The key found takes the marker away.
    game::EventManager::Send(game::LockedBasketKeyFound::Create(nullptr));
    // The marker goes and neither button returns, so the hint is not offered a second time once
    // the key is found.
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

TEST_F(KeyHintTest, WithoutEnoughCoinsAVideoBuysTheHintOnceItIsWatched) {
    struct Case {
        bool ready, completes;
        Events log;
        std::vector<bool> shown;
    };
    // When no ad is ready, the tap is followed by the not-ready report and no start. A skipped
    // video reports its start but no completion. In both cases the video button stays up, and only
    // a watched video swaps it for the marker.
    const Case cases[] = {
        {false, false, {"TapVideo", "NotReady:rw_find_the_key"}, {false, true, false}},
        {true, false, {"TapVideo", "Started"}, {false, true, false}},
        {true, true, {"TapVideo", "Started", "Completed"}, {false, false, true}},
    };
    for (const Case& c : cases) {
        // Gives each row its own number in the trace: 0 for not ready, 2 for skipped and 3 for
        // watched.
        SCOPED_TRACE(int(c.ready) * 2 + int(c.completes));
        // Drops the handlers of the constructor or of the previous case. Left in place, they would
        // log each event twice and a second ad layer would answer the same request. The loop must
        // then register the logging handlers again on the new object.
        engine().DestroyImmediate(ads);
        ads = engine().CreateGameObject("ads");
        game::EventManager::RegisterHandler<game::FindTheKeyTappedEvent>(
            ads, [this](const game::FindTheKeyTappedEvent& e) {
                log.push_back(e.isRewarded ? "TapVideo" : "TapCoins");
            });
        game::EventManager::RegisterHandler<game::FindTheKeyRwStartedEvent>(
            ads, [this](const game::FindTheKeyRwStartedEvent&) { log.push_back("Started"); });
        game::EventManager::RegisterHandler<game::FindTheKeyRwCompletedEvent>(
            ads, [this](const game::FindTheKeyRwCompletedEvent&) { log.push_back("Completed"); });
        game::EventManager::RegisterHandler<game::AdIsNotReadyEvent>(
            ads, [this](const game::AdIsNotReadyEvent& e) { log.push_back("NotReady:" + e.AdContext); });
        Ads(c.ready, c.completes);
        log.clear();
        // 99.9 is just short of the default price of 100, so the hint must offer the video.
        // Rounding the balance up would wrongly show the coin button.
        StartKeyLevel(99.9);
        EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
        EXPECT_FALSE(coins->gameObject()->activeSelf());
        EXPECT_TRUE(video->Invoke());
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_DOUBLE_EQ(Gold()->Currency(), 99.9) << "a video costs no coins";
        // A failed request may be tried again at once.
        EXPECT_EQ(hint->isRewardedWatched, c.completes);
        // Ending play hides whatever the case left up, the video button or the marker, so the next
        // case starts from a hidden hint.
        game::EventManager::Send(game::GamePlayingEndEvent::Create());
        EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    }
}

} // namespace
