/*
 * Records which shop items the player owns and how many rewarded videos each item has collected,
 * and equips items on request. Ownership and video counts are this system's saved fields, while
 * the equipped choice lives in CategorySystem, stored per setup and slot. A preview event writes
 * the chosen item into its slot and then announces the new look with a skin event. The GetCurrent
 * methods go the other way: they read the slot for the running setup, look the id up in the item
 * catalogue and return a mesh, material or type from that record.
 */
#include "game/economy/inventory_system.h"

#include <algorithm>

#include "game/economy/economy_events.h"
#include "game/economy/skin_level_seam.h"
#include "game/framework/game_wide.h"
#include "game/framework/save_keys.h"
#include "game/framework/save_system.h"
#include "game/publishing/shop_offer_events.h"
#include "platform/core/log.h"
#include "platform/services/enum_name.h"

namespace game {

namespace {

bool Contains(const std::vector<std::string>& v, const std::string& id) {
    return std::find(v.begin(), v.end(), id) != v.end();
}

// Asked anew at each call, so the GetCurrent methods follow a change of setup without being told.
SetupType CurrentSetup() {
    return Seams::Get<ISkinLevel>().CurrentSetupType();
}

} // namespace

// A fresh player starts with the prebought items owned and no video counts.
void InventorySystem::SetDefaults() {
    playerOwnedItems = {};
    playerOwnedItems.ids = Categories().GetAllPreboughtItems();
    rewardedAdStackItems = {};
}

void InventorySystem::SavedFields(SavedFieldVisitor& v) {
    v(SaveKeys::Inventory::PlayerOwnedItems, playerOwnedItems);
    v(SaveKeys::Inventory::RewardedAdStackItems, rewardedAdStackItems);
}

// Adds just the missing ids, so running it at each start makes no duplicates, and an item that
// becomes prebought is also owned by players with an existing save. The resize at the end pairs by
// index: three ids with two counts give the third id a 0, and surplus counts are cut off.
void InventorySystem::KeepPreboughtOwned() {
    for (const auto& id : Categories().GetAllPreboughtItems())
        if (!Contains(playerOwnedItems.ids, id)) playerOwnedItems.ids.push_back(id);
    // A damaged save may hold counts that do not pair with the ids; pair them again.
    rewardedAdStackItems.counts.resize(rewardedAdStackItems.ids.size(), 0);
}

void InventorySystem::Initialize() {
    // Runs before the handlers are registered, so events meet repaired lists.
    KeepPreboughtOwned();
    handlers_ += EventManager::RegisterHandler(this, &InventorySystem::OnPreviewed);
    handlers_ += EventManager::RegisterHandler(this, &InventorySystem::OnBought);
    handlers_ += EventManager::RegisterHandler(this, &InventorySystem::OnVideo);
    handlers_ += EventManager::RegisterHandler(this, &InventorySystem::OnRewarded);
    handlers_ += EventManager::RegisterHandler(this, &InventorySystem::OnShopClosed);
}

void InventorySystem::DeInitialize() {
    handlers_.Clear();
}

bool InventorySystem::IsItemUnlocked(const std::string& itemID) const {
    return Contains(playerOwnedItems.ids, itemID);
}

int InventorySystem::GetRewardedItemAdCount(const std::string& itemID) const {
    const auto& ids = rewardedAdStackItems.ids;
    auto it = std::find(ids.begin(), ids.end(), itemID);
    const size_t i = size_t(it - ids.begin());
    // An id that was not found gives 0, and so does one whose index has no count. The first test
    // also covers the case where i equals ids.size().
    return it == ids.end() || i >= rewardedAdStackItems.counts.size() ? 0 : rewardedAdStackItems.counts[i];
}

void InventorySystem::Persist() {
    // An owned skin is paid for: it goes to disk with this frame's write.
    Save();
    // Without a registered save system the request for a disk write is skipped.
    if (auto* store = Tovan::FindRegistered<SaveSystem>()) store->PersistSoon();
}

void InventorySystem::BuyItem(const std::string& itemID) {
    // An empty or already owned id changes nothing and causes no write.
    if (itemID.empty() || IsItemUnlocked(itemID)) return;
    playerOwnedItems.ids.push_back(itemID);
    Persist();
}

// Counts one watched video for the item; it does not make the item owned. A first video stores 1,
// the next one raises it to 2, and GetRewardedItemAdCount reads that number back.
void InventorySystem::BuyRewardedAdItem(const std::string& itemID) {
    auto& r = rewardedAdStackItems;
    // Ids and counts are matched by index, so both must be equally long before the push_back
    // below. With three ids and two counts, a new count would otherwise land at index 2 and belong
    // to the third id instead of the new one.
    r.counts.resize(r.ids.size(), 0);
    auto it = std::find(r.ids.begin(), r.ids.end(), itemID);
    if (it != r.ids.end()) {
        ++r.counts[size_t(it - r.ids.begin())];
    } else {
        r.ids.push_back(itemID);
        r.counts.push_back(1);
    }
    Persist();
}

void InventorySystem::OnRewarded(const OnPlayerRewarded& e) {
    playerOwnedItems.ids.push_back(e.itemID);
    Persist();
}

void InventorySystem::OnShopClosed(const ShopWindowClosedEvent&) {
    // The coin panel shows itself again on the same event (game/ui/currency_panels.*).
}

void InventorySystem::OnPreviewed(const ShopItemPreviewedEvent& e) {
    CategorySystem& cats = Categories();
    const ShopItemDataSO* item = cats.AllItems().GetData(e.ItemID);
    if (!item) {
        eng::Log::Error("Equip request for \"" + e.ItemID + "\", which is no shop item; nothing changes");
        return;
    }
    // Sent before the slot is written, so a handler running during this send still reads the
    // former item from CategorySystem. The skin events below go out after the write.
    EventManager::Send(ShopItemEquippedEvent::Create(item->ItemID, eng::services::NameOf(item->shopTab)));
    const std::string& id = item->ItemID;
    // The item's type alone picks the setup and slot, not the level being played: a BathRoomBox
    // goes to the Bathroom box slot even during a Fridge level. In each case the data must be
    // written before the event, because listeners may read the slot back.
    switch (item->ItemType) {
    case ShopItemType::Fridge:
        cats.SetData(SetupType::Fridge, ItemType::platform, id);
        EventManager::Send(FridgeSkinChangeEvent::Create(item->FridgeMat));
        break;
    case ShopItemType::Magnet:
        // Magnets are the one slot holding a list. A MagnetID in the event replaces the stored
        // value, while without one the item joins those already there.
        if (e.MagnetID)
            cats.SetData(SetupType::Fridge, ItemType::magnet, *e.MagnetID);
        else
            cats.AppendData(SetupType::Fridge, ItemType::magnet, id);
        // Carries the whole list as read back after the change, not just the magnet that was
        // previewed.
        EventManager::Send(MagnetChangeEvent::Create(
            cats.GetInventoryData<std::vector<std::string>>(SetupType::Fridge, ItemType::magnet)));
        break;
    case ShopItemType::Box:
        cats.SetData(SetupType::Fridge, ItemType::box, id);
        // The Fridge box stores this second value beside its id, taken from the event and kept as
        // a plain int; the other setups' boxes store just the id.
        cats.SetData(SetupType::Fridge, ItemType::boxSkinType, int(e.BoxSkinType));
        EventManager::Send(BoxSkinChangeEvent::Create(item->Mesh));
        break;
    case ShopItemType::Basket:
        cats.SetData(SetupType::Fridge, ItemType::basket, id);
        EventManager::Send(BasketSkinChangeEvent::Create(item->Mesh));
        break;
    case ShopItemType::Sticker:
        cats.SetData(SetupType::Fridge, ItemType::sticker, id);
        // Has no payload; a listener can fetch the material with GetCurrentSticker, which already
        // sees the new id.
        EventManager::Send(StickerChangeEvent::Create());
        break;
    case ShopItemType::MakeUpDesk:
        cats.SetData(SetupType::MakeUp, ItemType::platform, id);
        EventManager::Send(MakeUpDeskSkinChangeEvent::Create(item->FridgeMat));
        break;
    case ShopItemType::MakeUpBasket:
        cats.SetData(SetupType::MakeUp, ItemType::basket, id);
        EventManager::Send(MakeUpBasketSkinChangeEvent::Create(item->Mesh));
        break;
    case ShopItemType::MakeUpBox:
        cats.SetData(SetupType::MakeUp, ItemType::box, id);
        EventManager::Send(MakeUpBoxSkinChangeEvent::Create(item->Mesh));
        break;
    case ShopItemType::BathRoomDesk:
        cats.SetData(SetupType::Bathroom, ItemType::platform, id);
        EventManager::Send(BathRoomDeskSkinChangedEvent::Create(item->FridgeMat));
        break;
    case ShopItemType::BathRoomBox:
        cats.SetData(SetupType::Bathroom, ItemType::box, id);
        EventManager::Send(BathRoomBoxSkinChangedEvent::Create(item->Mesh));
        break;
    case ShopItemType::BathRoomBasket:
        cats.SetData(SetupType::Bathroom, ItemType::basket, id);
        EventManager::Send(BathRoomBasketSkinChangedEvent::Create(item->Mesh));
        break;
    case ShopItemType::ClosetSkin:
        cats.SetData(SetupType::Closet, ItemType::platform, id);
        EventManager::Send(ClosetSkinChangedEvent::Create(item->FridgeMat));
        break;
    case ShopItemType::ClosetBox:
        cats.SetData(SetupType::Closet, ItemType::box, id);
        EventManager::Send(ClosetBoxSkinchangedEvent::Create(item->FridgeMat));
        break;
    case ShopItemType::ClosetBasket:
        cats.SetData(SetupType::Closet, ItemType::basket, id);
        EventManager::Send(ClosetBasketSkinChangedEvent::Create(item->FridgeMat));
        break;
    default:
        eng::Log::Error("The shop item \"" + id + "\" has a type no slot takes; nothing is equipped");
        break;
    }
}

// Stickers are stored under Fridge alone, so their lookup is pinned there; other slots follow the
// running setup. In a Bathroom level, box reads the Bathroom entry and sticker still reads the
// Fridge one. Not meant for the magnet slot, whose data is a list rather than one id. Callers must
// handle null for an id the catalogue does not know.
const ShopItemDataSO* InventorySystem::CurrentItem(ItemType slot) const {
    CategorySystem& cats = Categories();
    const SetupType setup = slot == ItemType::sticker ? SetupType::Fridge : CurrentSetup();
    const std::string id = cats.GetInventoryData<std::string>(setup, slot);
    return cats.AllItems().GetData(id);
}

// Hands out a pointer into the catalogue's record, not a copy as the other material getters do, so
// it must not be kept beyond that record's life. Null means no item was found.
const std::vector<std::string>* InventorySystem::GetCurrentPlatformMaterials() const {
    const ShopItemDataSO* item = CurrentItem(ItemType::platform);
    return item ? &item->FridgeMat : nullptr;
}

std::string InventorySystem::GetCurrentBoxMesh() const {
    const ShopItemDataSO* item = CurrentItem(ItemType::box);
    return item ? item->Mesh : std::string();
}

std::vector<std::string> InventorySystem::GetCurrentBoxMaterials() const {
    const ShopItemDataSO* item = CurrentItem(ItemType::box);
    return item ? item->BoxMat : std::vector<std::string>{};
}

std::string InventorySystem::GetCurrentBasketMesh() const {
    const ShopItemDataSO* item = CurrentItem(ItemType::basket);
    return item ? item->Mesh : std::string();
}

std::vector<std::string> InventorySystem::GetCurrentBasketMaterials() const {
    const ShopItemDataSO* item = CurrentItem(ItemType::basket);
    return item ? item->BasketMat : std::vector<std::string>{};
}

BoxSkinType InventorySystem::GetCurrentBoxSkinType() const {
    const ShopItemDataSO* item = CurrentItem(ItemType::box);
    // With no item found, the Default type stands in, just as the mesh and material getters fall
    // back to empty values.
    return item ? item->BoxSkinType : BoxSkinType::Default;
}

std::string InventorySystem::GetCurrentSticker() const {
    const ShopItemDataSO* item = CurrentItem(ItemType::sticker);
    return item ? item->StickerMat : std::string();
}

std::string InventorySystem::Editor_ShowOwnedItems() const {
    std::string text = "Current Owned Item IDs : ";
    for (const auto& id : playerOwnedItems.ids)
        text += id + ", ";
    eng::Log::Info(text);
    return text;
}

std::string InventorySystem::Editor_ShowRewardedItems() const {
    std::string text = "Rewarded Item IDs : ";
    // Bounds the count index in the same way as GetRewardedItemAdCount, so an id without a count
    // prints 0.
    for (size_t i = 0; i < rewardedAdStackItems.ids.size(); ++i)
        text += rewardedAdStackItems.ids[i] + ", " +
                std::to_string(i < rewardedAdStackItems.counts.size() ? rewardedAdStackItems.counts[i] : 0) +
                " \n videos";
    eng::Log::Info(text);
    return text;
}

} // namespace game
