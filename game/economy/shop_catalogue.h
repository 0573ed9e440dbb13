#pragma once
// The skin catalogue: every shop item, and the shop's layout of categories, tabs and pages.
//
// Both are read once from assets/Shop/Catalogue.json and assets/Shop/Layout.json. Looks are
// procedural: a mesh is named by its kind ("BoxClosed", "WireCrate", ...) and a material by
// its colour ("#RRGGBBAA"; an alpha below 1 draws as glass). An entry with an unknown tab or
// type is skipped with one log line at load; a page of another size than 4 or 6 is kept but
// logged, as it cannot page.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/economy/shop_types.h"
#include "platform/json/json.h"

namespace game {

// One shop item.
struct ShopItemDataSO {
    std::string ItemID;
    std::string ShopVisual; // colour of its icon on the shop page
    ShopTabs shopTab = ShopTabs::Fridge1;
    ShopItemType ItemType = ShopItemType::Fridge;
    game::BoxSkinType BoxSkinType = game::BoxSkinType::Default;
    std::string Mesh;
    std::vector<std::string> FridgeMat;
    std::vector<std::string> BoxMat;
    std::vector<std::string> OpenBoxMaterialsAB;
    std::vector<std::string> BasketMat;
    std::string StickerMat;
};

class AllShopItemsData {
public:
    std::vector<ShopItemDataSO> shopItemDatas;

    // The first item with exactly this id, or null.
    const ShopItemDataSO* GetData(std::string_view itemID) const;
    const std::vector<ShopItemDataSO>& GetDataList() const { return shopItemDatas; }

    // Reads the catalogue's JSON text; skipped entries are logged and named in `skipped`.
    static AllShopItemsData FromJson(const eng::Json& root, std::vector<std::string>* skipped = nullptr);
};

// One page of a tab's menu, and the menu.
struct ShopItemRarityDataContainerSO {
    std::vector<std::string> shopItemDatas;
    const std::vector<std::string>& ShopItemDatas() const { return shopItemDatas; }
};
struct ShopItemCategoryDataContainerSO {
    ShopCategory category = ShopCategory::Fridges;
    ShopTabs tab = ShopTabs::Fridge1;
    int unlockRandomMultiplier = 1;
    bool rewarded = false; // every item is unlocked by videos
    bool chest = false;    // chest-room prizes, not sold
    std::vector<ShopItemRarityDataContainerSO> allItemDataContainers;
    const std::vector<ShopItemRarityDataContainerSO>& AllItemRarityDataContainers() const {
        return allItemDataContainers;
    }
};
struct SkinShopDataContainerSO {
    std::vector<ShopItemCategoryDataContainerSO> allCategoryDatas;
    const std::vector<ShopItemCategoryDataContainerSO>& AllCategoryDatas() const { return allCategoryDatas; }

    static SkinShopDataContainerSO FromJson(const eng::Json& root);
};

// Both files of a shop folder; a missing or broken file gives an empty part, logged.
struct ShopContent {
    AllShopItemsData items;
    SkinShopDataContainerSO layout;
    static ShopContent Load(const std::filesystem::path& shopFolder);
};

// The colour of a material text, or none when it is not "#RRGGBB" or "#RRGGBBAA".
struct SkinColor {
    float r = 1, g = 1, b = 1, a = 1;
};
std::optional<SkinColor> ParseSkinColor(std::string_view text);

} // namespace game
