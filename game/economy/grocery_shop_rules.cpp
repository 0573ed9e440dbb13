/*
 * Pure decisions with no stored state: one test says whether a level number falls on the shop's
 * rhythm, the other walks a list of ids and picks the product to show. The pick reads statuses
 * through the callback it is given and never writes one. Ids that must go back to Default are
 * handed back in the result, so the caller has to apply them.
 */
#include "game/economy/grocery_shop_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace game {

bool IsGroceryLevel(int highestLevel, int startLevel, int frequency) {
    // Widened before subtracting: two ints of opposite sign can lie further apart than an int
    // holds.
    const std::int64_t distance = std::llabs(std::int64_t(highestLevel) - std::int64_t(startLevel));
    if (frequency == 0) return distance == 0;
    // Distance works both ways: with start 10 and frequency 4, level 14 qualifies and so does
    // level 6.
    return distance % std::llabs(std::int64_t(frequency)) == 0;
}

namespace {
bool Has(const std::vector<ItemGroup>& groups, ItemGroup g) {
    return std::find(groups.begin(), groups.end(), g) != groups.end();
}
} // namespace

GroceryPick PickGroceryItem(const std::vector<std::string>& ids,
                            const std::function<GroceryShopStatus(const std::string&)>& statusOf,
                            const std::vector<GroceryProduct>& products, const GroceryLevelView& level,
                            const std::vector<std::string>& taken) {
    GroceryPick pick;
    auto withStatus = [&](GroceryShopStatus s) {
        std::vector<std::string> out;
        for (const std::string& id : ids)
            if (statusOf(id) == s) out.push_back(id);
        return out;
    };
    // Another slot's product stays shown: a new cycle must not hand it out twice.
    auto isTaken = [&](const std::string& id) {
        return std::find(taken.begin(), taken.end(), id) != taken.end();
    };
    std::vector<std::string> candidates = withStatus(GroceryShopStatus::Default);
    std::erase_if(candidates, isTaken);
    if (candidates.empty()) {
        candidates = withStatus(GroceryShopStatus::Shown);
        std::erase_if(candidates, isTaken);
        // Only Shown ids that no other slot holds land here; a Bought id never returns to the
        // cycle.
        pick.reset = candidates;
    }
    for (const std::string& id : candidates) {
        auto p = std::find_if(products.begin(), products.end(),
                              [&](const GroceryProduct& g) { return g.id == id; });
        if (p == products.end() || Has(level.labels, p->itemGroup)) continue;
        const bool fits =
            std::any_of(level.baskets.begin(), level.baskets.end(), [&](const GroceryBasketEntry& b) {
                return !Has(level.labels, b.itemGroup) && b.size == p->size;
            });
        if (fits) {
            // Points into the caller's `products`, which must outlive the pick.
            pick.product = &*p;
            return pick;
        }
    }
    return pick;
}

} // namespace game
