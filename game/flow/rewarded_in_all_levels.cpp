/*
 * Turns one box of a freshly loaded level into a rewarded box and drops the basket that goes with
 * it. Start registers for the load event, whose handler runs CheckIsRewarded; that reduces boxes
 * and baskets to cell counts, lets ChooseRewardedBox pair them, and writes the result into the
 * level data itself.
 */
#include "game/flow/rewarded_in_all_levels.h"

#include <algorithm>

#include "game/config/config_vars.h"
#include "game/flow/template_builders.h"
#include "game/framework/tovan.h"
#include "game/levels/level_data.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/level_templates.h"
#include "game/meta/booster_rules.h"

namespace game {

void RewardedInAllLevels::Start() {
    handlers_ += EventManager::RegisterHandler<LevelDataLoadedEvent>(
        this, [this](const LevelDataLoadedEvent&) { CheckIsRewarded(); });
}

void RewardedInAllLevels::OnDestroy() {
    handlers_.Clear();
}

void RewardedInAllLevels::CheckIsRewarded() {
    ConfigVars& vars = ConfigVars::Instance();
    if (!vars.isAllRewarded()) return;
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    // The start level is compared with highestLevelNumber, not with the level being loaded; an
    // equal number passes.
    if (!levels || levels->highestLevelNumber < vars.RewardedForAllBoxesStartLevel()) return;
    std::shared_ptr<LevelData> level = levels->GetCurrentBaseLevelData();
    std::shared_ptr<SceneTemplates> lib = SceneTemplates::Current();
    if (!level || !lib) return;
    const LevelTemplates& records = lib->records();
    std::vector<int> boxCells, basketCells;
    bool anyRewarded = false;
    for (const BoxData& box : level->BoxDatas) {
        const BoxTemplate* t = box.Prefab.empty() ? nullptr : records.FindBox(box.Prefab);
        // An unknown box counts 0 cells instead of being skipped, so positions here stay the same
        // as in BoxDatas.
        boxCells.push_back(t ? t->Volume() : 0);
        anyRewarded = anyRewarded || box.lockState == LockState::RwLock;
    }
    for (const BasketData& basket : level->BasketObjects) {
        const ObjectTypeTemplate* object = records.FindObject(basket.BasketObject);
        // Total cells of the basket's objects: 4 objects of 6 cells each make 24.
        basketCells.push_back(object ? basket.CorrespondingObjectLevelCount * object->objectData.gridCount()
                                     : 0);
    }
    const std::optional<RewardedBoxChoice> choice = ChooseRewardedBox(boxCells, basketCells, anyRewarded);
    if (!choice) return;
    // Both indices refer to the lists as they were counted above, so nothing may be added or
    // removed before this point.
    level->BoxDatas[size_t(choice->box)].lockState = LockState::RwLock;
    level->BasketObjects.erase(level->BasketObjects.begin() + choice->basket);
}

} // namespace game
