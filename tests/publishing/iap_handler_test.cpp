/*
 * Runs no-ads purchases from the tap to the reports, with local store, ad, analytics and
 * attribution services. Buying goes through IAPSystem, and the analytics service's answer on
 * whether purchases are barred decides if the store is called at all. The outcome comes back over
 * the next frames and shows as the no-ads flag, the analytics and attribution events and the
 * removed banner. The flag is global, so the destructor clears it for the next test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/iap_system.h"
#include "game/publishing/framework_handlers.h"
#include "platform/services/services.h"

using namespace game;
using eng::services::LocalAnalyticsService;

namespace {

// An analytics service that never answers the barring question.
class SilentAnalytics : public LocalAnalyticsService {
public:
    void IsIapBanned(std::function<void(bool, const std::string&)>, const eng::Object*) override {}
};

class IapHandlerTest : public FrameworkTest {
protected:
    IapHandlerTest() {
        eng::services::ResetToLocalStandIns();
        UseAnalytics(std::make_shared<LocalAnalyticsService>());
        store = std::make_shared<eng::services::LocalPurchaseService>();
        // The numeric price and currency return in the attribution event, while the price text and
        // the title return in the analytics report.
        store->SetMetadata("pnt_noads", {"USD", 3.99, "$3.99", "Remove Ads", ""});
        eng::services::PurchaseService::SetInstance(store);
        ads = std::make_shared<eng::services::LocalAdService>();
        eng::services::AdService::SetInstance(ads);
        handler = FrameworkHandlerManager::GetHandler<IAPFrameworkHandler>();
    }
    ~IapHandlerTest() override {
        IAPSystem::IsNoAds() = false;
        eng::services::ResetToLocalStandIns();
    }

    void UseAnalytics(std::shared_ptr<LocalAnalyticsService> a) {
        analytics = std::move(a);
        analytics->SetFileEnabled(false);
        eng::services::AnalyticsService::SetInstance(analytics);
    }
    // As the frame starts it: the remote step (which starts the store), then the listeners.
    void Start(const std::string& noAdsValues = "") {
        // The record must be in the remote value store before SetRemoteConfig runs below, or its
        // token would come too late.
        if (!noAdsValues.empty()) {
            auto* remote = dynamic_cast<eng::services::LocalRemoteValueStore*>(
                &eng::services::RemoteValueStore::GetInstance());
            remote->SetValue("no_ads_values_2", noAdsValues);
        }
        handler->SetRemoteConfig();
        handler->ListenEvents();
        // Reports take their level from this field, which is why the tapped event is expected at
        // level 6.
        handler->highestLevelNumber = 6;
        // The test loads the banner itself, so that a purchase has something to take away.
        ads->Initialize(eng::services::Secret());
        ads->LoadBanner(true);
        Frames(3);
        ASSERT_TRUE(ads->IsBannerVisible());
    }
    void Frames(int n) { engine().RunFrames(n, 1.0f / 60.0f); }
    eng::services::LocalAttributionService& Attribution() {
        return dynamic_cast<eng::services::LocalAttributionService&>(
            eng::services::AttributionService::GetInstance());
    }
    std::vector<std::string> Events() const { return analytics->EventNames(); }

    std::shared_ptr<LocalAnalyticsService> analytics;
    std::shared_ptr<eng::services::LocalPurchaseService> store;
    std::shared_ptr<eng::services::LocalAdService> ads;
    IAPFrameworkHandler* handler = nullptr;
};

TEST_F(IapHandlerTest, APurchaseFromTheSettingsPopUpIsReportedTrackedAndTakesTheBannerAway) {
    Start();
    EventManager::Send(IAPItemTappedEvent::Create(std::string("noads"), std::string("settings_popup")));
    Tovan::GetSystem<IAPSystem>()->TryBuyNoAds();
    Frames(4);
    EXPECT_TRUE(IAPSystem::IsNoAds());
    EXPECT_EQ(Events(), (std::vector<std::string>{"iap_item_tapped", "no_ads_buy", "iap_item_purchased"}));
    const auto* tapped = analytics->Last("iap_item_tapped");
    EXPECT_EQ(tapped->params.Text("itemName"), "noads");
    EXPECT_EQ(tapped->params.Text("sender"), "settings_popup");
    EXPECT_EQ(tapped->level, 6);
    const auto* bought = analytics->Last("iap_item_purchased");
    // The tap carries the name its sender gave, noads; the purchase carries the store's title.
    EXPECT_EQ(bought->params.Text("itemName"), "Remove Ads");
    EXPECT_EQ(bought->params.Text("price"), "$3.99");
    ASSERT_EQ(Attribution().events().size(), 1u);
    EXPECT_DOUBLE_EQ(*Attribution().events()[0].revenue, 3.99);
    EXPECT_EQ(Attribution().events()[0].currency, "USD");
    EXPECT_FALSE(ads->IsBannerVisible());
    EXPECT_TRUE(ads->log().Contains("HideBanner"));
    EXPECT_TRUE(ads->log().Contains("DestroyBanner"));
}

TEST_F(IapHandlerTest, CancelledPaymentRestoreAndRemoteToken) {
    Start(R"({"NoAdsProductID":"pnt_noads","NoAdsAdjustToken":"rmt001"})");
    // The failure applies to one purchase: the second try below succeeds with nothing reset in
    // between.
    store->FailNextPurchase(eng::services::PurchaseFailureReason::UserCancelled);
    Tovan::GetSystem<IAPSystem>()->TryBuyNoAds();
    Frames(3);
    ASSERT_NE(analytics->Last("iap_payment_failed"), nullptr);
    EXPECT_EQ(analytics->Last("iap_payment_failed")->params.Text("reason"), "UserCancelled");
    EXPECT_EQ(analytics->Last("iap_payment_failed")->params.Text("itemName"), "Remove Ads");
    EXPECT_FALSE(IAPSystem::IsNoAds());

    // The remote record names the token of the purchase's attribution event.
    Tovan::GetSystem<IAPSystem>()->TryBuyNoAds();
    Frames(4);
    EXPECT_EQ(Attribution().Count("rmt001"), 1);

    // A restore is no purchase of this device: it removes the banner but tracks nothing.
    analytics->ClearRecords();
    // Both logs still hold the purchase just made; without clearing them, its events would hide
    // what the restore adds.
    Attribution().Clear();
    Tovan::GetSystem<IAPSystem>()->RestorePurchases();
    Frames(3);
    // no_ads_buy follows a restore too, so it cannot be read as a payment; iap_item_purchased is
    // the one that is absent here.
    EXPECT_EQ(Events(), std::vector<std::string>{"no_ads_buy"});
    EXPECT_TRUE(Attribution().events().empty());
}

TEST_F(IapHandlerTest, BarredOrUnansweredEligibilityStartsNoPurchase) {
    for (bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "barred" : "no answer");
        if (answers) {
            analytics->SetIapBanned(true);
        } else {
            // The new service also drops the ban set in the first pass, so what stops the second
            // purchase is the lack of an answer alone.
            UseAnalytics(std::make_shared<SilentAnalytics>());
        }
        // Both passes share one fixture, so Start runs in the first alone; by the second the store
        // is initialized. The store's log likewise covers both passes.
        if (!store->IsInitialized()) Start();
        Tovan::GetSystem<IAPSystem>()->TryBuyNoAds();
        Frames(3);
        EXPECT_FALSE(store->log().Contains("InitiatePurchase"));
        EXPECT_FALSE(IAPSystem::IsNoAds());
    }
}

} // namespace
