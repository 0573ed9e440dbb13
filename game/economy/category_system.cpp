/*
 * Reads the skin categories from JSON, ties each to a setup and serves the slot values behind the
 * chosen skins. LoadCategories fills in only the defaults of a slot; WarmUp then maps the
 * categories, applies the remote box choice, and loads or resets the current values. After that a
 * call names a setup and an item kind, Find gives the category, and the category finds the slot.
 * Writes change the slot in memory first and then store the whole record under the slot's key. The
 * map holds plain pointers into `categories`, so that vector must not grow, shrink or be reordered
 * once WarmUp has run.
 */
#include "game/economy/category_system.h"

#include <algorithm>
#include <set>

#include "game/config/remote_configuration_system.h"
#include "game/framework/save_keys.h"
#include "game/framework/save_system.h"
#include "platform/assets/assets.h"
#include "platform/core/file_io.h"
#include "platform/core/log.h"
#include "platform/services/enum_name.h"

namespace game {

namespace {

// One shared empty catalogue, so that AllItems can return a reference even while `content` is
// null.
const AllShopItemsData& EmptyItems() {
    static const AllShopItemsData empty;
    return empty;
}

std::string SetupName(SetupType s) {
    return eng::services::NameOf(s);
}

// The value a slot holds for its kind, current or default.
SlotValue Pick(const CategorySaveData& slot, bool current) {
    // Reading goes by the item kind while Put goes by the value type, so the two must agree in a
    // slot: a boxSkinType slot needs Integer and a magnet slot StringList, or a written value
    // lands in a field that is not read here.
    switch (slot.typeOfItem) {
    case ItemType::boxSkinType:
        return current ? slot.intData : slot.intDataDefault;
    case ItemType::magnet:
        return current ? slot.stringListData : slot.stringListDataDefault;
    default:
        return current ? slot.stringData : slot.stringDataDefault;
    }
}

// Writes a value into the current or default field that the slot's value type names.
void Put(CategorySaveData& slot, const SlotValue& data, bool current) {
    // Two conversions are made: the number 3 put into a String slot becomes "3", and a single text
    // put into a StringList slot replaces the list with that one entry. Other mismatches, such as
    // a list for a String slot, leave the field as it was.
    switch (slot.typeOfData) {
    case SaveType::String:
        if (auto* s = std::get_if<std::string>(&data))
            (current ? slot.stringData : slot.stringDataDefault) = *s;
        else if (auto* i = std::get_if<int>(&data))
            (current ? slot.stringData : slot.stringDataDefault) = std::to_string(*i);
        break;
    case SaveType::Integer:
        if (auto* i = std::get_if<int>(&data)) (current ? slot.intData : slot.intDataDefault) = *i;
        break;
    case SaveType::StringList:
        if (auto* l = std::get_if<std::vector<std::string>>(&data))
            (current ? slot.stringListData : slot.stringListDataDefault) = *l;
        else if (auto* s = std::get_if<std::string>(&data))
            (current ? slot.stringListData : slot.stringListDataDefault) = {*s};
        break;
    }
}

} // namespace

// ---------------------------------------------------------------- defaults and categories

std::vector<ShopItemMatch> DefaultItems::GetItemList() const {
    std::vector<ShopItemMatch> out{defaultPlatformSkin, defaultBoxSkin, defaultBasketSkin};
    // The binding decides whether sticker and magnets are included. It starts out as Fridge, so
    // UpdateBindType has to run before this list is used for another setup.
    if (bindedSetupType == SetupType::Fridge) {
        out.push_back(defaultSticker);
        out.insert(out.end(), defaultMagnets.begin(), defaultMagnets.end());
    }
    return out;
}

std::string Category::GetEventData(CategoryEventType type) const {
    for (const auto& m : eventMatches)
        if (m.categoryEventType == type) return m.value;
    return {};
}

// The pointer leads into `saveData`, so it is good only until that vector is resized.
CategorySaveData* Category::GetWholeSaveData(ItemType itemType) {
    for (auto& s : saveData)
        if (s.typeOfItem == itemType) return &s;
    return nullptr;
}

// Reuses the search above. That search changes nothing, and the result goes back as const, so
// casting const away here has no effect on the category.
const CategorySaveData* Category::GetWholeSaveData(ItemType itemType) const {
    return const_cast<Category*>(this)->GetWholeSaveData(itemType);
}

// Looks at the current fields of every slot, whatever its kind, and leaves the defaults out. Pass
// a non-empty id: a slot without text holds an empty string and would match an empty id.
bool Category::IsKeySeleced(const std::string& id) const {
    for (const auto& s : saveData) {
        if (s.stringData == id) return true;
        if (std::find(s.stringListData.begin(), s.stringListData.end(), id) != s.stringListData.end())
            return true;
    }
    return false;
}

std::vector<ShopItemMatch> Category::GetPreboughtItems(const AllShopItemsData& dataSource) const {
    std::vector<ShopItemMatch> out;
    if (defaultItems) out = defaultItems->GetItemList();
    for (const auto& slot : saveData) {
        if (!slot.isRemoteChanged) continue;
        // An id the catalogue lacks becomes an empty one, which WarmUp filters out. With default
        // box A and a remote-changed box slot holding B, the list carries B for the box and keeps
        // the default platform and basket. Without default items there are no entries to replace,
        // and the list stays empty.
        const bool known = dataSource.GetData(slot.stringData) != nullptr;
        for (auto& m : out)
            if (m.itemType == slot.typeOfItem) m.itemId = known ? slot.stringData : std::string();
    }
    return out;
}

// Takes over the whole saved record, defaults included, so once a slot has been saved, the
// defaults in the category file no longer reach it. The slot is matched by item kind, not by key.
void Category::LoadData(const CategorySaveData& slot) {
    for (auto& s : saveData)
        if (s.typeOfItem == slot.typeOfItem) {
            // Set aside first because the assignment overwrites it. Without a key, the next write
            // would have no proper name to store the slot under.
            std::string key = s.key;
            s = slot;
            if (s.key.empty()) s.key = std::move(key);
        }
}

void Category::SetData(SaveSystem& store, ItemType itemType, const SlotValue& data, bool isRemoteChanged) {
    CategorySaveData* slot = GetWholeSaveData(itemType);
    if (!slot) return;
    // Each write sets the flag anew. CategorySystem::SetData passes false, so an ordinary choice
    // ends the slot's remote state, and GetShopData then returns nothing for it.
    slot->isRemoteChanged = isRemoteChanged;
    Put(*slot, data, true);
    store.Set(slot->key, *slot);
}

// Changes the default and leaves the current value alone, the counterpart of SetData. As both
// overwrite the remote flag, two calls in a row for one slot should pass the same value.
void Category::ReplaceDefaultData(SaveSystem& store, ItemType itemType, const SlotValue& data,
                                  bool isRemoteChanged) {
    CategorySaveData* slot = GetWholeSaveData(itemType);
    if (!slot) return;
    slot->isRemoteChanged = isRemoteChanged;
    Put(*slot, data, false);
    store.Set(slot->key, *slot);
}

void Category::AppendData(SaveSystem& store, ItemType itemType, const std::string& data) {
    CategorySaveData* slot = GetWholeSaveData(itemType);
    if (!slot) return;
    if (slot->typeOfData != SaveType::StringList) {
        eng::Log::Error("Type of data is not string list but you are trying to append to it!!!");
        return;
    }
    // LoadSlots has already copied the defaults into the current list of an unsaved slot, so
    // adding B to a default list of A saves A and B. Duplicates are kept, and the remote flag
    // stays as it is.
    slot->stringListData.push_back(data);
    store.Set(slot->key, *slot);
}

// Works in memory only. The store gets no record, so the key stays absent and a later start takes
// the defaults from the category file again.
void Category::SetDataToDefaults(ItemType itemType) {
    for (auto& s : saveData)
        if (s.typeOfItem == itemType) s.Reset();
}

// LoadCategories leaves the binding at its initial value; this copies the category's real setup
// into it.
void Category::UpdateBindType() {
    if (defaultItems) defaultItems->bindedSetupType = correspondingSetupType;
}

SlotValue Category::GetCategorySpecificiData(SaveSystem& store, ItemType itemType) const {
    const CategorySaveData* slot = GetWholeSaveData(itemType);
    if (!slot) {
        // The fallback has to carry the type that Pick would return for the kind, since
        // GetInventoryData asks the variant for that type.
        if (itemType == ItemType::boxSkinType) return 0;
        if (itemType == ItemType::magnet) return std::vector<std::string>{};
        return std::string();
    }
    // The current value counts once the slot has been saved or set by remote values; until then
    // the default is returned.
    return Pick(*slot, store.HasKey(slot->key) || slot->isRemoteChanged);
}

// Fills the current field in memory only. The store keeps the bare value until the next write of
// the slot replaces it with a full record.
void Category::UpdateDataFromPreviousVersions(const std::string& key, const SaveValue& data) {
    for (auto& s : saveData) {
        if (s.key != key) continue;
        // The slot's value type decides: a bare number stored for a box skin type stays a number.
        switch (s.typeOfData) {
        case SaveType::String:
            if (auto t = detail::ConvertToText(data)) s.stringData = *t;
            break;
        case SaveType::Integer:
            if (auto i = detail::ConvertToInt(data)) s.intData = *i;
            break;
        case SaveType::StringList: {
            std::vector<std::string> list;
            // The list form is tried first; a single text becomes a list of one.
            if (SaveTraits<std::vector<std::string>>::From(data, list))
                s.stringListData = list;
            else if (auto t = detail::ConvertToText(data))
                s.stringListData = {*t};
            break;
        }
        }
    }
}

// An unreadable file or one without the list gives an empty result and a logged error, so the game
// carries on without categories. A bad entry further down costs only itself.
std::vector<Category> LoadCategories(const std::filesystem::path& file) {
    std::vector<Category> out;
    std::string error;
    auto text = eng::ReadRegularFile(file, size_t(1) << 20, &error);
    if (!text) {
        eng::Log::Error("The skin categories " + file.string() + " cannot be read: " + error);
        return out;
    }
    // Parsing with exceptions off turns malformed text into a discarded value instead of a throw.
    // In the test below, the comparison with end() must stay ahead of is_array(), as the end
    // iterator may not be dereferenced.
    eng::Json root = eng::Json::parse(*text, nullptr, false);
    auto list = root.is_object() ? root.find("categories") : root.end();
    if (root.is_discarded() || !root.is_object() || list == root.end() || !list->is_array()) {
        eng::Log::Error("The skin categories " + file.string() + " hold no \"categories\" list");
        return out;
    }
    // A missing key, a value of another type and an entry that is no object all give an empty
    // string, so the callers need no checks of their own.
    auto str = [](const eng::Json& j, const char* k) {
        auto it = j.find(k);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // Elements that are not text are dropped: ["a", 3, "b"] gives a and b.
    auto strings = [](const eng::Json& j, const char* k) {
        std::vector<std::string> v;
        auto it = j.find(k);
        if (it != j.end() && it->is_array())
            for (const auto& e : *it)
                if (e.is_string()) v.push_back(e.get<std::string>());
        return v;
    };
    for (const auto& c : *list) {
        if (!c.is_object()) continue;
        auto setup = EnumFromName<SetupType>(str(c, "correspondingSetupType"));
        if (!setup) {
            eng::Log::Error("A skin category names the unknown setup \"" + str(c, "correspondingSetupType") +
                            "\"; it is left out");
            continue;
        }
        Category cat;
        cat.correspondingSetupType = *setup;
        cat.groceryShopItems = strings(c, "groceryShopItems");
        cat.chestRoomItems = strings(c, "chestRoomItems");
        if (auto d = c.find("defaultItems"); d != c.end() && d->is_object()) {
            // The four single items already carry their kind from the struct's initialisers, so
            // only the id is filled in; magnets need both.
            DefaultItems items;
            items.defaultPlatformSkin.itemId = str(*d, "defaultPlatformSkin");
            items.defaultBoxSkin.itemId = str(*d, "defaultBoxSkin");
            items.defaultBasketSkin.itemId = str(*d, "defaultBasketSkin");
            items.defaultSticker.itemId = str(*d, "defaultSticker");
            for (auto& id : strings(*d, "defaultMagnets"))
                items.defaultMagnets.push_back({ItemType::magnet, id});
            cat.defaultItems = items;
        }
        if (auto s = c.find("saveData"); s != c.end() && s->is_array())
            for (const auto& e : *s) {
                auto kind = EnumFromName<ItemType>(str(e, "typeOfItem"));
                auto type = EnumFromName<SaveType>(str(e, "typeOfData"));
                if (!kind || !type || str(e, "key").empty()) {
                    eng::Log::Error("A slot of the " + SetupName(*setup) +
                                    " category has no key, or an unknown kind or value type; it is left out");
                    continue;
                }
                // The current fields stay empty here. LoadSlots must run before they mean
                // anything.
                CategorySaveData slot;
                slot.typeOfItem = *kind;
                slot.typeOfData = *type;
                slot.key = str(e, "key");
                slot.stringDataDefault = str(e, "stringDataDefault");
                slot.stringListDataDefault = strings(e, "stringListDataDefault");
                // A fractional number is not taken, and the default then stays 0.
                if (auto i = e.find("intDataDefault"); i != e.end() && i->is_number_integer())
                    slot.intDataDefault = i->get<int>();
                cat.saveData.push_back(std::move(slot));
            }
        if (auto m = c.find("eventMatches"); m != c.end() && m->is_array())
            for (const auto& e : *m)
                if (auto t = EnumFromName<CategoryEventType>(str(e, "categoryEventType")))
                    cat.eventMatches.push_back({*t, str(e, "value")});
        out.push_back(std::move(cat));
    }
    return out;
}

// ---------------------------------------------------------------- the system

const AllShopItemsData& CategorySystem::AllItems() const {
    return content ? content->items : EmptyItems();
}

const SkinShopDataContainerSO& CategorySystem::Layout() const {
    static const SkinShopDataContainerSO empty;
    return content ? content->layout : empty;
}

// Ties the member to the same key that ApplyRemoteBoxDefaults writes directly, which is why that
// method sets both.
void CategorySystem::SavedFields(SavedFieldVisitor& v) {
    v(SaveKeys::Inventory::IsBoxDefaultSet, isBoxDefaultSet);
}

void CategorySystem::Initialize() {
    // Reached without the locator's warm-up (started on demand): warm up first.
    if (!warmedUp_) WarmUp();
}

void CategorySystem::WarmUp() {
    if (warmedUp_) return;
    // Set before the work starts, so a nested call returns at once instead of mapping and loading
    // again.
    warmedUp_ = true;
    // The category file is read only when the content was not supplied either. Whoever sets
    // `content` beforehand must set `categories` too.
    if (!content) {
        content = std::make_shared<ShopContent>(ShopContent::Load(eng::Assets::Root() / "Shop"));
        if (categories.empty()) categories = LoadCategories(eng::Assets::Root() / "Shop" / "Categories.json");
    }
    SaveSystem& store = *Tovan::GetSystem<SaveSystem>();

    // 1. By setup; the first category of a setup stays.
    mapped_.clear();
    for (auto& c : categories) {
        if (mapped_.count(c.correspondingSetupType)) {
            eng::Log::Error("Two skin categories for the " + SetupName(c.correspondingSetupType) +
                            " setup; the first one is used");
            continue;
        }
        // Stores the address of the vector's element, hence the loop by reference. The binding on
        // the next line must be done before step 4 asks for the default items.
        mapped_[c.correspondingSetupType] = &c;
        c.UpdateBindType();
    }

    // 2. The remote box defaults, once per install.
    if (!store.TryGet<bool>(SaveKeys::Inventory::IsBoxDefaultSet)) ApplyRemoteBoxDefaults(store);

    // 3. The saved slots.
    LoadSlots(store);

    // 4. What every player owns, from the slots as saved: read before them, a later start would
    // see the asset's default box instead of the remote-chosen one and give it away.
    preboughtItems.clear();
    // Ids that are empty or not in the catalogue are left out. An id shared by two setups is
    // listed twice.
    for (auto& [setup, c] : mapped_)
        for (const auto& m : c->GetPreboughtItems(AllItems()))
            if (!m.itemId.empty() && AllItems().GetData(m.itemId)) preboughtItems.push_back(m.itemId);
}

void CategorySystem::ApplyRemoteBoxDefaults(SaveSystem& store) {
    isBoxDefaultSet = true;
    store.Set<bool>(SaveKeys::Inventory::IsBoxDefaultSet, true);
    auto* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    // Without the remote system, the make-up setup gets the glassy box and the fridge keeps its
    // own.
    const bool glassy = remote ? remote->IsDefaultBoxMaterialGlassy : true;
    const bool opaque = remote && remote->IsOpenBoxMaterialFullyTransparent;
    if (Category* makeUp = Find(SetupType::MakeUp)) {
        // The two boxes trade places. With glassy true, the current id is MakeUpBoxGlassy and the
        // default MakeUpBoxStandard; with false it is the reverse. GetShopData later returns the
        // pair in that order, current first.
        makeUp->SetData(store, ItemType::box, std::string(glassy ? kGlassyBox : kStandardBox), true);
        makeUp->ReplaceDefaultData(store, ItemType::box, std::string(glassy ? kStandardBox : kGlassyBox),
                                   true);
    }
    if (opaque)
        if (Category* fridge = Find(SetupType::Fridge)) {
            fridge->SetData(store, ItemType::box, std::string(kOpenBox), true);
            // The skin type is a number, so it is written without the remote flag: with it,
            // GetPreboughtItems and GetShopData would look up the slot's text as a catalogue id.
            fridge->SetData(store, ItemType::boxSkinType, int(BoxSkinType::Open), false);
        }
}

void CategorySystem::LoadSlots(SaveSystem& store) {
    for (auto& [setup, c] : mapped_) {
        for (size_t i = 0; i < c->saveData.size(); ++i) {
            const std::string key = c->saveData[i].key;
            const ItemType kind = c->saveData[i].typeOfItem;
            const SaveData* data = store.HasKey(key) ? store.saveData() : nullptr;
            // The empty iterator is only a placeholder. The test below checks `data` first, so it
            // is never compared with the end of a map it does not belong to.
            auto it = data ? data->find(key) : SaveData::const_iterator{};
            if (!data || it == data->end()) {
                c->SetDataToDefaults(kind);
                continue;
            }
            // A full record replaces the slot; bare text, a number or a list goes through the
            // conversion for older saves.
            CategorySaveData record;
            if (it->second.kind() == SaveValue::Kind::Record &&
                SaveTraits<CategorySaveData>::From(it->second, record))
                c->LoadData(record);
            else if (it->second.kind() == SaveValue::Kind::Text ||
                     it->second.kind() == SaveValue::Kind::Int || it->second.kind() == SaveValue::Kind::List)
                c->UpdateDataFromPreviousVersions(key, it->second);
            else
                eng::Log::Warning("The skin slot " + key +
                                  " holds a value of no known form; it keeps its defaults");
        }
    }
}

// Gives null before WarmUp has filled the map as well as for a setup without a category.
Category* CategorySystem::Find(SetupType setup) {
    auto it = mapped_.find(setup);
    return it == mapped_.end() ? nullptr : it->second;
}

const Category* CategorySystem::Find(SetupType setup) const {
    auto it = mapped_.find(setup);
    return it == mapped_.end() ? nullptr : it->second;
}

// A missing category gives the same typed fallbacks as a missing slot does in Category.
SlotValue CategorySystem::Read(SetupType setup, ItemType itemType) {
    const Category* c = Find(setup);
    if (!c) {
        if (itemType == ItemType::boxSkinType) return 0;
        if (itemType == ItemType::magnet) return std::vector<std::string>{};
        return std::string();
    }
    return c->GetCategorySpecificiData(*Tovan::GetSystem<SaveSystem>(), itemType);
}

void CategorySystem::SetData(SetupType setup, ItemType itemType, const SlotValue& data) {
    if (Category* c = Find(setup)) c->SetData(*Tovan::GetSystem<SaveSystem>(), itemType, data, false);
}

void CategorySystem::AppendData(SetupType setup, ItemType itemType, const std::string& data) {
    if (Category* c = Find(setup)) c->AppendData(*Tovan::GetSystem<SaveSystem>(), itemType, data);
}

// Searches all mapped setups, so an id chosen in one room counts as selected everywhere.
bool CategorySystem::IsKeyMatchingCurrents(const std::string& keyToCheck) const {
    for (const auto& [setup, c] : mapped_)
        if (c->IsKeySeleced(keyToCheck)) return true;
    return false;
}

std::optional<std::array<const ShopItemDataSO*, 2>> CategorySystem::GetShopData(SetupType setup,
                                                                                ItemType itemType) {
    const Category* c = Find(setup);
    const CategorySaveData* slot = c ? c->GetWholeSaveData(itemType) : nullptr;
    if (!slot || !slot->isRemoteChanged) return std::nullopt;
    // The current item comes first, then the default. Either pointer is null when the catalogue
    // lacks the id, so check each before use.
    return std::array<const ShopItemDataSO*, 2>{AllItems().GetData(slot->stringData),
                                                AllItems().GetData(slot->stringDataDefault)};
}

// Keeps the category's order but skips ids the catalogue lacks, so the result can be shorter than
// the list of ids.
std::vector<const ShopItemDataSO*> CategorySystem::GetChestRoomItems(SetupType setup) const {
    std::vector<const ShopItemDataSO*> out;
    if (const Category* c = Find(setup))
        for (const auto& id : c->chestRoomItems)
            if (const auto* item = AllItems().GetData(id)) out.push_back(item);
    return out;
}

std::vector<std::string> CategorySystem::GetGroceryShopData(SetupType setup) const {
    const Category* c = Find(setup);
    return c ? c->groceryShopItems : std::vector<std::string>{};
}

// An empty text can mean no category, no event of that type, or an event with an empty value.
std::string CategorySystem::GetEventText(SetupType setup, CategoryEventType type) const {
    const Category* c = Find(setup);
    return c ? c->GetEventData(type) : std::string();
}

} // namespace game
