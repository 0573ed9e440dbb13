#pragma once
// Events of the shops and offers.

#include "game/economy/shop_types.h"
#include "game/framework/event_manager.h"

namespace game {

// The buy button of the no-ads offer pop-up was tapped.
struct NoAdsPopUpBuyButtonClickEvent : Event<NoAdsPopUpBuyButtonClickEvent> {};
// The "no thanks" button of the no-ads offer pop-up was tapped.
struct NoAdsPopUpNoThanksButtonClickedEvent : Event<NoAdsPopUpNoThanksButtonClickedEvent> {};
// The offer pop-up's background was tapped (the manager closes it).
struct NoAdsPopUpBackgroundTapEvent : Event<NoAdsPopUpBackgroundTapEvent> {};
// Reported: the offer appeared, its buy button was tapped, it was closed by "no thanks".
struct NoAdsPopUpAppearedEvent : Event<NoAdsPopUpAppearedEvent> {};
struct NoAdsPopUpBuyButtonClickedEvent : Event<NoAdsPopUpBuyButtonClickedEvent> {};
struct NoAdsPopUpClosedByNoThanksButtonEvent : Event<NoAdsPopUpClosedByNoThanksButtonEvent> {};

// The skin shop window was opened, respectively closed.
struct ShopWindowOpenedEvent : Event<ShopWindowOpenedEvent> {
    ShopOpenPoint OpenPoint = ShopOpenPoint::MainMenu;
};
struct ShopWindowClosedEvent : Event<ShopWindowClosedEvent> {};
// A grocery shop window has appeared, respectively starts to go.
struct GroceryShopOpenedEvent : Event<GroceryShopOpenedEvent> {};
struct GroceryShopClosedEvent : Event<GroceryShopClosedEvent> {};

// The coin panel's plus button asks for free coins for a video (the get-money pop-up).
struct CurrencyPanelGetMoneyButtonClickedEvent : Event<CurrencyPanelGetMoneyButtonClickedEvent> {
    int EarnRVCurrencyAmount = 0;
};
// The get-money pop-up was closed; the plus button is usable again.
struct GetMoneyPopUpClosedEvent : Event<GetMoneyPopUpClosedEvent> {};
// A free-coins video paid; the currency system adds the coins.
struct EarnRVCurrencySucessfulEvent : Event<EarnRVCurrencySucessfulEvent> {
    int CurrencyAmount = 0;
};

} // namespace game
