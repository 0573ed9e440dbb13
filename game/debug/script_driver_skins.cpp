/*
 * Reports the skin shop, the skins in use and the number of owned items, and turns a swipe command
 * into a finger stroke. AddSkinState works from defaults that stay in place where a system or
 * window is absent. ParseSwipe checks the whole text before Swipe builds the stroke, so a
 * malformed command is reported without any touch being sent.
 */
#include "game/debug/script_driver_skins.h"

#include <sstream>

#include "game/debug/script_driver.h"
#include "game/economy/category_system.h"
#include "game/economy/inventory_system.h"
#include "game/economy/shop_preview.h"
#include "game/economy/skin_shop.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "platform/input/input.h"
#include "platform/services/enum_name.h"

namespace game {

namespace {

// Any value without a case of its own reads "None".
const char* PreviewPartName(PreviewPart p) {
    switch (p) {
    case PreviewPart::Fridge:
        return "Fridge";
    case PreviewPart::Box:
        return "Box";
    case PreviewPart::Basket:
        return "Basket";
    case PreviewPart::Magnet:
        return "Magnet";
    case PreviewPart::MakeUpDesk:
        return "MakeUpDesk";
    case PreviewPart::BathRoomDesk:
        return "BathRoomDesk";
    case PreviewPart::Closet:
        return "Closet";
    default:
        return "None";
    }
}

} // namespace

void AddSkinState(nlohmann::ordered_json& j, eng::Engine&) {
    nlohmann::ordered_json shop = {{"open", false}, {"category", nullptr}, {"tab", nullptr}, {"page", 0}};
    WindowSystem* windows = Tovan::FindRegistered<WindowSystem>();
    if (SkinShopWindow* w = windows ? windows->Get<SkinShopWindow>() : nullptr) {
        // Having the window is not enough: it must be active and not on its way out. Otherwise
        // category and tab stay null and the page stays 0.
        const bool open = w->gameObject()->activeInHierarchy() && !w->IsDisappearing();
        shop["open"] = open;
        if (open) {
            shop["category"] = eng::services::NameOf(w->CurrentCategory);
            shop["tab"] = eng::services::NameOf(w->CurrentShopTab());
            // The shop may be open with no current menu, which reads as page 0.
            shop["page"] = w->CurrentMenu() ? w->CurrentMenu()->CurrentPage() : 0;
        }
    }
    // The 3-D preview: the part in front while its camera draws, else null.
    shop["preview"] = nullptr;
    if (const ShopPreviewController* p = ShopPreviewController::Find(); p && p->IsShown())
        shop["preview"] = PreviewPartName(p->currentActivePreviewController);
    j["shop"] = shop;

    nlohmann::ordered_json skins = nlohmann::ordered_json::object();
    CategorySystem* cats = Tovan::FindRegistered<CategorySystem>();
    if (cats)
        for (SetupType s : {SetupType::Fridge, SetupType::MakeUp, SetupType::Bathroom, SetupType::Closet}) {
            // A setup without a category gets no entry at all, so readers must expect keys to be
            // absent from `skins`.
            if (!cats->HasCategory(s)) continue;
            nlohmann::ordered_json one;
            one["platform"] = cats->GetInventoryData<std::string>(s, ItemType::platform);
            one["box"] = cats->GetInventoryData<std::string>(s, ItemType::box);
            one["basket"] = cats->GetInventoryData<std::string>(s, ItemType::basket);
            // Sticker, magnets and box skin type are read for the fridge alone; the other setups
            // have just the three fields above.
            if (s == SetupType::Fridge) {
                one["sticker"] = cats->GetInventoryData<std::string>(s, ItemType::sticker);
                one["magnets"] = cats->GetInventoryData<std::vector<std::string>>(s, ItemType::magnet);
                // The skin type is held as an int and has to be cast to its enum before it can be
                // named.
                one["boxSkinType"] =
                    eng::services::NameOf(BoxSkinType(cats->GetInventoryData<int>(s, ItemType::boxSkinType)));
            }
            skins[eng::services::NameOf(s)] = one;
        }
    j["skins"] = skins;
    const InventorySystem* inv = Tovan::FindRegistered<InventorySystem>();
    j["owned"] = inv ? inv->playerOwnedItems.ids.size() : 0;
}

// Returns the reason for a refusal, or empty. The output is untouched when a word or the count is
// wrong, but is already filled when only the duration is refused, so use it only after an empty
// result.
std::string ParseSwipe(const std::string& text, SwipeArgs& out) {
    std::istringstream in(text);
    std::vector<float> v;
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const float f = std::strtof(word.c_str(), &end);
        // The whole word must be a number: "abc" stops at its start and "12x" stops at the x, so
        // both are refused.
        if (end == word.c_str() || *end != '\0') return "'" + word + "' is not a number";
        v.push_back(f);
    }
    if (v.size() != 4 && v.size() != 5) return "swipe takes 4 or 5 arguments";
    // Without a fifth number the swipe lasts 0.3 seconds.
    out = {v[0], v[1], v[2], v[3], v.size() == 5 ? v[4] : 0.3f};
    // Written as a negated comparison so that "nan", which strtof accepts, is refused too; "inf"
    // falls to the upper limit.
    if (!(out.seconds > 0) || out.seconds > 60) return "a swipe lasts more than 0 and at most 60 seconds";
    return {};
}

bool ScriptDriver::Swipe(const DriveCommand& c) {
    SwipeArgs a;
    if (std::string why = ParseSwipe(c.name, a); !why.empty()) return Fail(c, why);
    const eng::Vec2 from{a.x1, a.y1}, to{a.x2, a.y2};
    // Sixty steps for each second, rounded: 0.3 seconds gives 18. Very short swipes, such as 0.01
    // seconds, would round to 1 and are raised to 2, so that the line has a start and an end.
    return Stroke(Line(from, to, std::max(2, int(a.seconds * 60.0f + 0.5f))), kSettleFrames);
}

} // namespace game
