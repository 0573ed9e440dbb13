/*
 * Answers the grocery shop's questions about levels by translating level data and object templates
 * into the shop's own small structures. Each call looks up the level system afresh and keeps no
 * state. NextLevel describes the labelled boxes and usable baskets of the coming level, Products
 * lists what a setup can sell, and both lean on Records for the object templates. When a system is
 * missing, the answers fall back to Fridge, level 1 or an empty result.
 */
#include "game/flow/grocery_level.h"

#include <algorithm>
#include <memory>

#include "game/economy/category_system.h"
#include "game/economy/grocery_level_seam.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_system.h"
#include "game/levels/seasonal_mode.h"

namespace game {

namespace {

// Returns null when there is no level system or it has no content yet, so callers must check. The
// pointer refers to templates inside that content and is not owned by the caller; it is fetched
// again for each query instead of being kept.
const LevelTemplates* Records() {
    const LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    const LevelContent* content = levels ? levels->Content() : nullptr;
    return content ? &content->templates : nullptr;
}

GroceryProduct ProductOf(const ObjectTypeTemplate& o) {
    // The braces fill the fields of GroceryProduct by position, so this order must follow the
    // order of its declaration.
    return {o.groceryShopID, o.groceryShopName, o.groceryShopImage, o.itemGroup, o.objectData.gridSize()};
}

class GroceryLevelFromLevels : public IGroceryLevel {
public:
    SetupType CurrentSetupType() const override {
        LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
        return levels ? levels->CurrentSetupType() : SetupType::Fridge;
    }
    SetupType NextSetupType() const override {
        LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
        return levels ? levels->NextSetupType() : SetupType::Fridge;
    }
    bool IsInHalloween() const override { return Features::IsInHalloween(); }
    int HighestLevelNumber() const override {
        const LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
        return levels ? levels->highestLevelNumber : 1;
    }
    // An empty view is the answer both when no level system is registered and when the next level
    // is not a LevelData.
    GroceryLevelView NextLevel() const override {
        GroceryLevelView view;
        LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
        if (!levels) return view;
        // The shared pointer must stay in scope for the whole method: data below is a raw pointer
        // into the same level and relies on it to keep the level alive.
        std::shared_ptr<BaseLevel> next = Features::IsInHalloween() ? levels->GetHighestHalloweenLevelData()
                                                                    : levels->GetHighestLevelData();
        const auto* data = dynamic_cast<const LevelData*>(next.get());
        if (!data) return view;
        // One label is added per labelled box, so two boxes with the same group give two entries;
        // boxes without a group add none.
        for (const BoxData& box : data->BoxDatas)
            if (box.itemGroup != ItemGroup::None) view.labels.push_back(box.itemGroup);
        const LevelTemplates* records = Records();
        for (const BasketData& entry : data->BasketObjects) {
            // A rewarded basket keeps its authored object: a product never lands there.
            if (entry.IsRewarded) continue;
            const ObjectTypeTemplate* o = records ? records->FindObject(entry.BasketObject) : nullptr;
            // An object without a template still yields a basket, with group None, so its room is
            // not lost. Three baskets, one rewarded and one with an unknown object, give two
            // entries, the unknown one as None.
            view.baskets.push_back({o ? o->itemGroup : ItemGroup::None, entry.GridSize});
        }
        return view;
    }
    std::vector<GroceryProduct> Products(SetupType setup) const override {
        std::vector<GroceryProduct> out;
        const CategorySystem* cats = Tovan::FindRegistered<CategorySystem>();
        const LevelTemplates* records = Records();
        if (!cats || !records) return out;
        // The result keeps the order of the category's names. A name with no template, or whose
        // template has no shop ID, is left out.
        for (const std::string& name : cats->GetGroceryShopData(setup))
            if (const ObjectTypeTemplate* o = records->FindObject(name); o && !o->groceryShopID.empty())
                out.push_back(ProductOf(*o));
        return out;
    }
    bool IsKnownProduct(const std::string& id) const override {
        const LevelTemplates* records = Records();
        if (!records) return true; // no templates read: nothing can be judged gone
        const auto& all = records->Objects();
        // Searches the templates by shop ID and not by their map key, so the cost grows with the
        // number of templates.
        return std::any_of(all.begin(), all.end(),
                           [&](const auto& o) { return o.second.groceryShopID == id; });
    }
    void LoadNextLevel() override {
        if (LevelSystem* levels = Tovan::GetSystem<LevelSystem>()) levels->ConfigureAndLoadLevel();
    }
};

} // namespace

void ProvideGroceryLevel() {
    Seams::Provide<IGroceryLevel>(std::make_unique<GroceryLevelFromLevels>());
}

} // namespace game
