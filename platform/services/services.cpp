#include "platform/services/services.h"

namespace eng::services {

// ApplyServiceOption and ServiceOptionsUsage repeat these names; a new option has to be added to
// all three.
bool IsServiceOption(std::string_view option) {
    return option == "--remote" || option == "--ads" || option == "--store";
}

bool ApplyServiceOption(std::string_view option, std::string_view value, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (option == "--remote") {
        auto* local = dynamic_cast<LocalRemoteValueStore*>(&RemoteValueStore::GetInstance());
        if (!local) return fail("--remote: the remote values are not the local stand-in");
        std::string why;
        if (!local->LoadFile(std::string(value), &why))
            return fail("--remote " + std::string(value) + ": " + why);
        return true;
    }
    if (option == "--ads") {
        auto* local = dynamic_cast<LocalAdService*>(&AdService::GetInstance());
        if (!local) return fail("--ads: the ad service is not the local stand-in");
        // Works on a copy that is handed back only after a good parse, so a bad spec leaves the
        // service as it was. --store below starts from default settings instead, so it doesn't
        // build on an earlier --store.
        LocalAdSettings settings = local->settings();
        std::string why;
        if (!ParseLocalAdSettings(value, settings, &why)) return fail("--ads: " + why);
        local->Configure(settings);
        return true;
    }
    if (option == "--store") {
        auto* store = dynamic_cast<LocalPurchaseService*>(&PurchaseService::GetInstance());
        auto* analytics = dynamic_cast<LocalAnalyticsService*>(&AnalyticsService::GetInstance());
        // Both services are checked before either changes, because the barred setting goes to the
        // analytics as well as the store.
        if (!store || !analytics)
            return fail("--store: the store or the analytics is not the local stand-in");
        LocalStoreSettings settings;
        std::string why;
        if (!ParseLocalStoreSettings(value, settings, &why)) return fail("--store: " + why);
        store->Configure(settings);
        analytics->SetIapBanned(settings.barred);
        return true;
    }
    return fail("unknown service option '" + std::string(option) + "'");
}

std::string ServiceOptionsUsage() {
    return "  --remote FILE  remote-value overrides from a JSON object file (or TIDYUP_REMOTE)\n"
           "  --ads SPEC     simulated ads, e.g. rewarded=skipped,interstitial=none,frames=90,init=2\n"
           "                 (or TIDYUP_ADS)\n"
           "  --store SPEC   simulated store, e.g. purchase=cancelled,barred=no,owned=pnt_noads\n"
           "                 (or TIDYUP_STORE)\n";
}

// The replaced instances are released here unless someone else shares them, so fetch the services
// again afterwards.
void ResetToLocalStandIns() {
    RemoteValueStore::SetInstance(std::make_shared<LocalRemoteValueStore>());
    AnalyticsService::SetInstance(std::make_shared<LocalAnalyticsService>());
    AdService::SetInstance(std::make_shared<LocalAdService>());
    PurchaseService::SetInstance(std::make_shared<LocalPurchaseService>());
    AttributionService::SetInstance(std::make_shared<LocalAttributionService>());
    SocialAppEvents::SetInstance(std::make_shared<LocalSocialAppEvents>());
    PushService::SetInstance(std::make_shared<LocalPushService>());
    ReviewService::SetInstance(std::make_shared<LocalReviewService>());
}

} // namespace eng::services
