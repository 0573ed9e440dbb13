/*
 * Sets up the level-building objects under one host and answers the boxes' look-ups of the
 * platform and of object templates. AddLevelSpawners first makes the templates the shared set and
 * provides a LevelSceneSeam over them, then adds the spawners, and last finds or makes the box
 * movement and unlock effects. The LevelSpawners it returns holds plain pointers, and the scene
 * objects own what they point to.
 */
#include "game/flow/level_spawn_scene.h"

#include <string>

#include "game/boxes/box_lock_visuals.h"
#include "game/boxes/box_movement_manager.h"
#include "game/flow/basket_spawner.h"
#include "game/flow/level_spawn.h"
#include "game/flow/level_spawn_boxes.h"
#include "game/flow/template_builders.h"
#include "game/framework/game_wide.h"
#include "game/placement/object_data.h"
#include "platform/core/engine.h"

namespace game {

namespace {
// Each spawner sits on its own child, named after its type, and shares ownership of the templates.
template <class T> T* AddSpawner(eng::GameObject& host, const std::shared_ptr<SceneTemplates>& templates) {
    eng::GameObject* go = host.engine().CreateGameObject(eng::ShortTypeName<T>(), host.transform());
    T* spawner = go->AddComponent<T>();
    spawner->templates = templates;
    return spawner;
}
} // namespace

// Null both when there is no platform spawner and when its platform is not there.
eng::GameObject* LevelSceneSeam::SpawnedPlatform() const {
    const PlatformSpawnController* spawner = PlatformSpawnController::instance.get();
    return spawner ? spawner->spawnedPlatform.get() : nullptr;
}

ObjectGridDataContainer* LevelSceneSeam::FindObjectTemplate(const std::string& name) const {
    // A seam given its own set stays with it: once that set is gone the answer is null, not a
    // template from the shared set.
    if (own_) {
        std::shared_ptr<SceneTemplates> lib = templates_.lock();
        const eng::GameObject* object = lib ? lib->Object(name) : nullptr;
        return object ? object->GetComponent<ObjectGridDataContainer>() : nullptr;
    }
    std::shared_ptr<SceneTemplates> templates = SceneTemplates::Current();
    const eng::GameObject* object = templates ? templates->Object(name) : nullptr;
    return object ? object->GetComponentInChildren<ObjectGridDataContainer>(true) : nullptr;
}

LevelSpawners AddLevelSpawners(eng::GameObject& host, std::shared_ptr<SceneTemplates> templates) {
    SceneTemplates::SetCurrent(templates);
    Seams::Provide<ILevelScene>(std::make_unique<LevelSceneSeam>(templates));
    LevelSpawners s;
    s.platform = AddSpawner<PlatformSpawnController>(host, templates);
    s.floors = AddSpawner<FridgeFloorsSpawnController>(host, templates);
    s.boxes = AddSpawner<BoxSpawnController>(host, templates);
    // One basket spawner per scene, whether the strip or this call makes it first.
    s.baskets = host.GetComponentInChildren<BasketSpawnController>(true);
    // A basket spawner that was already there keeps the templates it has.
    if (!s.baskets) s.baskets = AddSpawner<BasketSpawnController>(host, templates);
    s.camera = AddSpawner<CameraSpawnController>(host, templates);

    eng::Engine& engine = host.engine();
    // Searched for in the whole engine, not only under the host, so one made elsewhere is used
    // again.
    s.movement = engine.FindObjectOfType<BoxMovementManager>();
    if (!s.movement)
        s.movement = engine.CreateGameObject("BoxMovementManager", host.transform())
                         ->AddComponent<BoxMovementManager>();
    s.unlockEffects = engine.FindObjectOfType<RewardedBoxFXPoolController>();
    if (!s.unlockEffects) {
        s.unlockEffects = engine.CreateGameObject("RewardedBoxFXPoolController", host.transform())
                              ->AddComponent<RewardedBoxFXPoolController>();
        // Only a controller made here gets the effect template; one found in the scene keeps its
        // own. The cast is needed because templates are handed out as const.
        if (const eng::GameObject* fx = templates ? templates->UnlockEffect() : nullptr)
            s.unlockEffects->effectPrefab =
                const_cast<RewardedBoxParticleController*>(fx->GetComponent<RewardedBoxParticleController>());
    }
    return s;
}

} // namespace game
