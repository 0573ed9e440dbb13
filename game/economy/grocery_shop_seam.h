#pragma once
// What the game needs of the grocery shop (GroceryShopSystem answers it): whether the shop follows this
// level, whether it has an offer, showing it (it answers whether it took the road on),
// hiding its window when a new level starts, and the products it forces into the basket
// strip or keeps out of it. Without it the shop never follows a level, nothing is forced
// and everything counts as bought.

#include <string>
#include <vector>

namespace game {

class IGroceryShop {
public:
    virtual ~IGroceryShop() = default;
    virtual bool isGroceryAvailableInThisLevel() const { return false; }
    // Asking may close a finished grocery list.
    virtual bool isGroceryOfferAvailable() { return false; }
    virtual bool ShowGroceryShop() { return false; }
    // Hides whichever grocery shop window is live (the seasonal one while that event runs).
    virtual void HideGroceryShopWindow() {}

    // Bought products the strip shows first, by grocery id, in order of purchase; an id of
    // another setup's product waits for a level of that setup.
    virtual std::vector<std::string> GetForceShownObjects() { return {}; }
    virtual void ClearForceShownObject() {}
    virtual void RemoveForceShownObject(const std::string& /*id*/) {}
    // Products not bought yet, left out of the strip.
    virtual std::vector<std::string> NotBoughtItems() { return {}; }
};

} // namespace game
