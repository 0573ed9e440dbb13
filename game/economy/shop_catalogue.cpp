/*
 * Turns the shop's two JSON files into the item list and the menu layout, and parses the colour
 * texts used as material names. ShopContent::Load reads each file through ReadJson and hands the
 * root object to the matching FromJson. An entry that fails its checks is dropped and the rest are
 * kept. The layout refers to items by id only, and nothing here tests whether such an id exists in
 * the catalogue.
 */
#include "game/economy/shop_catalogue.h"

#include <charconv>

#include "platform/core/file_io.h"
#include "platform/core/log.h"

namespace game {

namespace {

// The size limit handed to the file reader for each of the two files: 1,048,576 bytes.
constexpr size_t kMaxShopFileBytes = size_t(1) << 20;

// A missing key and a value that is no string both come out as empty text, so callers test for
// empty.
std::string Str(const eng::Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Elements that are not strings are dropped and later ones move up: a list of "a", 3 and "b" gives
// two entries.
std::vector<std::string> Strings(const eng::Json& j, const char* key) {
    std::vector<std::string> out;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return out;
    for (const auto& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

std::optional<eng::Json> ReadJson(const std::filesystem::path& path) {
    std::string error;
    auto text = eng::ReadRegularFile(path, kMaxShopFileBytes, &error);
    if (!text) {
        eng::Log::Error("Shop data " + path.string() + " cannot be read: " + error);
        return std::nullopt;
    }
    // The false argument turns exceptions off: broken text gives a discarded value, which the next
    // line tests.
    eng::Json j = eng::Json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        eng::Log::Error("Shop data " + path.string() + " is not a JSON object; the shop stays empty");
        return std::nullopt;
    }
    return j;
}

} // namespace

// FromJson does not reject duplicate ids, so a second item with the same id stays in the list but
// is not found here. The result points into shopItemDatas and is invalid once that vector grows or
// is replaced.
const ShopItemDataSO* AllShopItemsData::GetData(std::string_view itemID) const {
    for (const auto& item : shopItemDatas)
        if (item.ItemID == itemID) return &item;
    return nullptr;
}

AllShopItemsData AllShopItemsData::FromJson(const eng::Json& root, std::vector<std::string>* skipped) {
    AllShopItemsData out;
    auto it = root.find("items");
    // A root without an items array gives an empty catalogue and no log line. Elements that are
    // not objects are passed over silently too, and are not named in skipped.
    if (it == root.end() || !it->is_array()) return out;
    for (const auto& e : *it) {
        if (!e.is_object()) continue;
        ShopItemDataSO item;
        item.ItemID = Str(e, "ItemID");
        auto tab = EnumFromName<ShopTabs>(Str(e, "shopTab"));
        auto type = EnumFromName<ShopItemType>(Str(e, "ItemType"));
        const std::string skin = Str(e, "BoxSkinType");
        // An absent box skin type is allowed and means Default; an unknown name gives no value,
        // which rejects the item below.
        auto skinType = skin.empty() ? std::optional(BoxSkinType::Default) : EnumFromName<BoxSkinType>(skin);
        if (item.ItemID.empty() || !tab || !type || !skinType) {
            eng::Log::Error("Shop item \"" + item.ItemID +
                            "\" has no id, or an unknown tab, type or box skin "
                            "type; it is left out of the shop");
            // An entry rejected for its missing id adds an empty string here.
            if (skipped) skipped->push_back(item.ItemID);
            continue;
        }
        item.shopTab = *tab;
        item.ItemType = *type;
        item.BoxSkinType = *skinType;
        item.Mesh = Str(e, "Mesh");
        item.FridgeMat = Strings(e, "FridgeMat");
        item.BoxMat = Strings(e, "BoxMat");
        item.OpenBoxMaterialsAB = Strings(e, "OpenBoxMaterialsAB");
        item.BasketMat = Strings(e, "BasketMat");
        item.StickerMat = Str(e, "StickerMat");
        // The page icon shows the item's main colour.
        for (const auto* list : {&item.FridgeMat, &item.BoxMat, &item.BasketMat})
            if (item.ShopVisual.empty() && !list->empty()) item.ShopVisual = list->front();
        // The loop above takes the first colour it finds in the order fridge, box, basket: with no
        // FridgeMat and a BoxMat starting with "#FF0000FF" the icon is red. Only an item with none
        // of these falls back to its sticker, and then to grey.
        if (item.ShopVisual.empty())
            item.ShopVisual = item.StickerMat.empty() ? "#D0D0D0FF" : item.StickerMat;
        out.shopItemDatas.push_back(std::move(item));
    }
    return out;
}

SkinShopDataContainerSO SkinShopDataContainerSO::FromJson(const eng::Json& root) {
    SkinShopDataContainerSO out;
    auto it = root.find("menus");
    if (it == root.end() || !it->is_array()) return out;
    for (const auto& m : *it) {
        if (!m.is_object()) continue;
        auto category = EnumFromName<ShopCategory>(Str(m, "category"));
        auto tab = EnumFromName<ShopTabs>(Str(m, "tab"));
        if (!category || !tab) {
            eng::Log::Error("A shop menu names an unknown category or tab (\"" + Str(m, "category") +
                            "\", \"" + Str(m, "tab") + "\"); it is left out");
            continue;
        }
        ShopItemCategoryDataContainerSO menu;
        menu.category = *category;
        menu.tab = *tab;
        auto mult = m.find("multiplier");
        // Anything but a whole number, even 2.0, keeps the default multiplier of 1.
        if (mult != m.end() && mult->is_number_integer()) menu.unlockRandomMultiplier = mult->get<int>();
        menu.rewarded = m.value("rewarded", false);
        menu.chest = m.value("chest", false);
        auto pages = m.find("pages");
        if (pages != m.end() && pages->is_array())
            for (const auto& p : *pages) {
                // A page that is not an array is still added, empty, so the pages after it keep
                // their positions.
                ShopItemRarityDataContainerSO page;
                if (p.is_array())
                    for (const auto& id : p)
                        if (id.is_string()) page.shopItemDatas.push_back(id.get<std::string>());
                menu.allItemDataContainers.push_back(std::move(page));
            }
        // Only the first page is measured, and only in a menu with more than one page: a lone page
        // of 9 items logs nothing.
        if (menu.allItemDataContainers.size() > 1) {
            const size_t n = menu.allItemDataContainers.front().shopItemDatas.size();
            if (n != 4 && n != 6)
                eng::Log::Warning("The shop menu " + Str(m, "tab") + " has pages of " + std::to_string(n) +
                                  " items; only pages of 4 or 6 can page");
        }
        out.allCategoryDatas.push_back(std::move(menu));
    }
    return out;
}

// The two parts fail separately: with a broken Layout.json the items are still loaded.
ShopContent ShopContent::Load(const std::filesystem::path& shopFolder) {
    ShopContent c;
    if (auto j = ReadJson(shopFolder / "Catalogue.json")) c.items = AllShopItemsData::FromJson(*j);
    if (auto j = ReadJson(shopFolder / "Layout.json")) c.layout = SkinShopDataContainerSO::FromJson(*j);
    return c;
}

// Each pair of hex digits becomes one channel, divided by 255. "#FF8000" reads FF, 80 and 00 and
// gives 1, about 0.502 and 0, while alpha keeps the 1 preset in parts.
std::optional<SkinColor> ParseSkinColor(std::string_view s) {
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return std::nullopt;
    float parts[4] = {1, 1, 1, 1};
    // With 7 characters i runs from 0 to 2, with 9 from 0 to 3, so it stays inside parts.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        unsigned v = 0;
        auto [p, ec] = std::from_chars(s.data() + 1 + i * 2, s.data() + 3 + i * 2, v, 16);
        // from_chars stops at the first character that is no digit and still reports success: in
        // "8G" it reads 8 and ends one character early. The end pointer catches that.
        if (ec != std::errc() || p != s.data() + 3 + i * 2) return std::nullopt;
        parts[i] = float(v) / 255.0f;
    }
    return SkinColor{parts[0], parts[1], parts[2], parts[3]};
}

} // namespace game
