#pragma once
// Events of the no-ads purchase: the eligibility question every buy asks first, the
// announcement of a processed purchase, and what the purchase handler reports.

#include <functional>
#include <string>

#include "game/framework/event_manager.h"
#include "platform/services/purchases.h"

namespace game {

// The no-ads product was bought (sent by the purchase processing only, after the flag is set).
struct NoAdsBuyEvent : Event<NoAdsBuyEvent> {};

// May this player buy? The purchase handler runs exactly one of the callbacks once it
// knows; an empty one is skipped. Without a handler nothing runs.
struct IsIAPEligibleEvent : Event<IsIAPEligibleEvent> {
    std::function<void()> OnEligibleCallback;
    std::function<void()> OnNonEligibleCallback;
};

// A purchase started on this device went through (the store's product with its details).
struct IAPItemPurchasedEvent : Event<IAPItemPurchasedEvent> {
    eng::services::Product purchaseEventArgs;
};

// A purchase failed; the reason is one of the store's named reasons.
struct IAPPaymentFailedEvent : Event<IAPPaymentFailedEvent> {
    eng::services::Product product;
    eng::services::PurchaseFailureReason failureReason = eng::services::PurchaseFailureReason::Unknown;
};

// A buy button was tapped: what it sells and where it sits.
struct IAPItemTappedEvent : Event<IAPItemTappedEvent> {
    std::string item_name;
    std::string sender;
};

} // namespace game
