#pragma once
// Owned skins, rewarded-video counts and equipping.
//
// At start the player owns every pre-bought item (the categories' defaults); a saved list
// replaces that, and any pre-bought id missing from it is appended again after every load.
// An equip request (ShopItemPreviewedEvent) first reports ShopItemEquippedEvent, then writes
// the item's id into its category's slot and only then sends the skin-change event of its
// type, so every listener reads the new slot. The current-skin queries answer for the setup
// of the level being played (through the ISkinLevel seam); the sticker always comes from the
// fridge category.

#include <string>
#include <vector>

#include "game/economy/category_system.h"
#include "game/economy/skin_events.h"
#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"

namespace game {

struct ShopWindowClosedEvent;

struct BoughtItems {
    std::vector<std::string> ids;
    template <class V> void Fields(V& v) { v("ids", ids); }
};
struct RewardedItems {
    std::vector<std::string> ids;
    std::vector<int> counts;
    template <class V> void Fields(V& v) {
        v("ids", ids);
        v("counts", counts);
    }
};

class InventorySystem : public BaseSystem<InventorySystem> {
public:
    BoughtItems playerOwnedItems;
    RewardedItems rewardedAdStackItems;
    std::string editorItemBuyID;

    bool IsItemUnlocked(const std::string& itemID) const;
    int GetRewardedItemAdCount(const std::string& itemID) const;
    // Owns the item (once). Other features grant skins through this call.
    void BuyItem(const std::string& itemID);
    void BuyRewardedAdItem(const std::string& itemID);

    // The equipped skin of the current level's setup; null or empty when the slot names no item.
    const ShopItemDataSO* CurrentItem(ItemType slot) const;
    const std::vector<std::string>* GetCurrentPlatformMaterials() const;
    std::string GetCurrentBoxMesh() const;
    std::vector<std::string> GetCurrentBoxMaterials() const;
    std::string GetCurrentBasketMesh() const;
    std::vector<std::string> GetCurrentBasketMaterials() const;
    BoxSkinType GetCurrentBoxSkinType() const;
    std::string GetCurrentSticker() const;

    void Editor_BuyItem() { BuyItem(editorItemBuyID); }
    void Editor_BuyRewardedAdItem() { BuyRewardedAdItem(editorItemBuyID); }
    std::string Editor_ShowOwnedItems() const;
    std::string Editor_ShowRewardedItems() const;

    void SetDefaults() override;
    void SavedFields(SavedFieldVisitor& v) override;
    void PostLoad() override { KeepPreboughtOwned(); }

protected:
    void Initialize() override;
    void DeInitialize() override;

private:
    void KeepPreboughtOwned();
    void OnPreviewed(const ShopItemPreviewedEvent& e);
    void OnBought(const ShopItemBoughtEvent& e) { BuyItem(e.ItemID); }
    void OnVideo(const ShopRewardedVideoIncreaseEvent& e) { BuyRewardedAdItem(e.ItemID); }
    void OnRewarded(const OnPlayerRewarded& e);
    void OnShopClosed(const ShopWindowClosedEvent& e);
    CategorySystem& Categories() const { return *Tovan::GetSystem<CategorySystem>(); }
    void Persist();

    EventTokens handlers_;
};

} // namespace game
