#include "game/economy/iap_system.h"

#include "game/config/remote_configuration_system.h"
#include "platform/core/log.h"
#include "platform/services/enum_name.h"
#include "platform/services/purchases.h"

namespace game {

void IAPSystem::ExternalInitialize() {
    auto& store = eng::services::PurchaseService::GetInstance();
    if (storeStarted_ || store.IsInitialized()) return;
    storeStarted_ = true;

    const std::string productId = Tovan::GetSystem<RemoteConfigurationSystem>()->NoAdsValues->NoAdsProductID;
    eng::services::StoreListener listener;
    listener.onInitializeFailed = [](eng::services::InitializationFailureReason reason) {
        eng::Log::WarningF("The store did not start: {0}", eng::services::NameOf(reason));
    };
    listener.processPurchase = [productId](const eng::services::Product& product) {
        if (product.definitionId == productId) IsNoAds() = true;
    };
    store.Initialize({{productId, eng::services::ProductType::NonConsumable}}, std::move(listener), this);
}

} // namespace game
