// The purchase handler: at start-up it stores the remote no-ads record and starts the store;
// then it answers the eligibility question (a purchase barred for the player, or no answer
// at all, starts nothing), reports taps, purchases and failed payments, tracks a purchase's
// revenue for attribution, and takes the banner away once no-ads is bought.

#include "game/config/remote_configuration_system.h"
#include "game/economy/iap_events.h"
#include "game/economy/iap_system.h"
#include "game/publishing/framework_handlers.h"
#include "platform/services/ads.h"
#include "platform/services/attribution.h"
#include "platform/services/enum_name.h"
#include "platform/services/secret.h"

namespace game {

void IAPFrameworkHandler::SetRemoteConfig() {
    auto* store = remoteConfigSys();
    store->SetNoAdsValues(ReadRemote(rk::NoAdsValues));
    // The store starts with the product id just read.
    Tovan::GetSystem<IAPSystem>()->ExternalInitialize();
    store->IsNewNoADSButtonActive = ReadRemote(rk::IsNewNoADSButtonActive);
}

void IAPFrameworkHandler::ListenEvents() {
    BaseFrameworkHandler::ListenEvents();
    Listen(&IAPFrameworkHandler::OnIAPItemPurchasedEvent);
    Listen(&IAPFrameworkHandler::OnIAPItemTappedEvent);
    Listen(&IAPFrameworkHandler::OnIAPPaymentFailedEvent);
    Listen(&IAPFrameworkHandler::OnIsIAPEligibality);
    Listen(&IAPFrameworkHandler::OnNoAdsBuy);
}

void IAPFrameworkHandler::OnIsIAPEligibality(const IsIAPEligibleEvent& e) {
    auto eligible = e.OnEligibleCallback;
    auto nonEligible = e.OnNonEligibleCallback;
    eng::services::AnalyticsService::GetInstance().IsIapBanned(
        [eligible, nonEligible](bool banned, const std::string&) {
            const auto& callback = banned ? nonEligible : eligible;
            if (callback) callback();
        },
        this);
}

void IAPFrameworkHandler::OnIAPItemTappedEvent(const IAPItemTappedEvent& e) {
    Report("iap_item_tapped", Params().Add("itemName", e.item_name).Add("sender", e.sender));
}

void IAPFrameworkHandler::OnIAPItemPurchasedEvent(const IAPItemPurchasedEvent& e) {
    const eng::services::ProductMetadata& m = e.purchaseEventArgs.metadata;
    Report("iap_item_purchased",
           Params().Add("itemName", m.localizedTitle).Add("price", m.localizedPriceString));
    // The remote record may name its own token; the build's is the default.
    const RemoteConfigurationSystem* store = remoteConfigSys();
    const std::string remoteToken = store && store->NoAdsValues ? store->NoAdsValues->NoAdsAdjustToken : "";
    const eng::services::Secret token =
        remoteToken.empty() ? eng::services::build::NoAdsPurchaseToken() : eng::services::Secret(remoteToken);
    eng::services::AttributionService::GetInstance().TrackEvent(token, m.localizedPrice, m.isoCurrencyCode);
}

void IAPFrameworkHandler::OnIAPPaymentFailedEvent(const IAPPaymentFailedEvent& e) {
    Report("iap_payment_failed",
           Params().Add("itemName", e.product.metadata.localizedTitle).AddEnum("reason", e.failureReason));
}

void IAPFrameworkHandler::OnNoAdsBuy(const NoAdsBuyEvent&) {
    Report("no_ads_buy");
    auto& ads = eng::services::AdService::GetInstance();
    ads.HideBanner();
    ads.DestroyBanner();
}

} // namespace game
