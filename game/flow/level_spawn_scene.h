#pragma once
// The level-building side of the game scene: the spawners on one host object, in
// their load order, drawing from one set of scene templates, and the box code's
// object-template look-up pointed at the same set.

#include <memory>
#include <string>

#include "game/levels/level_scene_seam.h"
#include "platform/core/object.h"

namespace game {

class SceneTemplates;
class PlatformSpawnController;
class FridgeFloorsSpawnController;
class BoxSpawnController;
class CameraSpawnController;
class BasketSpawnController;
class BoxMovementManager;
class RewardedBoxFXPoolController;

struct LevelSpawners {
    PlatformSpawnController* platform = nullptr;
    FridgeFloorsSpawnController* floors = nullptr;
    BoxSpawnController* boxes = nullptr;
    BasketSpawnController* baskets = nullptr;
    CameraSpawnController* camera = nullptr;
    // What the boxes need besides the spawners: their open and close moves and the unlock effects.
    BoxMovementManager* movement = nullptr;
    RewardedBoxFXPoolController* unlockEffects = nullptr;
};

// Each spawner goes on a child of `host`, and so do the box movement and the unlock
// effects unless the scene has them. The templates also become the shared set.
// The level scene as the boxes see it: the platform spawner's platform, and object
// templates from the given set (or, without one, the shared set).
class LevelSceneSeam : public ILevelScene {
public:
    LevelSceneSeam() = default;
    explicit LevelSceneSeam(std::weak_ptr<SceneTemplates> templates)
        : templates_(std::move(templates)), own_(true) {}
    eng::GameObject* SpawnedPlatform() const override;
    ObjectGridDataContainer* FindObjectTemplate(const std::string& name) const override;

private:
    // Weak: the seam must not keep the templates (and their engine) alive.
    std::weak_ptr<SceneTemplates> templates_;
    bool own_ = false;
};

LevelSpawners AddLevelSpawners(eng::GameObject& host, std::shared_ptr<SceneTemplates> templates);

} // namespace game
