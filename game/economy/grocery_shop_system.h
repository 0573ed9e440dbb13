#pragma once
// The grocery shop behind its windows: each product's status (saved under "GroceryShop_" +
// id), whether the shop may follow the level just loaded (recomputed at every level load),
// which products the three offer slots show for the next level, the bought products the
// next levels must place ("ForceShownObjects", in order of purchase), and the once-only
// announcements that a setup's list has been wholly offered or bought.
//
// Lists come from the remote store by setup, or the seasonal list while that mode runs; at
// the level end the next level's setup counts, during a level the current one's. The level
// road is reached through IGroceryLevel. The system also answers the game's IGroceryShop
// (ProvideGroceryShop).

#include <optional>
#include <string>
#include <vector>

#include "game/config/economy_records.h"
#include "game/economy/grocery_shop_rules.h"
#include "game/economy/shop_types.h"
#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "game/levels/level_data.h"

namespace game {

struct LevelLoadedEvent;

struct ForceShownObjects {
    std::vector<std::string> ids;
    template <class V> void Fields(V& v) { v("ids", ids); }
};

class GroceryShopSystem : public BaseSystem<GroceryShopSystem> {
public:
    static constexpr const char* kStatusPrefix = "GroceryShop_";
    static constexpr const char* kForceShownKey = "ForceShownObjects";

    bool IsGroceryAvalibleInThisLevel() const { return isGroceryAvalibleInThisLevel; }
    // Anything for the rewarded slot's chain; when not, the all-bought announcement runs.
    bool IsOfferAvailable();

    // The three slots with their fall-backs; `taken` are ids other slots already show.
    std::optional<GroceryProduct>
    ForceGetRewardedItemByCurrentLevel(const std::vector<std::string>& taken = {});
    std::optional<GroceryProduct>
    ForceGetExpensiveItemByCurrentLevel(const std::vector<std::string>& taken = {});
    std::optional<GroceryProduct> ForceGetCheapItemByCurrentLevel(const std::vector<std::string>& taken = {});
    std::optional<GroceryProduct> GetRewardedItemByCurrentLevel(const std::vector<std::string>& taken = {});
    std::optional<GroceryProduct> GetExpensiveItemByCurrentLevel(const std::vector<std::string>& taken = {});
    std::optional<GroceryProduct> GetCheapItemByCurrentLevel(const std::vector<std::string>& taken = {});
    std::optional<GroceryProduct>
    GetItemByCurrentLevelFromGroceryIdList(const std::vector<std::string>& ids,
                                           const std::vector<std::string>& taken = {});

    std::vector<std::string> GetListItemIDsByStatus(const std::vector<std::string>& ids,
                                                    GroceryShopStatus status);
    void ResetShownList(const std::vector<std::string>& ids);
    GroceryShopStatus GetShopStatus(const std::string& id);
    void SetShopStatus(const std::string& id, GroceryShopStatus status);

    // A copy; the writers store the changed record.
    ForceShownObjects GetForceShownObjects();
    void AddForceShownObject(const std::string& id);
    void RemoveForceShownObject(const std::string& id);
    void ClearForceShownObject();
    // Drops, with a warning, forced ids no setup has a product for any more.
    void DropUnknownForceShownObjects();

    // Rewarded, expensive, cheap ids of the current setup's list (or the seasonal list).
    std::vector<std::string> GetAllGroceryItems();
    GroceryItems GetProperItemsListBySetupType(bool isCalledFromLevelEnd, bool halloween);
    std::vector<GroceryProduct> GetProperAllObjectDatas();

    void CheckAllItemsOffered();
    void CheckAllItemsUnlocked();

    bool isGroceryAvalibleInThisLevel = false;

protected:
    void Initialize() override;
    void DeInitialize() override;

private:
    void OnLevelLoaded(const LevelLoadedEvent& e);
    GroceryItems ListOf(SetupType setup, bool halloween);
    // The next level's list, each id checked against its products.
    GroceryItems NextList();
    void StoreForced(const ForceShownObjects& record);
    // Once-only flag of the next setup, by its category's event text of that kind.
    bool RaiseFlagOnce(CategoryEventType kind);

    EventTokens handlers_;
};

// Answers the game's IGroceryShop from the system and the two windows.
void ProvideGroceryShop();

} // namespace game
