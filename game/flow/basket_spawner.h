#pragma once
// The basket spawner: one basket per BasketData entry of the level, in strip order.
// A level played for the first time offers its authored objects; a replayed level
// (and a bonus level) draws a random object of the same cell size from the room's
// object pool, without repeats until that size's supply is used up. Grocery items
// the shop asks to show come first (never on bonus levels; a rewarded basket always
// keeps its authored object), and their baskets move to the strip's middle.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/level_spawn.h"
#include "game/framework/event_manager.h"
#include "platform/core/handle.h"
#include "platform/core/random.h"

namespace game {

class BasketController;
class BasketManager;
class BasketMovementManager;
class BasketPoolManager;
struct ObjectTypeTemplate;
struct GameWonEvent;

class BasketSpawnController : public LevelDataSpawnController {
public:
    ENG_CLONEABLE(BasketSpawnController)
    BasketSpawnController() { spawnOrder = SpawnOrder::Baskets; }
    BasketSpawnController(const BasketSpawnController& o) : LevelDataSpawnController(o) {}

    // A level gives up on fresh random objects after this many refill passes.
    static constexpr int kMaxLoops = 10;

    void Spawn(const LevelData& data) override;
    void Despawn() override;

    // The object a basket offers; null only when the authored object is unknown too.
    const ObjectTypeTemplate* FindBasketObject(const LevelData& level, const BasketData& entry,
                                               BasketController* basket);
    // Swaps the forced baskets into the middle slots, from n / 2 - 1 on.
    static void SetToMiddle(std::vector<eng::Handle<BasketController>>& baskets,
                            const std::vector<eng::Handle<BasketController>>& forced);

    const std::vector<eng::Handle<BasketController>>& SpawnedBaskets() const {
        return spawnedBasketControllers;
    }
    const std::vector<std::string>& ForceShownItems() const { return forceShownItemsList; }

    int loopCount = 0;
    std::vector<std::string> spawnedObjectTypes;
    eng::Random random;

    void OnGameWon(const GameWonEvent& e);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    const ObjectTypeTemplate* TryGetForcedBasket(const std::vector<const ObjectTypeTemplate*>& pool,
                                                 const BasketData& entry, BasketController* basket);
    void ChooseTimedBasket(const LevelData& data);
    // The views of the basket kinds a basket template carries: frost, cardboard, lock, badge.
    static void InitializeKindViews(BasketController& basket, bool rewarded);
    BasketManager* Strip();

    std::vector<eng::Handle<BasketController>> forcedBaskets;
    std::vector<eng::Handle<BasketController>> spawnedBasketControllers;
    std::vector<std::string> forceShownItemsList;
    eng::Handle<BasketManager> _basketManager;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

// The scene's basket side: the strip (touch collider, BasketManager, strip mover),
// the copies' pool and the spawner, each on a child of `host`.
struct BasketStrip {
    BasketManager* strip = nullptr;
    BasketMovementManager* mover = nullptr;
    BasketPoolManager* pool = nullptr;
    BasketSpawnController* spawner = nullptr;
};
BasketStrip AddBasketStrip(eng::GameObject& host, std::shared_ptr<SceneTemplates> templates);

} // namespace game
