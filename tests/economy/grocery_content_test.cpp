// The shipped grocery lists against the shipped content: every listed id is a product of its
// setup's category, has a name and a swatch, and fits a basket of one of that setup's levels,
// so every product can really be offered.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "framework/framework_fixture.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/category_system.h"
#include "game/levels/level_loader.h"

namespace {

using namespace game;

class GroceryContentTest : public FrameworkTest {};

// For each setup, joins its three remote lists, resolves each id to a product of the matching
// category, and looks for a level basket of that product's size.
TEST_F(GroceryContentTest, EveryListedIdIsAProductThatFitsALevelOfItsSetup) {
    const LevelContent content = LevelContent::Load(TIDYUP_ASSETS_DIR);
    const std::vector<Category> categories =
        LoadCategories(std::filesystem::path(TIDYUP_ASSETS_DIR) / "Shop" / "Categories.json");
    auto* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
    const std::map<SetupType, SharedRecord<GroceryItems>> lists = {
        {SetupType::Fridge, remote->GroceryItems()},
        {SetupType::MakeUp, remote->GroceryMakeUpItems()},
        {SetupType::Bathroom, remote->GroceryBathRoomItems()},
        {SetupType::Closet, remote->GroceryClosetItems()},
        {SetupType::Laundry, remote->GroceryLaundryItems()},
        {SetupType::New_MakeUp, remote->GroceryNewMakeupItems()},
        {SetupType::HalloweenFridge, remote->GroceryHalloweenItems()},
    };
    for (const auto& [setup, list] : lists) {
        const std::string room(SetupTypeName(setup));
        const Category* category = nullptr;
        for (const Category& c : categories)
            if (c.GetSetupType() == setup) category = &c;
        // The category is dereferenced below, so a missing one ends the whole test, not just this
        // round of the loop.
        ASSERT_NE(category, nullptr) << room << " has no category for its grocery products";
        ASSERT_TRUE(list) << room;
        // The three lists are joined into a copy. An id that occurs in more than one of them is
        // simply checked again.
        std::vector<std::string> ids = list->RewardedItems;
        ids.insert(ids.end(), list->ExpensiveItems.begin(), list->ExpensiveItems.end());
        ids.insert(ids.end(), list->CheapItems.begin(), list->CheapItems.end());
        EXPECT_FALSE(ids.empty()) << room;
        for (const std::string& id : ids) {
            const ObjectTypeTemplate* product = nullptr;
            // The category holds template names while the remote lists hold shop ids, so each name
            // is looked up first and its groceryShopID compared afterwards. Names without a
            // template are passed over.
            for (const std::string& name : category->GetGroceryShopItems())
                if (const ObjectTypeTemplate* o = content.templates.FindObject(name);
                    o && o->groceryShopID == id)
                    product = o;
            if (!product) {
                // Records the failure and moves on, so one run names every unresolved id and the
                // null product is not used below.
                ADD_FAILURE() << room << ": '" << id << "' is no product of the category";
                continue;
            }
            EXPECT_FALSE(product->groceryShopName.empty()) << id;
            // Searching backwards from position 0 can only match at the very start, so this means
            // that the text begins with '#'.
            EXPECT_EQ(product->groceryShopImage.rfind('#', 0), 0u) << id;
            bool fits = false;
            for (const auto& level : content.levels) {
                // Levels of another type than LevelData, or of another setup, are left out of the
                // search.
                const auto* data = dynamic_cast<const LevelData*>(level.get());
                if (!data || data->GetSetupType() != setup) continue;
                // The size must be equal, so a larger basket does not count, and neither does a
                // rewarded one.
                for (const BasketData& b : data->BasketObjects)
                    fits = fits || (!b.IsRewarded && b.GridSize == product->objectData.gridSize());
            }
            EXPECT_TRUE(fits) << room << ": no level basket fits '" << id << "'";
        }
    }
}

} // namespace
