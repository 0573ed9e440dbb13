/*
 * Exercises three game services through the calls that game code makes: the gold balance,
 * rewarded-ad requests and the start of the in-app store. Results are read back by another way
 * than they went in: the save key and the visible-update signal for currency, callbacks for ads,
 * the local store's log for purchases. The ad test depends on order, since its first half needs
 * that no listener exists yet.
 */
#include <gtest/gtest.h>

#include <vector>

#include "config/config_fixture.h"
#include "game/economy/currency_system.h"
#include "game/economy/iap_system.h"
#include "game/framework/save_system.h"
#include "game/publishing/ad_events.h"
#include "platform/services/purchases.h"

using namespace game;

namespace {
class SeamTest : public ConfigTest {};
} // namespace

TEST_F(SeamTest, CurrencyBalanceLivesInTheSaveStoreAndNeverGoesBelowZero) {
    CurrencyData* gold = Tovan::GetSystem<CurrencySystem>()->GetCurrency("GOLD");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(Tovan::GetSystem<CurrencySystem>()->GetCurrency("gold"), nullptr); // exact keys only
    std::vector<std::pair<double, bool>> shown;
    gold->OnVisibleCurrencyUpdate.Connect([&](double change, bool animated) {
        shown.push_back({change, animated});
    });
    int changed = 0;
    eng::GameObject* probe = engine().CreateGameObject("Probe");
    EventManager::RegisterHandler<OnCurrencyChanged>(probe, [&](const OnCurrencyChanged&) { ++changed; });

    EXPECT_EQ(gold->AddCurrency(150, false), 150);
    EXPECT_EQ(changed, 1); // once, after the write
    // Only 150 is there to take, so the balance stops at 0 and the visible update reports -150,
    // not the -400 asked for.
    EXPECT_EQ(gold->AddCurrency(-400, true), 0);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Tovan::GetSystem<SaveSystem>()->Get<double>("Tovan.Currency.GOLD", -1.0), 0.0);
    EXPECT_EQ(gold->SetCurrency(30, false), 30);
    EXPECT_EQ(changed, 3);
    // The panels hear the change actually made.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], std::make_pair(150.0, false));
    EXPECT_EQ(shown[1], std::make_pair(-150.0, true));
    EXPECT_EQ(shown[2], std::make_pair(30.0, false));
    EXPECT_EQ(Tovan::GetSystem<CurrencySystem>()->GetCurrency("KEY")->Currency(), 0);
}

TEST_F(SeamTest, RewardedRequestsWithoutAnAdLayerAnswerNotReadyAndFailed) {
    std::vector<bool> answers;
    AskRewardedReady([&](bool ready) { answers.push_back(ready); });
    EXPECT_EQ(answers, std::vector<bool>{false});

    int failed = 0, completed = 0;
    // Both success-side callbacks raise the same counter, so a single zero shows that neither ran.
    ShowRewardedVideo(ShowRewardedVideoEvent::Create(
        RewardedAdType::Booster, RewardedSourceType::Frozen_basket, [&] { ++completed; }, [&] { ++failed; },
        nullptr, [&] { ++completed; }));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(completed, 0);

    // With a listener the request goes to it, and only it answers.
    eng::GameObject* layer = engine().CreateGameObject("AdLayer");
    EventManager::RegisterHandler<IsRewardedAdReadyEvent>(
        layer, [](const IsRewardedAdReadyEvent& e) { e.OnRewardedVideoReadyCallback(true); });
    AskRewardedReady([&](bool ready) { answers.push_back(ready); });
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST_F(SeamTest, StoreStartsOnceWithTheNoAdsProductOfTheRemoteRecord) {
    Store().SetNoAdsValues(R"({"NoAdsProductID":"remote_noads","NoAdsAdjustToken":"abc123"})");
    auto* store =
        dynamic_cast<eng::services::LocalPurchaseService*>(&eng::services::PurchaseService::GetInstance());
    ASSERT_NE(store, nullptr);
    IAPSystem* iap = Tovan::GetSystem<IAPSystem>();
    // The second call must add no Initialize entry to the log, so the count below stays at 1.
    iap->ExternalInitialize();
    iap->ExternalInitialize();
    EXPECT_EQ(store->log().Count("Initialize("), 1);
    EXPECT_TRUE(store->log().Contains("Initialize(remote_noads)"));
    // Readiness and the product are checked only after three ticks, which leaves the service time
    // to finish starting.
    engine().RunFrames(3, 0.02f);
    EXPECT_TRUE(store->IsInitialized());
    EXPECT_TRUE(store->FindProduct("remote_noads").has_value());
}
