#pragma once
// Events of the shops and offers.

#include "game/framework/event_manager.h"

namespace game {

// The buy button of the no-ads offer pop-up was tapped.
struct NoAdsPopUpBuyButtonClickEvent : Event<NoAdsPopUpBuyButtonClickEvent> {};
// The "no thanks" button of the no-ads offer pop-up was tapped.
struct NoAdsPopUpNoThanksButtonClickedEvent : Event<NoAdsPopUpNoThanksButtonClickedEvent> {};

// The skin shop window was opened, respectively closed.
struct ShopWindowOpenedEvent : Event<ShopWindowOpenedEvent> {};
struct ShopWindowClosedEvent : Event<ShopWindowClosedEvent> {};

} // namespace game
