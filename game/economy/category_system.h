#pragma once
// Skin slots by room setup. A Category holds one setup's slots (platform, box, basket,
// magnets, sticker, box skin type), its default items, chest-room prizes, grocery products
// and two event texts; CategorySystem maps the categories by setup.
//
// The system warms up (priority 99) before any system initialises, in four steps: map the
// categories by setup (a second one for a setup is an error; the first stays); on a first
// start only, apply the two remote box defaults; load each slot from the save store; collect
// the pre-bought items (every default, and the remote-chosen boxes), which every player owns.
// A slot is stored whole under its own key at every write, so its field names are the save
// format. A value an earlier version stored bare under a slot's key goes into the field the
// slot's value type names.

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game/economy/shop_catalogue.h"
#include "game/framework/tovan.h"
#include "game/levels/level_data.h"

namespace game {

class SaveSystem;
class SaveValue;

struct CategorySaveData {
    SaveType typeOfData = SaveType::String;
    ItemType typeOfItem = ItemType::platform;
    std::string key;
    bool isRemoteChanged = false;
    int intData = 0;
    int intDataDefault = 0;
    std::string stringData;
    std::string stringDataDefault;
    std::vector<std::string> stringListData;
    std::vector<std::string> stringListDataDefault;

    void Reset() {
        intData = intDataDefault;
        stringData = stringDataDefault;
        stringListData = stringListDataDefault;
    }
    const std::string& GetKey() const { return key; }

    template <class V> void Fields(V& v) {
        v("typeOfData", typeOfData);
        v("typeOfItem", typeOfItem);
        v("key", key);
        v("isRemoteChanged", isRemoteChanged);
        v("intData", intData);
        v("intDataDefault", intDataDefault);
        v("stringData", stringData);
        v("stringDataDefault", stringDataDefault);
        v("stringListData", stringListData);
        v("stringListDataDefault", stringListDataDefault);
    }
};

struct ShopItemMatch {
    ItemType itemType = ItemType::platform;
    std::string itemId; // names a catalogue item
};

struct DefaultItems {
    ShopItemMatch defaultPlatformSkin{ItemType::platform, {}};
    ShopItemMatch defaultBoxSkin{ItemType::box, {}};
    ShopItemMatch defaultBasketSkin{ItemType::basket, {}};
    ShopItemMatch defaultSticker{ItemType::sticker, {}};
    std::vector<ShopItemMatch> defaultMagnets;
    SetupType bindedSetupType = SetupType::Fridge;

    const ShopItemMatch& GetDefaultPlatformSkin() const { return defaultPlatformSkin; }
    const ShopItemMatch& GetDefaultBoxSkin() const { return defaultBoxSkin; }
    const ShopItemMatch& GetDefaultBasketSkin() const { return defaultBasketSkin; }
    const ShopItemMatch& GetDefaultStickerSkin() const { return defaultSticker; }
    const std::vector<ShopItemMatch>& GetDefaultMagnetSkins() const { return defaultMagnets; }
    // Platform, box and basket; a fridge also its sticker and every magnet.
    std::vector<ShopItemMatch> GetItemList() const;
};

struct CategorySpecificEventMatch {
    CategoryEventType categoryEventType = CategoryEventType::allUnlocked;
    std::string value;
};

// A slot's value as read: text, a list of text or a number, by the slot's kind.
using SlotValue = std::variant<std::string, std::vector<std::string>, int>;

class Category {
public:
    SetupType correspondingSetupType = SetupType::Fridge;
    std::vector<std::string> groceryShopItems;
    std::optional<DefaultItems> defaultItems;
    std::vector<std::string> chestRoomItems;
    std::vector<CategorySaveData> saveData;
    std::vector<CategorySpecificEventMatch> eventMatches;

    SetupType GetSetupType() const { return correspondingSetupType; }
    std::vector<CategorySaveData>& GetDataToSave() { return saveData; }
    const std::vector<std::string>& GetChestRoomItems() const { return chestRoomItems; }
    const std::vector<std::string>& GetGroceryShopItems() const { return groceryShopItems; }
    // The first event text of that type; empty when there is none.
    std::string GetEventData(CategoryEventType type) const;
    // The first slot of that kind, or null.
    CategorySaveData* GetWholeSaveData(ItemType itemType);
    const CategorySaveData* GetWholeSaveData(ItemType itemType) const;
    bool IsKeySeleced(const std::string& id) const;
    // The default items, with each remote-changed slot's item in place of its kind's defaults.
    std::vector<ShopItemMatch> GetPreboughtItems(const AllShopItemsData& dataSource) const;

    void LoadData(const CategorySaveData& slot);
    void SetData(SaveSystem& store, ItemType itemType, const SlotValue& data, bool isRemoteChanged);
    void ReplaceDefaultData(SaveSystem& store, ItemType itemType, const SlotValue& data,
                            bool isRemoteChanged);
    void AppendData(SaveSystem& store, ItemType itemType, const std::string& data);
    void SetDataToDefaults(ItemType itemType);
    void UpdateBindType();
    SlotValue GetCategorySpecificiData(SaveSystem& store, ItemType itemType) const;
    // A value stored bare by an earlier version, into every slot with that key.
    void UpdateDataFromPreviousVersions(const std::string& key, const SaveValue& data);
};

// Reads assets/Shop/Categories.json; entries naming an unknown setup or slot are skipped, logged.
std::vector<Category> LoadCategories(const std::filesystem::path& file);

class CategorySystem : public BaseSystem<CategorySystem> {
public:
    static constexpr int kWarmUpPriority = 99;
    static constexpr const char* kGlassyBox = "MakeUpBoxGlassy";
    static constexpr const char* kStandardBox = "MakeUpBoxStandard";
    static constexpr const char* kOpenBox = "Boxopen";

    // Set before the system starts (tests); otherwise read from the shop folder at warm-up.
    std::shared_ptr<ShopContent> content;
    std::vector<Category> categories;
    bool isBoxDefaultSet = false;
    std::vector<std::string> preboughtItems;

    int GetPriority() override { return kWarmUpPriority; }
    void WarmUp() override;
    void SavedFields(SavedFieldVisitor& v) override;

    const AllShopItemsData& AllItems() const;
    const SkinShopDataContainerSO& Layout() const;

    // The slot's value converted: text, list of text or int. No category or slot gives the
    // type's default, logged once.
    template <class T> T GetInventoryData(SetupType setup, ItemType itemType);
    void SetData(SetupType setup, ItemType itemType, const SlotValue& data);
    void AppendData(SetupType setup, ItemType itemType, const std::string& data);
    bool IsKeyMatchingCurrents(const std::string& keyToCheck) const;
    // The items of the slot's current and default ids when remote values set the slot.
    std::optional<std::array<const ShopItemDataSO*, 2>> GetShopData(SetupType setup, ItemType itemType);
    std::vector<const ShopItemDataSO*> GetChestRoomItems(SetupType setup) const;
    std::vector<std::string> GetGroceryShopData(SetupType setup) const;
    std::string GetEventText(SetupType setup, CategoryEventType type) const;
    const std::vector<std::string>& GetAllPreboughtItems() const { return preboughtItems; }

    Category* Find(SetupType setup);
    const Category* Find(SetupType setup) const;
    bool HasCategory(SetupType setup) const { return Find(setup) != nullptr; }

protected:
    void Initialize() override;

private:
    SlotValue Read(SetupType setup, ItemType itemType);
    void ApplyRemoteBoxDefaults(SaveSystem& store);
    void LoadSlots(SaveSystem& store);

    std::map<SetupType, Category*> mapped_;
    bool warmedUp_ = false;
};

// ---------------------------------------------------------------- inline

template <class T> T CategorySystem::GetInventoryData(SetupType setup, ItemType itemType) {
    SlotValue v = Read(setup, itemType);
    if constexpr (std::is_same_v<T, std::string>) {
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
        return {};
    } else if constexpr (std::is_same_v<T, int>) {
        if (auto* i = std::get_if<int>(&v)) return *i;
        return 0;
    } else {
        if (auto* l = std::get_if<std::vector<std::string>>(&v)) return *l;
        return {};
    }
}

} // namespace game
