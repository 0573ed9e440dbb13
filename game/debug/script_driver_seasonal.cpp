/*
 * Adds the grocery window, the forced object ids and the offer switches to the state line. The
 * three fields are written on each call and stay closed or empty when there is no window or shop
 * system, so a reader can rely on the keys. OpenGroceryWindow decides which window the slots are
 * read from.
 */
#include "game/debug/script_driver_seasonal.h"

#include "game/economy/grocery_shop_system.h"
#include "game/economy/grocery_shop_window.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/levels/level_system.h"
#include "platform/services/enum_name.h"

namespace game {

namespace {

// The live grocery window, the seasonal one first; null when neither shows.
GroceryShopWindowBase* OpenGroceryWindow() {
    WindowSystem* windows = Tovan::FindRegistered<WindowSystem>();
    if (!windows) return nullptr;
    // The casts give both windows one type, which the braced list needs. A window that is on its
    // way out no longer counts, even while it can still be seen.
    for (GroceryShopWindowBase* w :
         {static_cast<GroceryShopWindowBase*>(windows->Get<HalloweenGroceryShopWindow>()),
          static_cast<GroceryShopWindowBase*>(windows->Get<GroceryShopWindow>())})
        if (w && w->gameObject()->activeInHierarchy() && w->IsVisible() && !w->IsDisappearing()) return w;
    return nullptr;
}

} // namespace

void AddSeasonalState(nlohmann::ordered_json& j, eng::Engine&) {
    using Json = nlohmann::ordered_json;
    Json grocery = {{"open", false}, {"slots", Json::array()}};
    if (GroceryShopWindowBase* w = OpenGroceryWindow()) {
        grocery["open"] = true;
        // Slots go out in the order rewarded, expensive, cheap. One that is hidden or has no
        // product is left out without a gap, so an entry's position does not tell which slot it
        // came from.
        for (BaseGroceryShopItemController* slot : {w->RewardedSlot(), w->ExpensiveSlot(), w->CheapSlot()}) {
            if (!slot || !slot->gameObject()->activeSelf() || !slot->Product()) continue;
            grocery["slots"].push_back({{"id", slot->Product()->id},
                                        {"priceType", eng::services::NameOf(slot->CurrentPriceType())},
                                        {"bought", slot->IsBought()}});
        }
    }
    j["grocery"] = grocery;
    Json forced = Json::array();
    if (auto* shop = Tovan::FindRegistered<GroceryShopSystem>())
        for (const std::string& id : shop->GetForceShownObjects().ids)
            forced.push_back(id);
    j["forced"] = forced;
    Json offers = Json::object();
    // The keys keep this order in the output, because ordered_json stores them as they are
    // inserted.
    for (std::string_view key :
         {NewRewardedOfferLevelConstants::kMakeup1, NewRewardedOfferLevelConstants::kMakeup2,
          NewRewardedOfferLevelConstants::kBathroom1, NewRewardedOfferLevelConstants::kBathroom2,
          NewRewardedOfferLevelConstants::kCloset})
        offers[std::string(key)] = NewRewardedOfferLevelConstants::Get(key);
    j["offers"] = offers;
}

} // namespace game
