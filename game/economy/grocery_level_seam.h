#pragma once
// What the grocery shop needs of the level road, which sits above the economy: the setups of
// the level played and of the next one, the highest level number, the seasonal mode, what the next level's
// boxes and baskets leave room for, a setup's grocery products, and loading the next level.
// Without it nothing fits and no level loads.

#include <string>
#include <vector>

#include "game/economy/grocery_shop_rules.h"
#include "game/levels/level_data.h"

namespace game {

class IGroceryLevel {
public:
    virtual ~IGroceryLevel() = default;
    virtual SetupType CurrentSetupType() const { return SetupType::Fridge; }
    virtual SetupType NextSetupType() const { return SetupType::Fridge; }
    virtual int HighestLevelNumber() const { return 1; }
    // Whether the seasonal event mode runs: its lists, level and window count then.
    virtual bool IsInHalloween() const { return false; }
    // The next level: the seasonal event's while that mode runs.
    virtual GroceryLevelView NextLevel() const { return {}; }
    // The products of a setup's category, in its order.
    virtual std::vector<GroceryProduct> Products(SetupType /*setup*/) const { return {}; }
    // Whether any setup has a product with this id.
    virtual bool IsKnownProduct(const std::string& /*id*/) const { return false; }
    virtual void LoadNextLevel() {}
};

} // namespace game
