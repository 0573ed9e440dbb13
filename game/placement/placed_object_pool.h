#pragma once
// Placed objects come from a pool: an accepted placement takes a copy of the picked
// template, pops it into the box and has the box grid record it; a take-back has the
// grid forget it and parks the copy again. The undo counter counts take-backs made in
// one use of the take-back mode.

#include "game/framework/event_manager.h"
#include "game/framework/pool_controllers.h"
#include "game/placement/object_data.h"
#include "platform/core/handle.h"

namespace game {

struct SpawnObjectPoolableEvent;
struct DespawnObjectPoolableEvent;
struct ToggleSpawnEvent;
struct LevelLoadedEvent;

class ObjectPoolManager : public BaseInGamePoolController<ObjectGridDataContainer> {
public:
    ENG_CLONEABLE(ObjectPoolManager)

    // The pop-in: from a third of the scale, over 1.2 x, to the scale, each leg this long.
    static constexpr float kPopStartDivisor = 3;
    static constexpr float kPopOvershoot = 1.2f;
    static constexpr float kPopLegSeconds = 0.1f;

    void Initialize() override;
    void DeInitialize() override;

    // Places a pooled copy of the event's template under the event's parent and has the
    // event's grid record it; null when the event carries no template.
    ObjectGridDataContainer* SpawnObjectPoolData(const SpawnObjectPoolableEvent& e);
    // A pooled copy at the origin and nothing else (the boxed basket's display object).
    ObjectGridDataContainer* SpawnObjectPool(const ObjectGridDataContainer* prefab);
    void DespawnObjectPool(ObjectGridDataContainer* instance) { Despawn(instance); }

    void OnSpawnObjectPoolable(const SpawnObjectPoolableEvent& e);
    void OnDespawnObjectPoolable(const DespawnObjectPoolableEvent& e);

    // The template of the last spawn.
    eng::Handle<ObjectGridDataContainer> objectTemplate;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

class ObjectUndoCountController : public eng::Component {
public:
    ENG_CLONEABLE(ObjectUndoCountController)

    int undoCount = 0;
    bool isCurrentlyDespawning = false;

    void OnToggleSpawn(const ToggleSpawnEvent& e);
    void OnDespawn(const DespawnObjectPoolableEvent& e);
    void OnLevelLoaded(const LevelLoadedEvent& e);

protected:
    void OnEnable() override;
    void OnDisable() override;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
