/*
 * Assembles the placement side of a scene under one host object and hands back plain pointers to
 * its components, so a caller can reach them without searching the scene.
 */
#include "game/placement/placement_scene.h"

#include <string>

#include "game/placement/input_manager.h"
#include "game/placement/object_data_manager.h"
#include "game/placement/object_spawn_manager.h"
#include "game/placement/placed_object_pool.h"
#include "platform/core/engine.h"
#include "platform/render/material.h"

namespace game {

namespace {
template <class T> T* AddChild(eng::GameObject& host) {
    eng::GameObject* go = host.engine().CreateGameObject(eng::ShortTypeName<T>(), host.transform());
    return go->AddComponent<T>();
}
} // namespace

PlacementScene AddPlacement(eng::GameObject& host) {
    PlacementScene s;
    // The counts and the pool listen before the placement sends its first event.
    s.counts = AddChild<ObjectDataManager>(host);
    s.pool = AddChild<ObjectPoolManager>(host);
    // The undo counter sits on the pool's own object rather than on a new child, so the two share
    // one lifetime.
    s.undo = s.pool->gameObject()->AddComponent<ObjectUndoCountController>();
    s.spawner = AddChild<ObjectSpawnManager>(host);
    s.spawner->wrongMat = eng::MakeMaterial("Wrong fit", {1.0f, 0.25f, 0.25f, 0.55f});
    s.input = AddChild<InputManager>(host);
    return s;
}

} // namespace game
