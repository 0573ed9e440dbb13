#pragma once
// The grocery shop's decisions over plain values: whether the shop may follow a level (an
// every-N-levels test on the distance to the start level), and which product of an id list
// one offer slot shows for the next level. A pick takes the first id, in list order, still
// waiting in this cycle (or, when none waits, every shown id again: a new cycle), whose
// product is known, not of a labelled box group of the level, not already in another slot,
// and fits one of the level's unlabelled basket entries exactly.

#include <functional>
#include <string>
#include <vector>

#include "game/framework/constants.h"
#include "game/placement/object_data.h"

namespace game {

enum class GroceryShopStatus { Default = 0, Shown = 1, Bought = 2 };

// One product as the shop sees it: its id, group and size (x rows, y columns, z floors).
struct GroceryProduct {
    std::string id;
    std::string name;  // shown on the slot; the id when empty
    std::string image; // the slot's swatch colour, "#RRGGBBAA"
    ItemGroup itemGroup = ItemGroup::None;
    Vec3Int size;
};

// What the next level offers a product: the item groups of its labelled boxes and its basket
// entries (group of the authored object, grid size).
struct GroceryBasketEntry {
    ItemGroup itemGroup = ItemGroup::None;
    Vec3Int size;
};
struct GroceryLevelView {
    std::vector<ItemGroup> labels;
    std::vector<GroceryBasketEntry> baskets;
};

// |highest - start| has remainder 0 by `frequency`: 0 qualifies the start level only, a
// negative frequency acts as its absolute value.
bool IsGroceryLevel(int highestLevel, int startLevel, int frequency);

struct GroceryPick {
    const GroceryProduct* product = nullptr;
    // Shown ids set back to Default because none waited (kept even when nothing fits).
    std::vector<std::string> reset;
};

// `statusOf` reads an id's status; `taken` are ids other slots of the same window show.
GroceryPick PickGroceryItem(const std::vector<std::string>& ids,
                            const std::function<GroceryShopStatus(const std::string&)>& statusOf,
                            const std::vector<GroceryProduct>& products, const GroceryLevelView& level,
                            const std::vector<std::string>& taken = {});

} // namespace game
