/*
 * Simulates an in-app store in memory and answers its listener through DeliverLater rather than
 * inside the call. A request is checked, its outcome chosen and a closure queued; the closure
 * updates the store's state and then calls the listener. Products can be looked up or bought only
 * once the start has been delivered, since initialized_ gates both. Ownership, metadata and
 * availability live in maps apart from the product list, so they may be set before Initialize.
 */
#include "platform/services/purchases.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/services/enum_name.h"

namespace eng::services {

namespace {

detail::InstanceSlot<PurchaseService>& Slot() {
    static detail::InstanceSlot<PurchaseService> slot;
    return slot;
}

std::shared_ptr<PurchaseService> MakeDefault() {
    return LocalPurchaseService::FromEnvironment();
}

} // namespace

PurchaseService& PurchaseService::GetInstance() {
    return Slot().Get(MakeDefault);
}
std::shared_ptr<PurchaseService> PurchaseService::Shared() {
    return Slot().Shared(MakeDefault);
}
std::shared_ptr<PurchaseService> PurchaseService::SetInstance(std::shared_ptr<PurchaseService> service) {
    return Slot().Set(std::move(service));
}

bool ParseLocalStoreSettings(std::string_view spec, LocalStoreSettings& out, std::string* error) {
    // Reading into a copy leaves `out` untouched when the spec is bad. Starting from `out` keeps
    // what the spec doesn't name: "barred=yes" alone leaves the purchase outcome as it was, and
    // owned ids are added to those already there.
    LocalStoreSettings s = out;
    const bool read = ReadSettingList(
        spec,
        [&s](std::string_view key, std::string_view value) -> std::optional<std::string> {
            if (key == "purchase") {
                if (value == "ok")
                    s.purchase = LocalPurchaseOutcome::Ok;
                else if (value == "cancelled")
                    s.purchase = LocalPurchaseOutcome::Cancelled;
                else if (value == "declined")
                    s.purchase = LocalPurchaseOutcome::Declined;
                else if (value == "unavailable")
                    s.purchase = LocalPurchaseOutcome::Unavailable;
                else
                    return std::string("purchase= takes ok, cancelled, declined or unavailable");
            } else if (key == "barred") {
                if (value != "yes" && value != "no") return std::string("barred= takes yes or no");
                s.barred = value == "yes";
            } else if (key == "owned") {
                if (value.empty()) return std::string("owned= takes a product id");
                s.owned.emplace_back(value);
            } else {
                return std::string("unknown store setting '" + std::string(key) + "'");
            }
            return std::nullopt;
        },
        error);
    if (!read) return false;
    out = std::move(s);
    return true;
}

LocalStoreSettings LocalStoreSettingsFromEnvironment() {
    LocalStoreSettings s;
    const char* spec = std::getenv(LocalPurchaseService::kEnvironmentVariable);
    std::string error;
    if (spec && *spec && !ParseLocalStoreSettings(spec, s, &error)) {
        Log::Warning(Format("{0} ignored: {1}", LocalPurchaseService::kEnvironmentVariable, error));
        return {};
    }
    return s;
}

std::shared_ptr<LocalPurchaseService> LocalPurchaseService::FromEnvironment() {
    auto store = std::make_shared<LocalPurchaseService>();
    store->Configure(LocalStoreSettingsFromEnvironment());
    return store;
}

void LocalPurchaseService::Configure(const LocalStoreSettings& settings) {
    outcome_ = settings.purchase;
    for (const std::string& id : settings.owned)
        GrantOwnership(id);
    // Marks products already listed; Initialize applies the same outcome to those it lists later.
    if (outcome_ == LocalPurchaseOutcome::Unavailable)
        for (auto& p : products_)
            p.availableToPurchase = false;
}

void LocalPurchaseService::Initialize(const std::vector<ProductDefinition>& products, StoreListener listener,
                                      const Object* owner) {
    std::string ids;
    for (auto& d : products)
        ids += (ids.empty() ? "" : ", ") + d.id;
    log_.Add("Initialize(" + ids + ")");
    // A repeated call is logged but changes nothing. After a failed start both flags are false, so
    // Initialize may be called again.
    if (initializing_ || initialized_) return;
    initializing_ = true;
    listener_ = std::move(listener);
    owner_ = detail::GuardOf(owner);
    // Kept apart from owner_, because an empty handle alone can't tell an owner that has gone from
    // a listener given without one.
    listenerOwned_ = owner != nullptr;

    products_.clear();
    for (auto& d : products) {
        Product p;
        p.definitionId = d.id;
        p.storeSpecificId = d.id;
        p.type = d.type;
        auto a = available_.find(d.id);
        // An id with no entry in available_ counts as available; the Unavailable outcome overrides
        // an entry of true.
        p.availableToPurchase =
            outcome_ != LocalPurchaseOutcome::Unavailable && (a == available_.end() || a->second);
        auto m = metadata_.find(d.id);
        if (m != metadata_.end()) {
            p.metadata = m->second;
        } else {
            p.metadata.localizedTitle = d.id;
        }
        products_.push_back(std::move(p));
        if (IsOwned(d.id)) Own(products_.back());
    }

    DeliverLater(
        [this] {
            // Cleared ahead of the early returns, so a start that fails or loses its owner can be
            // tried again.
            initializing_ = false;
            if (listenerOwned_ && !owner_) return;
            // Read on delivery: a failure set after the Initialize call still counts, and it wins
            // over the empty-list reason.
            std::optional<InitializationFailureReason> failure = initFailure_;
            if (!failure && products_.empty()) failure = InitializationFailureReason::NoProductsAvailable;
            if (failure) {
                if (listener_.onInitializeFailed) listener_.onInitializeFailed(*failure);
                return;
            }
            // Set before onInitialized so the listener can look up and buy products from inside
            // that call.
            initialized_ = true;
            if (listener_.onInitialized) listener_.onInitialized();
            if (!restoreOnInit_) return;
            // The type test matters because a consumable granted before Initialize sits in owned_
            // too.
            for (auto& p : products_)
                if (IsOwned(p.definitionId) && p.type != ProductType::Consumable)
                    ReportPurchase(p.definitionId);
        },
        1, this);
}

std::optional<Product> LocalPurchaseService::FindProduct(const std::string& id) const {
    // The list is filled before the start is delivered, so it is withheld until then.
    if (!initialized_) return std::nullopt;
    for (auto& p : products_)
        if (p.definitionId == id || p.storeSpecificId == id) return p;
    return std::nullopt;
}

std::vector<Product> LocalPurchaseService::Products() const {
    return initialized_ ? products_ : std::vector<Product>{};
}

Product* LocalPurchaseService::FindMutable(const std::string& id) {
    for (auto& p : products_)
        if (p.definitionId == id || p.storeSpecificId == id) return &p;
    return nullptr;
}

// Ignores initialized_, unlike FindProduct, and wraps an unknown id in a stub, so a failure report
// can still name the product.
Product LocalPurchaseService::ProductOrStub(const std::string& id) const {
    for (auto& p : products_)
        if (p.definitionId == id || p.storeSpecificId == id) return p;
    Product stub;
    stub.definitionId = id;
    stub.storeSpecificId = id;
    return stub;
}

// Writes the receipt fields. A product in owned_ keeps its number; otherwise the next one is
// drawn. With transactions_ at 0, a first non-consumable gets 1, hence "local-1", and owning it
// again gives 1 once more. A consumable isn't added to owned_ here, so buying a new one twice
// after that gives 2 and 3.
void LocalPurchaseService::Own(Product& p) {
    auto it = owned_.find(p.definitionId);
    int n = it != owned_.end() ? it->second : ++transactions_;
    if (p.type != ProductType::Consumable) owned_[p.definitionId] = n;
    p.hasReceipt = true;
    p.transactionId = "local-" + std::to_string(n);
    nlohmann::json receipt = {{"Store", "LocalStore"},
                              {"TransactionID", p.transactionId},
                              {"Payload", "local-receipt:" + p.definitionId + ":" + std::to_string(n)}};
    p.receipt = receipt.dump();
}

// Hands one purchase to the listener and books the answer; with no processPurchase handler it
// counts as Complete. Marks are keyed by definitionId, since `id` may match the store's id
// instead.
void LocalPurchaseService::ReportPurchase(const std::string& id) {
    if (listenerOwned_ && !owner_) return;
    Product* p = FindMutable(id);
    if (!p) return;
    Product copy = *p; // the listener may start the next purchase
    PurchaseProcessingResult result = PurchaseProcessingResult::Complete;
    if (listener_.processPurchase) result = listener_.processPurchase(copy);
    if (result == PurchaseProcessingResult::Pending) {
        unacknowledged_[copy.definitionId] = 1;
        return;
    }
    unacknowledged_.erase(copy.definitionId);
    ++acknowledgements_;
}

void LocalPurchaseService::ConfirmPendingPurchase(const Product& product) {
    log_.Add("ConfirmPendingPurchase(" + product.definitionId + ")");
    // Counts only when a mark was there, so confirming twice adds one acknowledgement.
    if (unacknowledged_.erase(product.definitionId) != 0) ++acknowledgements_;
}

// Leaves pending_ alone, so refusing a second request doesn't end the purchase in progress.
void LocalPurchaseService::ReportFailure(const std::string& id, PurchaseFailureReason reason) {
    DeliverLater(
        [this, id, reason] {
            if (listenerOwned_ && !owner_) return;
            Product p = ProductOrStub(id);
            if (listener_.onPurchaseFailed) listener_.onPurchaseFailed(p, reason);
        },
        1, this);
}

void LocalPurchaseService::InitiatePurchase(const std::string& productId) {
    log_.Add("InitiatePurchase(" + productId + ")");
    // These refusals come before nextFailures_ is touched, so a queued failure waits for a request
    // that passes them all.
    if (!initialized_) return ReportFailure(productId, PurchaseFailureReason::PurchasingUnavailable);
    if (pending_) return ReportFailure(productId, PurchaseFailureReason::ExistingPurchasePending);
    Product* p = FindMutable(productId);
    if (!p || !p->availableToPurchase)
        return ReportFailure(productId, PurchaseFailureReason::ProductUnavailable);
    if (p->type != ProductType::Consumable && IsOwned(p->definitionId))
        return ReportFailure(productId, PurchaseFailureReason::DuplicateTransaction);

    std::string id = p->definitionId;
    pending_ = id;
    std::optional<PurchaseFailureReason> failure;
    // A queued failure wins over the configured outcome and is used up by one request. With
    // UserCancelled queued and the outcome Declined, the first purchase fails as cancelled and the
    // next as declined.
    if (!nextFailures_.empty()) {
        failure = nextFailures_.front();
        nextFailures_.pop_front();
    } else if (outcome_ == LocalPurchaseOutcome::Cancelled) {
        failure = PurchaseFailureReason::UserCancelled;
    } else if (outcome_ == LocalPurchaseOutcome::Declined) {
        failure = PurchaseFailureReason::PaymentDeclined;
    }
    if (failure) {
        PurchaseFailureReason reason = *failure;
        DeliverLater(
            [this, id, reason] {
                // Reset before the owner check and the listener call: a vanished owner can't leave
                // the store blocked, and the listener may start another purchase at once.
                pending_.reset();
                Log::Info(Format("Store: purchase of {0} failed ({1})", id, NameOf(reason)));
                if (listenerOwned_ && !owner_) return;
                if (listener_.onPurchaseFailed) listener_.onPurchaseFailed(ProductOrStub(id), reason);
            },
            1, this);
        return;
    }
    DeliverLater(
        [this, id] {
            pending_.reset();
            // The receipt is written before the report, so the listener's copy carries it, and it
            // stays even if the report is dropped.
            if (Product* bought = FindMutable(id)) Own(*bought);
            Log::Info(Format("Store: {0} bought", id));
            ReportPurchase(id);
        },
        1, this);
}

void LocalPurchaseService::RestoreTransactions(std::function<void(bool, const std::string&)> done,
                                               const Object* owner) {
    log_.Add("RestoreTransactions()");
    Callback<bool, const std::string&> cb(std::move(done), owner);
    if (!initialized_) {
        DeliverLater([cb] { cb(false, "the store is not initialised"); }, 1, this);
        return;
    }
    DeliverLater(
        [this, cb] {
            // Ids are gathered first, so the listener doesn't run inside the walk over products_.
            std::vector<std::string> ids;
            for (auto& p : products_)
                if (IsOwned(p.definitionId)) ids.push_back(p.definitionId);
            for (auto& id : ids)
                ReportPurchase(id);
            cb(true, "");
        },
        1, this);
}

void LocalPurchaseService::SetMetadata(const std::string& productId, ProductMetadata metadata) {
    // The listed product is updated first, because the next line moves metadata away. The map
    // entry serves a later Initialize.
    if (Product* p = FindMutable(productId)) p->metadata = metadata;
    metadata_[productId] = std::move(metadata);
}

void LocalPurchaseService::SetAvailable(const std::string& productId, bool available) {
    if (Product* p = FindMutable(productId)) p->availableToPurchase = available;
    available_[productId] = available;
}

// A listed product gets its receipt now. An unlisted one only gets a number, which Own reuses once
// Initialize lists it; granting it twice draws one number.
void LocalPurchaseService::GrantOwnership(const std::string& productId) {
    if (Product* p = FindMutable(productId)) {
        Own(*p);
    } else if (!IsOwned(productId)) {
        owned_[productId] = ++transactions_;
    }
}

void LocalPurchaseService::DeliverUnrequestedPurchase(const std::string& productId) {
    DeliverLater(
        [this, productId] {
            // Checked on delivery, so a start that completes in between is enough.
            Product* p = FindMutable(productId);
            if (!initialized_ || !p) {
                Log::Warning(Format("Store: no product {0} to report a purchase of", productId));
                return;
            }
            Own(*p);
            ReportPurchase(productId);
        },
        1, this);
}

} // namespace eng::services
