/*
 * Joins the remote lists, the level road and the saved statuses into offers. A level load settles
 * whether the shop may follow. A slot request then takes the next level's list, drops ids without
 * a product, lets PickGroceryItem choose, and writes back the statuses that choice resets, so
 * asking for an offer can change the save. Statuses and forced ids live in the save store and are
 * read afresh at each use; the announcement flags go through Preferences. The class at the end
 * forwards the game's calls to the system and the windows.
 */
#include "game/economy/grocery_shop_system.h"

#include <algorithm>
#include <memory>

#include "game/config/remote_configuration_system.h"
#include "game/economy/category_system.h"
#include "game/economy/grocery_level_seam.h"
#include "game/economy/grocery_shop_seam.h"
#include "game/economy/grocery_shop_window.h"
#include "game/framework/game_wide.h"
#include "game/framework/save_system.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/publishing/shop_offer_events.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"

namespace game {

namespace {

// May be null: readers then fall back to Default or an empty record, and writers do nothing.
SaveSystem* Store() {
    return Tovan::GetSystem<SaveSystem>();
}

IGroceryLevel& Level() {
    return Seams::Get<IGroceryLevel>();
}

// Any kind other than allUnlocked sends the Offered event.
template <class Unlocked, class Offered> void SendAll(CategoryEventType kind) {
    if (kind == CategoryEventType::allUnlocked)
        EventManager::Send(Unlocked::Create());
    else
        EventManager::Send(Offered::Create());
}

void SendAnnouncement(SetupType setup, CategoryEventType kind) {
    switch (setup) {
    case SetupType::MakeUp:
        return SendAll<GroceryMakeUpShopAllUnlockedEvent, GroceryMakeUpShopAllOfferedEvent>(kind);
    case SetupType::Bathroom:
        return SendAll<GroceryBathRoomShopAllUnlockedEvent, GroceryBathRoomShopAllOfferedEvent>(kind);
    case SetupType::Closet:
        return SendAll<GroceryClosetShopAllUnlockedEvent, GroceryClosetShopAllOfferedEvent>(kind);
    case SetupType::Laundry:
        return SendAll<GroceryLaundryShopAllUnlockedEvent, GroceryLaundryShopAllOfferedEvent>(kind);
    case SetupType::New_MakeUp:
        return SendAll<GroceryNewMakeupAllUnlockedEvent, GroceryNewMakeupAllOfferedEvent>(kind);
    default:
        // Every setup without events of its own, Fridge included, shares the plain shop's pair.
        return SendAll<GroceryShopAllUnlockedEvent, GroceryShopAllOfferedEvent>(kind);
    }
}

std::vector<std::string> Joined(const GroceryItems& list) {
    std::vector<std::string> all = list.RewardedItems;
    all.insert(all.end(), list.ExpensiveItems.begin(), list.ExpensiveItems.end());
    all.insert(all.end(), list.CheapItems.begin(), list.CheapItems.end());
    return all;
}

} // namespace

void GroceryShopSystem::Initialize() {
    handlers_ += EventManager::RegisterHandler(this, &GroceryShopSystem::OnLevelLoaded);
}

void GroceryShopSystem::DeInitialize() {
    // Dropping the tokens ends the level-load calls; the flag keeps its last value.
    handlers_.Clear();
}

void GroceryShopSystem::OnLevelLoaded(const LevelLoadedEvent& e) {
    auto* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    // Without the remote system or its record the flag becomes false, so the previous level's
    // answer never lingers.
    const auto& f = remote ? remote->GroceryShopFrequencyValues : nullptr;
    isGroceryAvalibleInThisLevel =
        f ? IsGroceryLevel(e.HighestLevelNumber, f->GroceryShopStartLevel, f->GroceryFrequency) : false;
}

GroceryItems GroceryShopSystem::ListOf(SetupType setup, bool halloween) {
    auto* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    if (!remote) return {};
    SharedRecord<GroceryItems> list;
    // The seasonal list takes the place of every setup's own, so `setup` has no say here.
    if (halloween)
        list = remote->GroceryHalloweenItems();
    else
        switch (setup) {
        case SetupType::MakeUp:
            list = remote->GroceryMakeUpItems();
            break;
        case SetupType::Bathroom:
            list = remote->GroceryBathRoomItems();
            break;
        case SetupType::Closet:
            list = remote->GroceryClosetItems();
            break;
        case SetupType::Laundry:
            list = remote->GroceryLaundryItems();
            break;
        case SetupType::New_MakeUp:
            list = remote->GroceryNewMakeupItems();
            break;
        default:
            list = remote->GroceryItems();
            break;
        }
    // Callers get a copy, so NextList can erase ids from it without touching the shared record
    // behind it.
    return list ? *list : GroceryItems{};
}

GroceryItems GroceryShopSystem::GetProperItemsListBySetupType(bool isCalledFromLevelEnd, bool halloween) {
    const SetupType setup = isCalledFromLevelEnd ? Level().NextSetupType() : Level().CurrentSetupType();
    return ListOf(setup, halloween);
}

// Unknown ids must go before the statuses are looked at. PickGroceryItem passes over an id with no
// product without changing its status, so one left at Default would always count as waiting: the
// cycle would never start again, and neither announcement could be sent.
GroceryItems GroceryShopSystem::NextList() {
    const SetupType setup = Level().NextSetupType();
    GroceryItems list = ListOf(setup, Level().IsInHalloween());
    const std::vector<GroceryProduct> products = Level().Products(setup);
    // Gathers the dropped ids of all three lists, as in "a, b", so that one call gives one warning
    // at most.
    std::string unknown;
    auto keepKnown = [&](std::vector<std::string>& ids) {
        std::erase_if(ids, [&](const std::string& id) {
            const bool known = std::any_of(products.begin(), products.end(),
                                           [&](const GroceryProduct& p) { return p.id == id; });
            if (!known) unknown += (unknown.empty() ? "" : ", ") + id;
            return !known;
        });
    };
    keepKnown(list.RewardedItems);
    keepKnown(list.ExpensiveItems);
    keepKnown(list.CheapItems);
    if (!unknown.empty())
        eng::Log::WarningF("Grocery list of {0}: no product for {1}; skipped", SetupTypeName(setup), unknown);
    return list;
}

GroceryShopStatus GroceryShopSystem::GetShopStatus(const std::string& id) {
    SaveSystem* store = Store();
    // A missing key reads as 0, and a number other than 1 or 2 also counts as Default.
    const int v = store ? store->Get<int>(kStatusPrefix + id, 0) : 0;
    return v == 1   ? GroceryShopStatus::Shown
           : v == 2 ? GroceryShopStatus::Bought
                    : GroceryShopStatus::Default;
}

void GroceryShopSystem::SetShopStatus(const std::string& id, GroceryShopStatus status) {
    if (SaveSystem* store = Store()) {
        store->Set<int>(kStatusPrefix + id, int(status));
        // A purchase by video changes no balance: nothing else would write it soon.
        if (status == GroceryShopStatus::Bought) store->PersistSoon();
    }
}

std::vector<std::string> GroceryShopSystem::GetListItemIDsByStatus(const std::vector<std::string>& ids,
                                                                   GroceryShopStatus status) {
    std::vector<std::string> out;
    for (const std::string& id : ids)
        if (GetShopStatus(id) == status) out.push_back(id);
    return out;
}

void GroceryShopSystem::ResetShownList(const std::vector<std::string>& ids) {
    // Writes Default over any status, Bought included: pass only ids known to be Shown, as
    // PickGroceryItem's reset list does.
    for (const std::string& id : ids)
        SetShopStatus(id, GroceryShopStatus::Default);
}

std::optional<GroceryProduct>
GroceryShopSystem::GetItemByCurrentLevelFromGroceryIdList(const std::vector<std::string>& ids,
                                                          const std::vector<std::string>& taken) {
    // Held in a local for the whole call, since pick.product points into it; the return below
    // hands out a copy that outlives it.
    const std::vector<GroceryProduct> products = GetProperAllObjectDatas();
    GroceryPick pick = PickGroceryItem(
        ids, [this](const std::string& id) { return GetShopStatus(id); }, products, Level().NextLevel(),
        taken);
    // Applied before the pick is checked, so a lookup that finds nothing still saves the new
    // cycle. With A Bought and B and C Shown, B and C go back to Default and A stays Bought.
    ResetShownList(pick.reset);
    if (!pick.product) return std::nullopt;
    return *pick.product;
}

std::optional<GroceryProduct>
GroceryShopSystem::GetRewardedItemByCurrentLevel(const std::vector<std::string>& taken) {
    return GetItemByCurrentLevelFromGroceryIdList(NextList().RewardedItems, taken);
}
std::optional<GroceryProduct>
GroceryShopSystem::GetExpensiveItemByCurrentLevel(const std::vector<std::string>& taken) {
    return GetItemByCurrentLevelFromGroceryIdList(NextList().ExpensiveItems, taken);
}
std::optional<GroceryProduct>
GroceryShopSystem::GetCheapItemByCurrentLevel(const std::vector<std::string>& taken) {
    return GetItemByCurrentLevelFromGroceryIdList(NextList().CheapItems, taken);
}

std::optional<GroceryProduct>
GroceryShopSystem::ForceGetRewardedItemByCurrentLevel(const std::vector<std::string>& taken) {
    // Rewarded, then expensive, then cheap: the one chain that reaches all three lists.
    if (auto p = GetRewardedItemByCurrentLevel(taken)) return p;
    return ForceGetExpensiveItemByCurrentLevel(taken);
}
std::optional<GroceryProduct>
GroceryShopSystem::ForceGetExpensiveItemByCurrentLevel(const std::vector<std::string>& taken) {
    if (auto p = GetExpensiveItemByCurrentLevel(taken)) return p;
    // The fall-backs of expensive and cheap point at each other, so both use the plain getters; if
    // each called the other's forced version, an empty result would recurse without end.
    return GetCheapItemByCurrentLevel(taken);
}
std::optional<GroceryProduct>
GroceryShopSystem::ForceGetCheapItemByCurrentLevel(const std::vector<std::string>& taken) {
    if (auto p = GetCheapItemByCurrentLevel(taken)) return p;
    // The rewarded list is not a fall-back here, nor for the expensive slot.
    return GetExpensiveItemByCurrentLevel(taken);
}

bool GroceryShopSystem::IsOfferAvailable() {
    // No offer doesn't mean all is bought: products may just not fit the next level. So the bought
    // test below runs on its own, over the statuses. Like any slot request, this question may
    // start a new cycle in the saved statuses.
    if (ForceGetRewardedItemByCurrentLevel()) return true;
    CheckAllItemsUnlocked();
    return false;
}

// Returns true on the first call for a key and false from then on. The flag is set before the
// caller sends its event, so a handler that leads back here can't announce twice.
bool GroceryShopSystem::RaiseFlagOnce(CategoryEventType kind) {
    const SetupType setup = Level().NextSetupType();
    auto* cats = Tovan::GetSystem<CategorySystem>();
    std::string key = cats ? cats->GetEventText(setup, kind) : std::string();
    // With no category system or an empty text, the key is built from the setup's name, for
    // example that name followed by "_grocery_all_offered". Changing this form would let
    // announcements already made go out again.
    if (key.empty())
        key = std::string(SetupTypeName(setup)) +
              (kind == CategoryEventType::allUnlocked ? "_grocery_all_unlocked" : "_grocery_all_offered");
    eng::Preferences& prefs = eng::Preferences::Instance();
    if (prefs.GetInt(key, 0) > 0) return false;
    prefs.SetInt(key, 1);
    return true;
}

void GroceryShopSystem::CheckAllItemsUnlocked() {
    const std::vector<std::string> all = Joined(NextList());
    const bool allBought = std::all_of(all.begin(), all.end(), [this](const std::string& id) {
        return GetShopStatus(id) == GroceryShopStatus::Bought;
    });
    // The order of the test matters: RaiseFlagOnce uses up the flag, so it may run only once the
    // list is known to be bought.
    if (allBought && RaiseFlagOnce(CategoryEventType::allUnlocked))
        SendAnnouncement(Level().NextSetupType(), CategoryEventType::allUnlocked);
}

void GroceryShopSystem::CheckAllItemsOffered() {
    const std::vector<std::string> all = Joined(NextList());
    // Shown and Bought both count as offered: statuses 1, 2, 1 announce, while 1, 0, 2 don't.
    const bool noneWaiting = std::none_of(all.begin(), all.end(), [this](const std::string& id) {
        return GetShopStatus(id) == GroceryShopStatus::Default;
    });
    if (noneWaiting && RaiseFlagOnce(CategoryEventType::allOffered))
        SendAnnouncement(Level().NextSetupType(), CategoryEventType::allOffered);
}

std::vector<std::string> GroceryShopSystem::GetAllGroceryItems() {
    // The current setup's list, not passed through NextList's product check, so it can hold ids
    // without a product.
    return Joined(GetProperItemsListBySetupType(false, Level().IsInHalloween()));
}

std::vector<GroceryProduct> GroceryShopSystem::GetProperAllObjectDatas() {
    // The setup must be the one NextList uses, or ids and products would not match and slots would
    // stay empty.
    return Level().Products(Level().NextSetupType());
}

ForceShownObjects GroceryShopSystem::GetForceShownObjects() {
    SaveSystem* store = Store();
    // Get is called without a default below, so a missing key is answered with an empty record
    // first.
    if (!store || !store->HasKey(kForceShownKey)) return {};
    return store->Get<ForceShownObjects>(kForceShownKey);
}

void GroceryShopSystem::StoreForced(const ForceShownObjects& record) {
    if (SaveSystem* store = Store()) {
        // Replaces the whole record, so a caller must start from the stored one or lose the other
        // ids.
        store->Set<ForceShownObjects>(kForceShownKey, record);
        store->PersistSoon();
    }
}

void GroceryShopSystem::AddForceShownObject(const std::string& id) {
    ForceShownObjects record = GetForceShownObjects();
    // An id added twice is stored twice, and each removal takes out one.
    record.ids.push_back(id);
    StoreForced(record);
}

void GroceryShopSystem::RemoveForceShownObject(const std::string& id) {
    ForceShownObjects record = GetForceShownObjects();
    // Takes out the first match only; an id that isn't there causes no write.
    if (auto it = std::find(record.ids.begin(), record.ids.end(), id); it != record.ids.end()) {
        record.ids.erase(it);
        StoreForced(record);
    }
}

void GroceryShopSystem::ClearForceShownObject() {
    StoreForced({});
}

void GroceryShopSystem::DropUnknownForceShownObjects() {
    ForceShownObjects record = GetForceShownObjects();
    const size_t before = record.ids.size();
    // Asks about every setup, so a product bought for a setup other than the next one stays in the
    // record.
    std::erase_if(record.ids, [](const std::string& id) {
        if (Level().IsKnownProduct(id)) return false;
        eng::Log::WarningF("Bought grocery product '{0}' no longer exists; dropped from the next levels", id);
        return true;
    });
    // The seam runs this at every GetForceShownObjects, so it writes only when something was
    // dropped.
    if (record.ids.size() != before) StoreForced(record);
}

// ---------------------------------------------------------------- the game's seam

namespace {

// Holds no state: each call looks up the system or the windows again, so this object never keeps a
// pointer to one that has gone. When one can't be had, the answer is the seam's own default:
// false, an empty list or nothing done.
class GroceryShopFromSystem : public IGroceryShop {
public:
    bool isGroceryAvailableInThisLevel() const override {
        const auto* shop = Tovan::FindRegistered<GroceryShopSystem>();
        return shop && shop->IsGroceryAvalibleInThisLevel();
    }
    bool isGroceryOfferAvailable() override {
        auto* shop = Tovan::GetSystem<GroceryShopSystem>();
        return shop && shop->IsOfferAvailable();
    }
    bool ShowGroceryShop() override {
        auto* windows = Tovan::GetSystem<WindowSystem>();
        if (!windows) return false;
        IWindow* w = Level().IsInHalloween()
                         ? static_cast<IWindow*>(windows->ForceGet<HalloweenGroceryShopWindow>())
                         : static_cast<IWindow*>(windows->ForceGet<GroceryShopWindow>());
        // False tells the caller that no window took over, so it must go on by itself.
        if (!w) return false;
        w->Appear();
        return true;
    }
    void HideGroceryShopWindow() override {
        auto* windows = Tovan::FindRegistered<WindowSystem>();
        if (!windows) return;
        // Chosen by the mode in force now, with the same test as ShowGroceryShop, so the mode must
        // not change while a window is up.
        if (Level().IsInHalloween())
            windows->Hide<HalloweenGroceryShopWindow>();
        else
            windows->Hide<GroceryShopWindow>();
    }
    std::vector<std::string> GetForceShownObjects() override {
        auto* shop = Tovan::GetSystem<GroceryShopSystem>();
        if (!shop) return {};
        // Cleaned before reading, so the strip is never told to place a product that no setup has.
        shop->DropUnknownForceShownObjects();
        return shop->GetForceShownObjects().ids;
    }
    void ClearForceShownObject() override {
        if (auto* shop = Tovan::GetSystem<GroceryShopSystem>()) shop->ClearForceShownObject();
    }
    void RemoveForceShownObject(const std::string& id) override {
        if (auto* shop = Tovan::GetSystem<GroceryShopSystem>()) shop->RemoveForceShownObject(id);
    }
    std::vector<std::string> NotBoughtItems() override {
        auto* shop = Tovan::GetSystem<GroceryShopSystem>();
        if (!shop) return {};
        std::vector<std::string> ids = shop->GetAllGroceryItems();
        // Shown products count as not bought too, so an offer that was passed up stays out of the
        // strip.
        std::erase_if(
            ids, [&](const std::string& id) { return shop->GetShopStatus(id) == GroceryShopStatus::Bought; });
        return ids;
    }
};

} // namespace

void ProvideGroceryShop() {
    RegisterGroceryShopTypes();
    // The seam takes ownership. The object looks nothing up when made, so it can be made before
    // the shop system or the windows exist.
    Seams::Provide<IGroceryShop>(std::make_unique<GroceryShopFromSystem>());
}

} // namespace game
