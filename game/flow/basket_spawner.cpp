/*
 * Fills a level's basket strip: for each basket entry it instantiates a template, picks the
 * grocery object shown on it and sets up key, label, box and kind views. Objects come from the
 * shop's force-shown list first, then from the level's authored name or a random draw of the same
 * size. Spawn ends by moving forced baskets to the middle of the list, choosing a timed basket and
 * sending the list in an event. Used types, forced baskets and the retry count persist until
 * Despawn, so Despawn belongs between two Spawn calls.
 */
#include "game/flow/basket_spawner.h"

#include <algorithm>

#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_events.h"
#include "game/boxes/basket_kinds.h"
#include "game/boxes/basket_manager.h"
#include "game/boxes/boxed_basket.h"
#include "game/economy/grocery_shop_seam.h"
#include "game/flow/template_builders.h"
#include "game/framework/constants.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_wide.h"
#include "game/framework/tovan.h"
#include "game/levels/level_system.h"
#include "game/levels/seasonal_mode.h"
#include "game/meta/ranking_seam.h"
#include "game/meta/timed_content_seam.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"

namespace game {

namespace {

// Compares axis by axis with y as length and z as height, so a grid of (2, 3, 1) fits width 2,
// length 3, height 1. A rotated match such as 3 by 2 by 1 is refused.
bool SameSize(const ObjectTypeTemplate& o, const Vec3Int& size) {
    return o.objectData.Width == size.x && o.objectData.Length == size.y && o.objectData.Height == size.z;
}

// Erases at most one entry and keeps the order of the rest; an id that isn't in the pool changes
// nothing.
void RemoveFirstWithId(std::vector<const ObjectTypeTemplate*>& pool, const std::string& id) {
    auto it = std::find_if(pool.begin(), pool.end(),
                           [&](const ObjectTypeTemplate* o) { return o->groceryShopID == id; });
    if (it != pool.end()) pool.erase(it);
}

bool Contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

} // namespace

void BasketSpawnController::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &BasketSpawnController::OnGameWon);
}
void BasketSpawnController::OnDisable() {
    handlers_.Clear();
}

// Takes the products this level managed to show off the shop's force-shown list. A level that
// isn't won leaves them there, so they are tried again. The list of ids outlives Despawn and is
// emptied only by the next Spawn, so a win reported after the baskets are gone still counts.
void BasketSpawnController::OnGameWon(const GameWonEvent&) {
    IGroceryShop& shop = Seams::Get<IGroceryShop>();
    for (const std::string& id : forceShownItemsList)
        shop.RemoveForceShownObject(id);
}

// Searches the scene only while the cached handle is empty. The result can be null, and Spawn then
// hands its baskets a null parent.
BasketManager* BasketSpawnController::Strip() {
    if (!_basketManager) _basketManager = gameObject()->engine().FindObjectOfType<BasketManager>();
    return _basketManager.get();
}

void BasketSpawnController::Spawn(const LevelData& data) {
    // Must be empty before the loop below, because TryGetForcedBasket refuses ids that are already
    // in it.
    forceShownItemsList.clear();
    // The rank's point per object follows the level's object count.
    Seams::Get<IRankingManager>().OnLevelLoaded(data);
    eng::Engine& engine = gameObject()->engine();
    SceneTemplates* lib = Templates();
    if (data.gameLevelType == GameLevelType::CHALLENGE)
        BasketManager::InvokeSetPropertiesForWeightChallenge();
    else
        BasketManager::InvokeResetBasketPrefab();
    BasketManager* strip = Strip();
    eng::Transform* parent = strip ? strip->transform() : nullptr;
    const eng::Quat rotation = eng::Quat::Euler(
        data.gameLevelType == GameLevelType::CHALLENGE ? eng::Vec3(0, 0, -15) : eng::Vec3(0, 0, 30));

    // This drops the handles without destroying any basket; removing the old objects is Despawn's
    // work.
    spawnedBasketControllers.clear();
    // The index given to a basket is that of its level entry. If entry 1 of three has no template,
    // the other two keep 0 and 2 while the spawned list holds just two baskets.
    for (size_t i = 0; i < data.BasketObjects.size(); ++i) {
        const BasketData& entry = data.BasketObjects[i];
        const eng::GameObject* prefab = lib ? lib->Basket(entry.BasketPrefab) : nullptr;
        if (!prefab) {
            eng::Log::ErrorF("Level {0} basket {1}: no basket template '{2}'; the basket is left out",
                             data.id, i, entry.BasketPrefab);
            continue;
        }
        eng::GameObject* go = engine.Instantiate(prefab);
        eng::Transform* key = go->transform()->Find("Key");
        // Touches go to the strip's collider, never to a basket's own.
        if (auto* own = go->GetComponent<eng::Collider>()) own->SetEnabled(false);
        BasketController* basket = go->GetComponent<BasketController>();
        if (!basket) basket = go->AddComponent<BasketController>();
        if (!basket->keyObject && key) basket->keyObject = key->gameObject();
        if (eng::Transform* label = go->transform()->Find("Label"); label && !basket->Label)
            basket->Label = label->gameObject();
        // Picked before InitializeOnSpawn, which needs the result. The basket is passed along so
        // that a forced pick can remember which basket carries it.
        const ObjectTypeTemplate* object = FindBasketObject(data, entry, basket);
        const eng::GameObject* objectPrefab = object && lib ? lib->Object(object->name) : nullptr;
        // The basket stays in the level even so, initialised with a null object and a null prefab,
        // which is why later steps test the object first.
        if (!object)
            eng::Log::ErrorF("Level {0} basket {1}: unknown object type '{2}'", data.id, i,
                             entry.BasketObject);
        basket->InitializeOnSpawn(rotation, parent, int(i), entry.CorrespondingObjectLevelCount, object,
                                  objectPrefab, data);
        basket->SetRewarded(entry.IsRewarded);
        basket->SetKey(entry.hasKey);
        spawnedBasketControllers.emplace_back(basket);
        if (eng::GameObject* label = basket->Label.get(); label && object) {
            const auto& colours = Constants::ItemGroupColors();
            if (auto c = colours.find(object->itemGroup); c != colours.end())
                if (auto* r = label->GetComponentInChildren<eng::Renderer>(true))
                    r->material()->SetColor(c->second);
        }
        if (object && object->itemGroup == ItemGroup::Glasses) basket->OpenLabel();
        // Falls back to the basket's own transform when the template has no pointer target.
        if (entry.hasKey)
            EventManager::Send(OnBasketHasFindTheKey::Create(
                basket->PointerTargetPoint ? basket->PointerTargetPoint.get() : basket->transform()));
        // Set ahead of InitializeKindViews, so the flag is in place when the boxed view is
        // initialised.
        if (entry.isBoxed) basket->BasketObjectData.isBoxed = true;
        InitializeKindViews(*basket, entry.IsRewarded);
    }
    // Has to come before the event's list is built below, since that list copies this order.
    if (!forcedBaskets.empty()) SetToMiddle(spawnedBasketControllers, forcedBaskets);

    ChooseTimedBasket(data);
    std::vector<BasketController*> list;
    for (auto& h : spawnedBasketControllers)
        if (BasketController* b = h.get()) list.push_back(b);
    EventManager::Send(BasketsSpawnedEvent::Create(std::move(list)));
}

// Baskets carry only some of these views, so each is optional, and inactive children are searched
// too. The timed badge starts closed; ChooseTimedBasket runs after the whole loop, so this can't
// undo its choice.
void BasketSpawnController::InitializeKindViews(BasketController& basket, bool rewarded) {
    eng::GameObject* go = basket.gameObject();
    if (auto* frozen = go->GetComponentInChildren<FrozenBasketController>(true))
        frozen->InitializeOnSpawn(&basket, basket.BasketType);
    if (auto* boxed = go->GetComponentInChildren<BoxedBasketController>(true)) boxed->Initialize(&basket);
    if (auto* lock = go->GetComponentInChildren<RewardedBasketRenderController>(true))
        lock->Initialize(rewarded);
    if (auto* badge = go->GetComponentInChildren<TimedBasketRenderController>(true)) badge->Close(false);
}

const ObjectTypeTemplate*
BasketSpawnController::TryGetForcedBasket(const std::vector<const ObjectTypeTemplate*>& pool,
                                          const BasketData& entry, BasketController* basket) {
    IGroceryShop& shop = Seams::Get<IGroceryShop>();
    // The shop's order decides: the first id that is in the pool, has the entry's size and hasn't
    // been placed in this level wins. An id that doesn't fit this entry is left for a later
    // basket.
    for (const std::string& id : shop.GetForceShownObjects()) {
        auto it = std::find_if(pool.begin(), pool.end(),
                               [&](const ObjectTypeTemplate* o) { return o->groceryShopID == id; });
        // Another setup's product waits for a level of its own setup.
        if (it == pool.end()) continue;
        if (!SameSize(**it, entry.GridSize) || Contains(forceShownItemsList, id)) continue;
        forceShownItemsList.push_back(id);
        const bool known =
            std::any_of(forcedBaskets.begin(), forcedBaskets.end(),
                        [&](const eng::Handle<BasketController>& h) { return h.get() == basket; });
        if (!known) {
            forcedBaskets.emplace_back(basket);
            // Recording the type keeps the random draw from showing the same object on another
            // basket.
            spawnedObjectTypes.push_back((*it)->name);
        }
        return *it;
    }
    return nullptr;
}

// A rewarded entry keeps its authored object. Otherwise a forced product comes first, outside
// bonus levels, then the authored object or a random one. The result is null without templates,
// and can be null when the authored name is unknown.
const ObjectTypeTemplate* BasketSpawnController::FindBasketObject(const LevelData& level,
                                                                  const BasketData& entry,
                                                                  BasketController* basket) {
    SceneTemplates* lib = Templates();
    if (!lib) return nullptr;
    const LevelTemplates& records = lib->records();
    const ObjectTypeTemplate* authored = records.FindObject(entry.BasketObject);
    if (entry.IsRewarded) return authored;
    const bool bonus = dynamic_cast<const BonusLevelData*>(&level) != nullptr;
    LevelSystem* levels = Tovan::FindRegistered<LevelSystem>();
    for (;;) {
        // Fetched again on every pass, because the filters below erase from it.
        std::vector<const ObjectTypeTemplate*> pool = records.ObjectsOfSetup(level.GetSetupType());
        if (!bonus) {
            if (const ObjectTypeTemplate* forced = TryGetForcedBasket(pool, entry, basket)) return forced;
            for (const std::string& id : Seams::Get<IGroceryShop>().NotBoughtItems())
                RemoveFirstWithId(pool, id);
            // Ids are gathered first and erased afterwards, since erasing from the pool while
            // looping over it would invalidate the iterators.
            std::vector<std::string> excluded;
            for (const ObjectTypeTemplate* o : pool)
                if (o->isHalloween || o->itemGroup == ItemGroup::Frozen || o->isBroken)
                    excluded.push_back(o->groceryShopID);
            for (const std::string& id : excluded)
                RemoveFirstWithId(pool, id);
        }
        if (level.GetSetupType() == SetupType::MakeUp) return authored;
        // With current level 12 and highest 12 the authored object stays; with current 5 and
        // highest 12 the draw below runs. Bonus levels skip this test and go on to the draw.
        if (!bonus && (!levels || levels->currentLevelNumber == levels->highestLevelNumber)) return authored;
        std::vector<const ObjectTypeTemplate*> candidates;
        for (const ObjectTypeTemplate* o : pool)
            if (SameSize(*o, entry.GridSize) && !Contains(spawnedObjectTypes, o->name))
                candidates.push_back(o);
        if (!candidates.empty()) {
            const ObjectTypeTemplate* chosen = candidates[size_t(random.Range(0, int(candidates.size())))];
            spawnedObjectTypes.push_back(chosen->name);
            return chosen;
        }
        // Every fitting type is used up, so repeats become allowed. With two fitting types and
        // three baskets, the third finds no candidate, clears the list and draws again.
        spawnedObjectTypes.clear();
        // Ends the loop when no object has the entry's size at all. The count is shared by all
        // baskets until Despawn, so once the cap is reached, a later basket without candidates
        // gets its authored object after one pass.
        if (++loopCount >= kMaxLoops) return authored;
    }
}

// Swaps forced baskets into consecutive slots starting at n / 2 - 1. With six baskets and two
// forced the slots are 2 and 3; if the forced ones sit at 0 and 3, the one at 3 stays and 0 swaps
// with 2. Only the list order changes, not the index each basket got in InitializeOnSpawn.
void BasketSpawnController::SetToMiddle(std::vector<eng::Handle<BasketController>>& baskets,
                                        const std::vector<eng::Handle<BasketController>>& forced) {
    const int n = int(baskets.size());
    const int f = int(forced.size());
    std::vector<int> freeSlots;
    for (int k = 0; k < f; ++k)
        freeSlots.push_back(n / 2 - 1 + k);
    std::vector<int> misplaced;
    for (const auto& h : forced) {
        auto it = std::find_if(baskets.begin(), baskets.end(),
                               [&](const eng::Handle<BasketController>& b) { return b.get() == h.get(); });
        if (it == baskets.end()) continue;
        const int index = int(it - baskets.begin());
        auto slot = std::find(freeSlots.begin(), freeSlots.end(), index);
        if (slot != freeSlots.end())
            freeSlots.erase(slot);
        else
            misplaced.push_back(index);
    }
    if (misplaced.empty() || misplaced.size() > freeSlots.size()) return;
    for (size_t k = 0; k < misplaced.size(); ++k) {
        const int slot = freeSlots[k];
        // A single basket gives slot 1 / 2 - 1 = -1, so it stays where it is.
        if (slot < 0 || slot >= n) continue;
        std::swap(baskets[size_t(misplaced[k])], baskets[size_t(slot)]);
    }
}

// Marks at most one basket, drawn evenly from those that are neither rewarded nor frozen. Nothing
// is marked in Halloween, in laundry levels or when timed content has none available.
void BasketSpawnController::ChooseTimedBasket(const LevelData& data) {
    if (Features::IsInHalloween() || data.GetSetupType() == SetupType::Laundry) return;
    if (!Seams::Get<ITimedContent>().timedBasketAvailable()) return;
    std::vector<BasketController*> candidates;
    for (auto& h : spawnedBasketControllers)
        if (BasketController* b = h.get();
            b && !b->IsRewardedVideoBasket && b->BasketType != BasketType::Frozen)
            candidates.push_back(b);
    if (candidates.empty()) return;
    candidates[size_t(random.Range(0, int(candidates.size())))]->SetAsTimedBasket();
}

void BasketSpawnController::Despawn() {
    eng::Engine& engine = gameObject()->engine();
    for (auto& h : spawnedBasketControllers)
        if (BasketController* b = h.get()) {
            // Runs while the basket still exists, as the next call destroys it at once. Handles
            // whose basket is already gone are skipped.
            b->DeInitializeOnDespawn();
            engine.DestroyImmediate(b->gameObject());
        }
    spawnedBasketControllers.clear();
    spawnedObjectTypes.clear();
    forcedBaskets.clear();
    loopCount = 0;
    // Sent last, so listeners find the baskets destroyed and the spawner's lists cleared.
    EventManager::Send(BasketsDespawnedEvent::Create());
}

BasketStrip AddBasketStrip(eng::GameObject& host, std::shared_ptr<SceneTemplates> templates) {
    eng::Engine& engine = host.engine();
    BasketStrip out;
    eng::GameObject* strip = engine.CreateGameObject("BasketManager", host.transform());
    strip->AddComponent<eng::BoxCollider>();
    out.strip = strip->AddComponent<BasketManager>();
    out.strip->ResetBasketManagerPrefab();
    out.mover = engine.CreateGameObject("BasketMovementManager", host.transform())
                    ->AddComponent<BasketMovementManager>();
    out.pool =
        engine.CreateGameObject("BasketPoolManager", host.transform())->AddComponent<BasketPoolManager>();
    // The level spawners may have made the scene's one basket spawner already.
    out.spawner = host.GetComponentInChildren<BasketSpawnController>(true);
    if (!out.spawner)
        out.spawner = engine.CreateGameObject("BasketSpawnController", host.transform())
                          ->AddComponent<BasketSpawnController>();
    // A spawner that already has templates keeps them, and the ones passed in are then not used.
    if (!out.spawner->templates) out.spawner->templates = std::move(templates);
    return out;
}

} // namespace game
