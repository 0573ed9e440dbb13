#pragma once
// Publisher events of the skin shop, the grocery shop, the get-money pop-up and the no-ads
// offer. The features send them (Create takes the values in the order declared); the
// analytics handlers report them. Until a feature lands nothing sends its events.

#include <string>
#include <string_view>

#include "game/economy/economy_events.h"
#include "game/economy/shop_types.h"
#include "game/framework/event_manager.h"
#include "platform/json/json.h"

namespace game {

enum class GroceryShopItemPriceType { Cheap = 0, Expensive = 1, Rewarded = 2 };

// ---- skin shop ----
struct ShopButtonTappedEvent : Event<ShopButtonTappedEvent> {};
struct ShopClosedByButtonEvent : Event<ShopClosedByButtonEvent> {};
struct ShopTabTappedEvent : Event<ShopTabTappedEvent> {
    ShopTabs TabName = ShopTabs::Fridge1;
    ShopCategory CategoryName = ShopCategory::Fridges;
};
struct ShopTabScrolledRightEvent : Event<ShopTabScrolledRightEvent> {};
struct ShopTabScrolledLeftEvent : Event<ShopTabScrolledLeftEvent> {};
// An item with the name of its shop tab (for example "Box2"): previewed or equipped, its
// video started and paid, the item unlocked by it.
struct ShopItemEquippedEvent : Event<ShopItemEquippedEvent> {
    std::string ItemID;
    std::string TabName;
};
struct ShopItemRwStartedEvent : Event<ShopItemRwStartedEvent> {
    std::string ItemID;
    std::string TabName;
};
struct ShopItemRwCompletedEvent : Event<ShopItemRwCompletedEvent> {
    std::string ItemID;
    std::string TabName;
};
struct ShopRwItemUnlockedEvent : Event<ShopRwItemUnlockedEvent> {
    std::string ItemID;
    std::string TabName;
};
// A rewarded item tapped: its tab and, as Reward, its id.
struct ShopItemRwTappedEvent : Event<ShopItemRwTappedEvent> {
    std::string TabName;
    std::string Reward;
};
struct RewardedShopEvent : Event<RewardedShopEvent> {
    std::string ItemID;
    std::string ShopItemType;
};
// The shop's free-money button tapped, its video started and paid (with the balance after).
struct RewardedShopMoneyEvent : Event<RewardedShopMoneyEvent> {
    std::string TabName;
};
struct ShopMoneyRwStartedEvent : Event<ShopMoneyRwStartedEvent> {
    std::string TabName;
    std::string Reward;
};
struct ShopMoneyRwCompletedEvent : Event<ShopMoneyRwCompletedEvent> {
    std::string TabName;
    double Reward = 0;
    double CurrentCurrency = 0;
};
struct ShopUnlockRandomButtonTappedEvent : Event<ShopUnlockRandomButtonTappedEvent> {};
// A random item unlocked with coins.
struct ShopUnlockRandomEvent : Event<ShopUnlockRandomEvent> {
    std::string ItemID;
    std::string ItemType;
};
// Sent and heard by nothing.
struct ShopRwMoneyGainedEvent : Event<ShopRwMoneyGainedEvent> {};

// ---- grocery shop ----
// An item offered, one event a room; the closet, laundry and new make-up ones go unreported.
struct GroceryShopOfferedEvent : Event<GroceryShopOfferedEvent> {
    std::string itemId;
    std::string offerType;
};
struct GroceryMakeUpShopOfferedEvent : Event<GroceryMakeUpShopOfferedEvent> {
    std::string ItemId;
    std::string OfferType;
};
struct GroceryBathRoomShopOfferedEvent : Event<GroceryBathRoomShopOfferedEvent> {
    std::string ItemId;
    std::string OfferType;
};
struct GroceryClosetShopOfferedEvent : Event<GroceryClosetShopOfferedEvent> {
    std::string id;
    std::string itemType;
};
struct GroceryLaundryShopOfferedEvent : Event<GroceryLaundryShopOfferedEvent> {
    std::string id;
    std::string itemType;
};
struct GroceryNewMakeupShopOfferedEvent : Event<GroceryNewMakeupShopOfferedEvent> {
    std::string id;
    std::string itemType;
};
// Every item of the room's shop offered, then unlocked; the fridge's events serve the rooms
// without their own.
struct GroceryShopAllOfferedEvent : Event<GroceryShopAllOfferedEvent> {};
struct GroceryMakeUpShopAllOfferedEvent : Event<GroceryMakeUpShopAllOfferedEvent> {};
struct GroceryBathRoomShopAllOfferedEvent : Event<GroceryBathRoomShopAllOfferedEvent> {};
struct GroceryClosetShopAllOfferedEvent : Event<GroceryClosetShopAllOfferedEvent> {};
struct GroceryLaundryShopAllOfferedEvent : Event<GroceryLaundryShopAllOfferedEvent> {};
struct GroceryNewMakeupAllOfferedEvent : Event<GroceryNewMakeupAllOfferedEvent> {};
struct GroceryShopAllUnlockedEvent : Event<GroceryShopAllUnlockedEvent> {};
struct GroceryMakeUpShopAllUnlockedEvent : Event<GroceryMakeUpShopAllUnlockedEvent> {};
struct GroceryBathRoomShopAllUnlockedEvent : Event<GroceryBathRoomShopAllUnlockedEvent> {};
struct GroceryClosetShopAllUnlockedEvent : Event<GroceryClosetShopAllUnlockedEvent> {};
struct GroceryLaundryShopAllUnlockedEvent : Event<GroceryLaundryShopAllUnlockedEvent> {};
struct GroceryNewMakeupAllUnlockedEvent : Event<GroceryNewMakeupAllUnlockedEvent> {};
// A rewarded offer tapped, its video started and paid; turned-to-rewarded when the player
// could not afford the coin price.
struct GroceryShopRwTappedEvent : Event<GroceryShopRwTappedEvent> {
    std::string ItemName;
    bool IsTurnedToRewarded = false;
};
struct GroceryShopRwStartedEvent : Event<GroceryShopRwStartedEvent> {
    std::string ItemName;
    bool IsTurnedToRewarded = false;
};
struct GroceryShopRewardedCompletedEvent : Event<GroceryShopRewardedCompletedEvent> {
    std::string groceryShopId;
    bool isTurnedToRewarded = false;
};
struct GroceryShopPopupNextLevelTappedEvent : Event<GroceryShopPopupNextLevelTappedEvent> {};
// An offer bought, with the balance after the purchase.
struct GroceryShopItemBoughtEvent : Event<GroceryShopItemBoughtEvent> {
    std::string groceryShopId;
    GroceryShopItemPriceType buttonPriceType = GroceryShopItemPriceType::Cheap;
    int Price = 0;
    double CurrentCurrency = 0;
};
// A purchase refused for coins, or a claim whose video failed or was skipped.
struct GroceryShopItemBoughtFailEvent : Event<GroceryShopItemBoughtFailEvent> {
    std::string groceryShopId;
    GroceryShopItemPriceType buttonPriceType = GroceryShopItemPriceType::Cheap;
};

// ---- get-money button and pop-up ----
struct GetMoneyButtonTappedEvent : Event<GetMoneyButtonTappedEvent> {};
struct GetMoneyRVTappedEvent : Event<GetMoneyRVTappedEvent> {};
struct GetMoneyRVStartedEvent : Event<GetMoneyRVStartedEvent> {};
struct GetMoneyRVCompletedEvent : Event<GetMoneyRVCompletedEvent> {};

// The get-money pop-up was closed, for the analytics; the coin panel hears its own event
// of the same name (game/economy/economy_events.h). The no-ads offer's events are the
// economy's too.
namespace publisher_events {
struct GetMoneyPopUpClosedEvent : Event<GetMoneyPopUpClosedEvent> {};
} // namespace publisher_events

} // namespace game

template <> struct eng::JsonEnumNames<game::GroceryShopItemPriceType> {
    static constexpr std::pair<game::GroceryShopItemPriceType, std::string_view> names[] = {
        {game::GroceryShopItemPriceType::Cheap, "Cheap"},
        {game::GroceryShopItemPriceType::Expensive, "Expensive"},
        {game::GroceryShopItemPriceType::Rewarded, "Rewarded"},
    };
};
