/*
 * Sells the no-ads product through the store service and keeps the game's ad-free flag in step
 * with what the store reports. The start flags let one start run at a time and allow another after
 * a failure, while m_PurchaseInProgress spans the time from InitiatePurchase to the store's answer
 * in ProcessPurchase or OnPurchaseFailed. Buying and restoring need a store that has already
 * answered its start; the price and readiness queries ask for that start themselves. A no-ads
 * purchase ends in LateSave, which writes the flag to disk and then confirms the purchase.
 */
#include "game/economy/iap_system.h"

#include "game/config/remote_configuration_system.h"
#include "game/framework/save_system.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/services/enum_name.h"

namespace game {

namespace {

eng::services::PurchaseService& Store() {
    return eng::services::PurchaseService::GetInstance();
}

// The check leans on the numeric order of the enum: a value outside these two ends counts as
// unnamed, and OnPurchaseFailed then reports it as Unknown.
bool IsNamedReason(eng::services::PurchaseFailureReason r) {
    const int v = int(r);
    return v >= int(eng::services::PurchaseFailureReason::PurchasingUnavailable) &&
           v <= int(eng::services::PurchaseFailureReason::Unknown);
}

} // namespace

void IAPSystem::Initialize() {
    // Reads the same key that ProcessPurchase and LateSave write, so a remote change of the
    // product id does not hide a saved purchase.
    IsNoAds() = Tovan::GetSystem<SaveSystem>()->Get<bool>(noAdsProductID, false);
}

std::string IAPSystem::noAdsProductIDLocal() {
    auto* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    // The built-in id stands in when the remote system, its no-ads record or the id in that record
    // is missing.
    if (remote && remote->NoAdsValues && !remote->NoAdsValues->NoAdsProductID.empty())
        return remote->NoAdsValues->NoAdsProductID;
    return noAdsProductID;
}

// The remote id is tried first, then the built-in list, so "pnt_noads4" still unlocks the flag
// while the remote record names another product.
bool IAPSystem::IsNoAdsProduct(const std::string& id) {
    if (id == noAdsProductIDLocal()) return true;
    for (std::string_view known : noAdsProductIDList)
        if (id == known) return true;
    return false;
}

void IAPSystem::ExternalInitialize() {
    if (storeInitialized_ || storeStarting_) return;
    // Set before the store is called: if the answer arrives inside that call, OnInitialized or
    // OnInitializeFailed clears the flag, and setting it afterwards would block later starts.
    storeStarting_ = true;
    eng::services::StoreListener listener;
    listener.onInitialized = [this] { OnInitialized(); };
    listener.onInitializeFailed = [this](eng::services::InitializationFailureReason r) {
        OnInitializeFailed(r);
    };
    listener.processPurchase = [this](const eng::services::Product& p) { return ProcessPurchase(p); };
    listener.onPurchaseFailed = [this](const eng::services::Product& p,
                                       eng::services::PurchaseFailureReason r) { OnPurchaseFailed(p, r); };
    // The id is read here once for the registration, so the remote record has to be in place
    // before the start for its id to be the one registered.
    Store().Initialize({{noAdsProductIDLocal(), eng::services::ProductType::NonConsumable}},
                       std::move(listener), this);
}

void IAPSystem::OnInitialized() {
    eng::Log::Info("OnInitialized: PASS");
    storeStarting_ = false;
    storeInitialized_ = true;
}

void IAPSystem::OnInitializeFailed(eng::services::InitializationFailureReason reason) {
    eng::Log::Info("OnInitializeFailed InitializationFailureReason:" + eng::services::NameOf(reason));
    // The next start asks again.
    storeStarting_ = false;
}

void IAPSystem::TryBuyNoAds() {
    // The eligibility answer may come later, so the callback holds a handle and does nothing if
    // this system is gone by then.
    eng::Handle<IAPSystem> self(this);
    EventManager::Send(IsIAPEligibleEvent::Create(
        [self] {
            if (IAPSystem* s = self.get()) s->BuyProductID(s->noAdsProductIDLocal());
        },
        nullptr));
}

void IAPSystem::BuyProductID(const std::string& productId) {
    // A second request during a running purchase is dropped without a message or event.
    if (m_PurchaseInProgress) return;
    if (!storeInitialized_ || !Store().IsInitialized()) {
        eng::Log::Info("BuyProductID FAIL. Not initialized.");
        return;
    }
    std::optional<eng::services::Product> product = Store().FindProduct(productId);
    if (!product || !product->availableToPurchase) {
        eng::Log::Info("BuyProductID: FAIL. Not purchasing product, either is not found or is not available "
                       "for purchase");
        return;
    }
    eng::Log::Info(eng::Format("Purchasing product asychronously: '{0}'", product->definitionId));
    // Set before the store is called, because an answer inside InitiatePurchase must find it true;
    // set afterwards, it would stay true and block the next buy.
    m_PurchaseInProgress = true;
    Store().InitiatePurchase(product->definitionId);
}

eng::services::PurchaseProcessingResult IAPSystem::ProcessPurchase(const eng::services::Product& product) {
    // Remembered before the flag is cleared: a restored purchase arrives with no buy running, so
    // it unlocks no-ads but sends no IAPItemPurchasedEvent.
    const bool startedHere = m_PurchaseInProgress;
    m_PurchaseInProgress = false;
    bool pending = false;
    if (IsNoAdsProduct(product.definitionId)) {
        // Set ahead of the events, so their handlers already read the player as ad-free.
        IsNoAds() = true;
        eng::Log::Info(eng::Format("ProcessPurchase: PASS. Product: '{0}'", product.definitionId));
        EventManager::Send(NoAdsBuyEvent::Create());
        if (startedHere) EventManager::Send(IAPItemPurchasedEvent::Create(product));
        Tovan::GetSystem<SaveSystem>()->Set<bool>(noAdsProductID, true);
        eng::StartRoutine(this, LateSave(product));
        pending = true;
    }
    Verify(product);
    // The no-ads purchase is acknowledged by the late save, once the flag is on disk.
    return pending ? eng::services::PurchaseProcessingResult::Pending
                   : eng::services::PurchaseProcessingResult::Complete;
}

// Takes the product by value, since the routine goes on after ProcessPurchase has returned and its
// reference may no longer be valid.
eng::Routine IAPSystem::LateSave(eng::services::Product product) {
    // The wait lets ProcessPurchase return Pending first; the confirmation below must follow that
    // answer.
    co_await eng::NextFrame();
    SaveSystem* save = Tovan::GetSystem<SaveSystem>();
    save->Set<bool>(noAdsProductID, true);
    save->PersistAllSavedData();
    Store().ConfirmPendingPurchase(product);
}

void IAPSystem::Verify(const eng::services::Product& product) {
    eng::services::PurchaseVerification v;
    v.localPrice = float(product.metadata.localizedPrice);
    v.localCurrency = product.metadata.isoCurrencyCode;
    v.price = kVerificationPrice;
    v.receipt = product.receipt;
    v.productId = noAdsProductIDLocal();
    v.source = "menu";
    // Nothing waits for the answer: a purchase counts once the store reports it.
    eng::services::AnalyticsService::GetInstance().VerifyPurchase(
        v, [](const auto&) {}, this);
}

void IAPSystem::OnPurchaseFailed(const eng::services::Product& product,
                                 eng::services::PurchaseFailureReason reason) {
    if (!IsNamedReason(reason)) reason = eng::services::PurchaseFailureReason::Unknown;
    eng::Log::Info(eng::Format("OnPurchaseFailed: FAIL. Product: '{0}', PurchaseFailureReason: {1}",
                               product.storeSpecificId, eng::services::NameOf(reason)));
    EventManager::Send(IAPPaymentFailedEvent::Create(product, reason));
    // Cleared after the event, so a handler that tries to buy again during the send is turned away
    // by BuyProductID.
    m_PurchaseInProgress = false;
}

void IAPSystem::RestorePurchases(RuntimePlatform platform) {
    if (!storeInitialized_ || !Store().IsInitialized()) {
        eng::Log::Info("RestorePurchases FAIL. Not initialized.");
        return;
    }
    if (!RestoresOn(platform)) {
        eng::Log::Info("RestorePurchases FAIL. Not supported on this platform. Current = Android");
        return;
    }
    eng::Log::Info("RestorePurchases started ...");
    // The callback just logs; restored products reach the game through ProcessPurchase like other
    // purchases.
    Store().RestoreTransactions(
        [](bool result, const std::string&) {
            eng::Log::Info(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
                           ". If no further messages, no purchases available to restore.");
        },
        this);
}

// Both lookups run within one call, so a store that is still starting gives an empty string and
// the caller has to ask again later. The second ExternalInitialize has an effect only if the first
// start has already failed; otherwise the start flags stop it.
std::string IAPSystem::GetNoAdsLocalPriceString() {
    ExternalInitialize();
    const std::string id = noAdsProductIDLocal();
    std::optional<eng::services::Product> product = Store().FindProduct(id);
    if (!product) {
        ExternalInitialize();
        product = Store().FindProduct(id);
    }
    if (!product) {
        eng::Log::Warning("The store does not know the no-ads product " + id + " yet; no price to show");
        return {};
    }
    return product->metadata.isoCurrencyCode + " " + eng::FormatShortest(product->metadata.localizedPrice);
}

bool IAPSystem::IsStoreDataInitializedCorrectly() {
    ExternalInitialize();
    if (!storeInitialized_) return false;
    std::optional<eng::services::Product> product = Store().FindProduct(noAdsProductIDLocal());
    // A product without a currency code counts as not ready, as its price text would begin with a
    // bare blank.
    return product && !product->metadata.isoCurrencyCode.empty();
}

} // namespace game
