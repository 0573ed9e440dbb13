#pragma once
// The store's in-app purchase service: initialise with product ids and a
// listener, look products up, buy, restore. Every answer reaches the listener
// in a later frame. The listener acknowledges each purchase it is handed,
// at once (Complete) or later with ConfirmPendingPurchase (Pending); a store
// hands an unacknowledged purchase over again at the next start.
//
// The local stand-in sells every product it was initialised with at the
// metadata set for it (USD 3.99 by default) and keeps an in-memory account
// of owned products. A purchase succeeds unless a test queued a failure;
// situations a real store refuses fail with their reason: not initialised
// (PurchasingUnavailable), an unknown or unavailable product
// (ProductUnavailable), a purchase already waiting (ExistingPurchasePending),
// a non-consumable already owned (DuplicateTransaction). What it does can be
// set by a test, by the app's "--store SPEC" option or by the TIDYUP_STORE
// environment variable (see ParseLocalStoreSettings).

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/json/json.h"
#include "platform/services/service_base.h"

namespace eng::services {

enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::NonConsumable;
};

struct ProductMetadata {
    std::string isoCurrencyCode = "USD";
    double localizedPrice = 3.99;
    std::string localizedPriceString = "$3.99";
    std::string localizedTitle;
    std::string localizedDescription;
};

struct Product {
    std::string definitionId;
    std::string storeSpecificId;
    ProductType type = ProductType::NonConsumable;
    bool availableToPurchase = false;
    bool hasReceipt = false;
    std::string receipt;
    std::string transactionId;
    ProductMetadata metadata;
};

enum class InitializationFailureReason {
    PurchasingUnavailable = 0,
    NoProductsAvailable = 1,
    AppNotKnown = 2
};

enum class PurchaseFailureReason {
    PurchasingUnavailable = 0, // also: the store is not initialised
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7,
};

// How the listener answers a purchase: acknowledged now, or later through ConfirmPendingPurchase.
enum class PurchaseProcessingResult { Complete, Pending };

struct StoreListener {
    std::function<void()> onInitialized;
    std::function<void(InitializationFailureReason)> onInitializeFailed;
    // Every purchase the store reports, also ones this device did not start
    // (restored, or bought elsewhere).
    std::function<PurchaseProcessingResult(const Product&)> processPurchase;
    std::function<void(const Product&, PurchaseFailureReason)> onPurchaseFailed;
};

class PurchaseService {
public:
    virtual ~PurchaseService() = default;

    static PurchaseService& GetInstance();
    static std::shared_ptr<PurchaseService> Shared();
    static std::shared_ptr<PurchaseService> SetInstance(std::shared_ptr<PurchaseService> service);

    // The listener's calls are dropped once `owner` (when given) is gone.
    virtual void Initialize(const std::vector<ProductDefinition>& products, StoreListener listener,
                            const Object* owner = nullptr) = 0;
    virtual bool IsInitialized() const = 0;
    // A copy of the product; none before initialisation or for an unknown id.
    virtual std::optional<Product> FindProduct(const std::string& id) const = 0;
    virtual std::vector<Product> Products() const = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
    // Reports every owned product through processPurchase, then `done`.
    virtual void RestoreTransactions(std::function<void(bool ok, const std::string& message)> done,
                                     const Object* owner = nullptr) = 0;
    virtual bool IsOwned(const std::string& productId) const = 0;
    // Acknowledges a purchase the listener answered with Pending.
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

// What the local store does, for a run of the app or a test.
enum class LocalPurchaseOutcome { Ok, Cancelled, Declined, Unavailable };
struct LocalStoreSettings {
    // ok: purchases go through; cancelled / declined: each fails with UserCancelled /
    // PaymentDeclined; unavailable: no product can be bought.
    LocalPurchaseOutcome purchase = LocalPurchaseOutcome::Ok;
    // The publisher's barring answer for in-app purchases.
    bool barred = false;
    // Products the account owns already; the store restores them at its start.
    std::vector<std::string> owned;
};

// Reads "purchase=ok|cancelled|declined|unavailable, barred=yes|no, owned=ID" (any
// subset, in any order; owned may repeat) over `out`.
bool ParseLocalStoreSettings(std::string_view spec, LocalStoreSettings& out, std::string* error = nullptr);
// The settings in TIDYUP_STORE (defaults when unset; a bad value is logged and ignored).
LocalStoreSettings LocalStoreSettingsFromEnvironment();

class LocalPurchaseService : public PurchaseService, public Object {
public:
    static constexpr const char* kEnvironmentVariable = "TIDYUP_STORE";

    LocalPurchaseService() = default;
    // A store set up from TIDYUP_STORE.
    static std::shared_ptr<LocalPurchaseService> FromEnvironment();

    void Initialize(const std::vector<ProductDefinition>& products, StoreListener listener,
                    const Object* owner = nullptr) override;
    bool IsInitialized() const override { return initialized_; }
    std::optional<Product> FindProduct(const std::string& id) const override;
    std::vector<Product> Products() const override;
    void InitiatePurchase(const std::string& productId) override;
    void RestoreTransactions(std::function<void(bool ok, const std::string& message)> done,
                             const Object* owner = nullptr) override;
    bool IsOwned(const std::string& productId) const override { return owned_.count(productId) != 0; }
    void ConfirmPendingPurchase(const Product& product) override;

    // ---- settings and test controls ----
    // The purchase outcome and the owned products of `settings` (barring is the analytics' answer).
    void Configure(const LocalStoreSettings& settings);
    LocalPurchaseOutcome purchaseOutcome() const { return outcome_; }
    // Initialisation fails with this reason (none: it succeeds).
    void SetInitializeFailure(std::optional<InitializationFailureReason> reason) { initFailure_ = reason; }
    // The next purchase that would succeed fails with this reason instead.
    void FailNextPurchase(PurchaseFailureReason reason) { nextFailures_.push_back(reason); }
    void SetMetadata(const std::string& productId, ProductMetadata metadata);
    void SetAvailable(const std::string& productId, bool available);
    // The account owns the product already (bought on another device); restores find it.
    void GrantOwnership(const std::string& productId);
    // At initialisation, owned products come through processPurchase by
    // themselves, as stores do for non-consumables (on by default).
    void SetRestoreOnInitialize(bool on) { restoreOnInit_ = on; }
    // The store reports a purchase that no request of this device started.
    void DeliverUnrequestedPurchase(const std::string& productId);

    // "Initialize(pnt_noads)", "InitiatePurchase(pnt_noads)", "RestoreTransactions()"
    const CallLog& log() const { return log_; }
    bool purchaseInProgress() const { return pending_.has_value(); }
    // The listener answered Pending and has not confirmed yet.
    bool awaitingAcknowledgement(const std::string& productId) const {
        return unacknowledged_.count(productId) != 0;
    }
    // Purchases the listener has acknowledged (Complete, or confirmed later).
    int acknowledgements() const { return acknowledgements_; }

private:
    Product* FindMutable(const std::string& id);
    Product ProductOrStub(const std::string& id) const;
    void Own(Product& p);
    void ReportPurchase(const std::string& id);
    void ReportFailure(const std::string& id, PurchaseFailureReason reason);

    std::vector<Product> products_;
    std::map<std::string, ProductMetadata> metadata_;
    std::map<std::string, bool> available_;
    std::map<std::string, int> owned_; // product id -> transaction number
    std::map<std::string, int> unacknowledged_;
    int acknowledgements_ = 0;
    LocalPurchaseOutcome outcome_ = LocalPurchaseOutcome::Ok;
    StoreListener listener_;
    Handle<Object> owner_;
    bool listenerOwned_ = false;
    bool initializing_ = false;
    bool initialized_ = false;
    std::optional<InitializationFailureReason> initFailure_;
    std::deque<PurchaseFailureReason> nextFailures_;
    std::optional<std::string> pending_;
    bool restoreOnInit_ = true;
    int transactions_ = 0;
    CallLog log_;
};

} // namespace eng::services

template <> struct eng::JsonEnumNames<eng::services::PurchaseFailureReason> {
    using E = eng::services::PurchaseFailureReason;
    static constexpr std::pair<E, std::string_view> names[] = {
        {E::PurchasingUnavailable, "PurchasingUnavailable"},
        {E::ExistingPurchasePending, "ExistingPurchasePending"},
        {E::ProductUnavailable, "ProductUnavailable"},
        {E::SignatureInvalid, "SignatureInvalid"},
        {E::UserCancelled, "UserCancelled"},
        {E::PaymentDeclined, "PaymentDeclined"},
        {E::DuplicateTransaction, "DuplicateTransaction"},
        {E::Unknown, "Unknown"}};
};
template <> struct eng::JsonEnumNames<eng::services::InitializationFailureReason> {
    using E = eng::services::InitializationFailureReason;
    static constexpr std::pair<E, std::string_view> names[] = {
        {E::PurchasingUnavailable, "PurchasingUnavailable"},
        {E::NoProductsAvailable, "NoProductsAvailable"},
        {E::AppNotKnown, "AppNotKnown"}};
};
template <> struct eng::JsonEnumNames<eng::services::ProductType> {
    using E = eng::services::ProductType;
    static constexpr std::pair<E, std::string_view> names[] = {{E::Consumable, "Consumable"},
                                                               {E::NonConsumable, "NonConsumable"},
                                                               {E::Subscription, "Subscription"}};
};
