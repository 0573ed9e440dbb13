#pragma once
// The no-ads purchase: one non-consumable store product removes ads.
//
// At start the flag every ad gate reads (IsNoAds) comes from the save store. The purchase
// handler's start-up step starts the store (ExternalInitialize) with the product id of the
// remote record. A buy (TryBuyNoAds) first asks IsIAPEligibleEvent; the eligible answer
// runs BuyProductID, which one purchase at a time reaches the store. Every purchase the
// store reports (also restored ones and ones bought elsewhere) goes through
// ProcessPurchase: a no-ads id sets the flag, announces NoAdsBuyEvent and saves. The store
// is told the purchase is done only once the save file holds the flag, so a purchase is
// never acknowledged and then lost.

#include <array>
#include <string>
#include <string_view>

#include "game/economy/iap_events.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"
#include "platform/routine/routine.h"
#include "platform/services/purchases.h"

namespace game {

class IAPSystem : public BaseSystem<IAPSystem> {
public:
    // The product built into the game; also the save key of the flag, whatever the remote id.
    static constexpr const char* noAdsProductID = "pnt_noads";
    // Ids that count as the no-ads product too.
    static constexpr std::array<std::string_view, 4> noAdsProductIDList = {"pnt_noads", "pnt_noads4",
                                                                           "pnt_noads5", "pnt_noads10"};
    // The price the verification request carries.
    static constexpr double kVerificationPrice = 3.99;

    // Where restoring is possible: Apple phones and the desktop; the others restore by themselves.
    enum class RuntimePlatform { Android, IPhone, Desktop };
    static constexpr RuntimePlatform kRunningPlatform = RuntimePlatform::Desktop;
    static bool RestoresOn(RuntimePlatform platform) { return platform != RuntimePlatform::Android; }

    struct State {
        bool isNoAds = false;
    };
    // True once the no-ads product is owned; game-wide, held by the engine.
    static bool& IsNoAds() { return GameWide<State>().isNoAds; }

    // The store id of the product: the remote record's, read at every use.
    std::string noAdsProductIDLocal();

    // Starts the store once: nothing while it runs or is starting.
    void ExternalInitialize();
    // The one entry for buying.
    void TryBuyNoAds();
    void BuyProductID(const std::string& productId);
    void RestorePurchases(RuntimePlatform platform = kRunningPlatform);
    // "USD 3.99": the currency code, a blank and the localized price; empty when the store
    // does not know the product.
    std::string GetNoAdsLocalPriceString();
    std::string NO_ADS_LOCAL_PRICE() { return GetNoAdsLocalPriceString(); }
    // The store runs and knows the product with its price details.
    bool IsStoreDataInitializedCorrectly();

    // The store's calls.
    void OnInitialized();
    void OnInitializeFailed(eng::services::InitializationFailureReason reason);
    eng::services::PurchaseProcessingResult ProcessPurchase(const eng::services::Product& product);
    void OnPurchaseFailed(const eng::services::Product& product, eng::services::PurchaseFailureReason reason);

    bool purchaseInProgress() const { return m_PurchaseInProgress; }
    bool storeInitialized() const { return storeInitialized_; }
    // A start was asked for (it may still be on its way).
    bool storeStarted() const { return storeStarting_ || storeInitialized_; }

protected:
    void Initialize() override;

private:
    bool IsNoAdsProduct(const std::string& id);
    void Verify(const eng::services::Product& product);
    eng::Routine LateSave(eng::services::Product product);

    bool m_PurchaseInProgress = false;
    bool storeInitialized_ = false; // the store answered its start
    bool storeStarting_ = false;
};

} // namespace game
