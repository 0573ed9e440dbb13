#include "game/flow/level_spawn_scene.h"

#include <string>

#include "game/boxes/box_hooks.h"
#include "game/boxes/box_lock_visuals.h"
#include "game/boxes/box_movement_manager.h"
#include "game/flow/basket_spawner.h"
#include "game/flow/level_spawn.h"
#include "game/flow/level_spawn_boxes.h"
#include "game/flow/template_builders.h"
#include "game/placement/object_data.h"
#include "platform/core/engine.h"

namespace game {

namespace {
template <class T> T* AddSpawner(eng::GameObject& host, const std::shared_ptr<SceneTemplates>& templates) {
    eng::GameObject* go = host.engine().CreateGameObject(eng::ShortTypeName<T>(), host.transform());
    T* spawner = go->AddComponent<T>();
    spawner->templates = templates;
    return spawner;
}
} // namespace

LevelSpawners AddLevelSpawners(eng::GameObject& host, std::shared_ptr<SceneTemplates> templates) {
    SceneTemplates::SetCurrent(templates);
    // Weak: the hook must not keep the templates (and their engine) alive.
    std::weak_ptr<SceneTemplates> weak = templates;
    BoxHooks::findObjectTemplate = [weak](const std::string& name) -> ObjectGridDataContainer* {
        std::shared_ptr<SceneTemplates> lib = weak.lock();
        const eng::GameObject* object = lib ? lib->Object(name) : nullptr;
        return object ? object->GetComponent<ObjectGridDataContainer>() : nullptr;
    };
    LevelSpawners s;
    s.platform = AddSpawner<PlatformSpawnController>(host, templates);
    s.floors = AddSpawner<FridgeFloorsSpawnController>(host, templates);
    s.boxes = AddSpawner<BoxSpawnController>(host, templates);
    // One basket spawner per scene, whether the strip or this call makes it first.
    s.baskets = host.GetComponentInChildren<BasketSpawnController>(true);
    if (!s.baskets) s.baskets = AddSpawner<BasketSpawnController>(host, templates);
    s.camera = AddSpawner<CameraSpawnController>(host, templates);

    eng::Engine& engine = host.engine();
    s.movement = engine.FindObjectOfType<BoxMovementManager>();
    if (!s.movement)
        s.movement = engine.CreateGameObject("BoxMovementManager", host.transform())
                         ->AddComponent<BoxMovementManager>();
    s.unlockEffects = engine.FindObjectOfType<RewardedBoxFXPoolController>();
    if (!s.unlockEffects) {
        s.unlockEffects = engine.CreateGameObject("RewardedBoxFXPoolController", host.transform())
                              ->AddComponent<RewardedBoxFXPoolController>();
        if (const eng::GameObject* fx = templates ? templates->UnlockEffect() : nullptr)
            s.unlockEffects->effectPrefab =
                const_cast<RewardedBoxParticleController*>(fx->GetComponent<RewardedBoxParticleController>());
    }
    return s;
}

} // namespace game
