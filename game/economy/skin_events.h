#pragma once
// Events of skins: the equip, buy and video requests the inventory answers, the fourteen
// skin-change events it sends after writing the slot, and the shop window's own events.
// A material list is the materials' colour texts; a mesh is its kind's name.

#include <optional>
#include <string>
#include <vector>

#include "game/economy/shop_types.h"
#include "game/framework/event_manager.h"

namespace game {

// Equip the item. A magnet with a list makes the list the equipped magnets; without one it
// is added to them.
struct ShopItemPreviewedEvent : Event<ShopItemPreviewedEvent> {
    std::string ItemID;
    std::optional<std::vector<std::string>> MagnetID;
    game::BoxSkinType BoxSkinType = game::BoxSkinType::Default;
};
struct ShopItemBoughtEvent : Event<ShopItemBoughtEvent> {
    std::string ItemID;
};
struct ShopRewardedVideoIncreaseEvent : Event<ShopRewardedVideoIncreaseEvent> {
    std::string ItemID;
};
// A prize of the seasonal event: owned at once.
struct OnPlayerRewarded : Event<OnPlayerRewarded> {
    std::string itemID;
};

// Skin changes, each sent after its slot was written.
using SkinMaterials = std::vector<std::string>;
struct FridgeSkinChangeEvent : Event<FridgeSkinChangeEvent> {
    SkinMaterials FridgeMat;
};
struct MagnetChangeEvent : Event<MagnetChangeEvent> {
    std::vector<std::string> MagnetIDList;
};
struct BoxSkinChangeEvent : Event<BoxSkinChangeEvent> {
    std::string BoxMesh;
};
struct BasketSkinChangeEvent : Event<BasketSkinChangeEvent> {
    std::string BasketMesh;
};
struct StickerChangeEvent : Event<StickerChangeEvent> {};
struct MakeUpDeskSkinChangeEvent : Event<MakeUpDeskSkinChangeEvent> {
    SkinMaterials Material;
};
struct MakeUpBasketSkinChangeEvent : Event<MakeUpBasketSkinChangeEvent> {
    std::string Mesh;
};
struct MakeUpBoxSkinChangeEvent : Event<MakeUpBoxSkinChangeEvent> {
    std::string Mesh;
};
struct BathRoomDeskSkinChangedEvent : Event<BathRoomDeskSkinChangedEvent> {
    SkinMaterials Materials;
};
struct BathRoomBoxSkinChangedEvent : Event<BathRoomBoxSkinChangedEvent> {
    std::string Mesh;
};
struct BathRoomBasketSkinChangedEvent : Event<BathRoomBasketSkinChangedEvent> {
    std::string Mesh;
};
struct ClosetSkinChangedEvent : Event<ClosetSkinChangedEvent> {
    SkinMaterials Material;
};
struct ClosetBoxSkinchangedEvent : Event<ClosetBoxSkinchangedEvent> {
    SkinMaterials Material;
};
struct ClosetBasketSkinChangedEvent : Event<ClosetBasketSkinChangedEvent> {
    SkinMaterials Material;
};

// The shop window's own events.
struct ShopCategoryChangedEvent : Event<ShopCategoryChangedEvent> {
    game::ShopCategory ShopCategory = game::ShopCategory::Fridges;
};
struct ShopTabChangedEvent : Event<ShopTabChangedEvent> {
    ShopTabs ShopTab = ShopTabs::Fridge1;
};
struct ShopItemContainerChangedEvent : Event<ShopItemContainerChangedEvent> {};
// A chest prize shown in the make-up shop: paged menus go back to their first page.
struct ChestItemShopTabEvent : Event<ChestItemShopTabEvent> {
    std::string ItemID;
};

} // namespace game
