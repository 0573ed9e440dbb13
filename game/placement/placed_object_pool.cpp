/*
 * Spawns and despawns pooled objects in answer to events, and counts how many objects one
 * take-back session removes. A spawn event takes an instance from the pool, dresses it with the
 * event's id, mesh, transform and cell lists, then reports it to the box grid. A despawn event
 * runs the other way: the grid hears first, then the instance returns to the pool. The undo
 * counter listens to the same despawn events but counts them only between a toggle on and a toggle
 * off.
 */
#include "game/placement/placed_object_pool.h"

#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_events.h"
#include "game/framework/event_manager.h"
#include "game/levels/level_events.h"
#include "game/placement/placement_events.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"

namespace game {

void ObjectPoolManager::Initialize() {
    BaseInGamePoolController::Initialize();
    handlers_ += EventManager::RegisterHandler(this, &ObjectPoolManager::OnSpawnObjectPoolable);
    handlers_ += EventManager::RegisterHandler(this, &ObjectPoolManager::OnDespawnObjectPoolable);
}

void ObjectPoolManager::DeInitialize() {
    handlers_.Clear();
    BaseInGamePoolController::DeInitialize();
}

ObjectGridDataContainer* ObjectPoolManager::SpawnObjectPool(const ObjectGridDataContainer* prefab) {
    return prefab ? Spawn(prefab, eng::Vec3::Zero(), eng::Quat::Identity()) : nullptr;
}

ObjectGridDataContainer* ObjectPoolManager::SpawnObjectPoolData(const SpawnObjectPoolableEvent& e) {
    objectTemplate = e.ObjectGridDataContainer;
    ObjectGridDataContainer* instance = SpawnObjectPool(e.ObjectGridDataContainer);
    // Without a prefab there is no instance, so the grid is not notified.
    if (!instance) return nullptr;
    instance->ObjectID = e.ObjectID;
    if (e.ObjectMesh)
        if (auto* filter = instance->GetComponentInChildren<eng::MeshFilter>(true))
            filter->SetSharedMesh(e.ObjectMesh);

    eng::Transform* t = instance->transform();
    const eng::Vec3 scale = e.TransformData.scale;
    t->SetLocalScale(scale / kPopStartDivisor);
    // Ends a tween still running under this instance's id, which would otherwise fight the new pop
    // over the scale.
    eng::tween::Kill(instance);
    eng::Sequence pop = eng::tween::NewSequence();
    pop.SetId(instance);
    pop.Append(eng::tween::Scale(t, scale * kPopOvershoot, kPopLegSeconds));
    pop.Append(eng::tween::Scale(t, scale, kPopLegSeconds));

    // With false the local values are kept rather than the world pose; rotation and position are
    // then set relative to the new parent.
    t->SetParent(e.ParentTransform, false);
    t->SetLocalRotation(eng::Quat::Identity());
    t->SetLocalPosition(e.TransformData.position);

    // A missing list becomes an empty one, so no cells from an earlier use remain. Filled before
    // the grid is called, so it can read them.
    instance->widthCoordinates = e.XIndexList.value_or(std::vector<int>{});
    instance->lengthCoordinates = e.YIndexList.value_or(std::vector<int>{});
    instance->heightCoordinates = e.ZIndexList.value_or(std::vector<int>{});
    if (e.BaseBoxGrid) e.BaseBoxGrid->OnSpawnObject(instance);
    return instance;
}

void ObjectPoolManager::OnSpawnObjectPoolable(const SpawnObjectPoolableEvent& e) {
    SpawnObjectPoolData(e);
}

void ObjectPoolManager::OnDespawnObjectPoolable(const DespawnObjectPoolableEvent& e) {
    ObjectGridDataContainer* instance = e.ObjectGridDataContainer;
    if (!instance) return;
    if (e.BaseBoxGrid) e.BaseBoxGrid->OnDespawnObject(instance);
    Despawn(instance);
}

// ---------------------------------------------------------------- undo count

void ObjectUndoCountController::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &ObjectUndoCountController::OnToggleSpawn);
    handlers_ += EventManager::RegisterHandler(this, &ObjectUndoCountController::OnDespawn);
    handlers_ += EventManager::RegisterHandler(this, &ObjectUndoCountController::OnLevelLoaded);
}

void ObjectUndoCountController::OnDisable() {
    handlers_.Clear();
}

void ObjectUndoCountController::OnToggleSpawn(const ToggleSpawnEvent& e) {
    if (e.IsDespawnAvalible) {
        isCurrentlyDespawning = true;
        undoCount = 0;
        return;
    }
    isCurrentlyDespawning = false;
    // Toggle on, three despawns, toggle off sends 3.
    EventManager::Send(UndoDoneEvent::Create(undoCount));
}

void ObjectUndoCountController::OnDespawn(const DespawnObjectPoolableEvent&) {
    if (isCurrentlyDespawning) ++undoCount;
}

void ObjectUndoCountController::OnLevelLoaded(const LevelLoadedEvent&) {
    undoCount = 0;
}

} // namespace game
