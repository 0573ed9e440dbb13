#pragma once
// The level-building side of the game scene: the spawners on one host object, in
// their load order, drawing from one set of scene templates, and the box code's
// object-template look-up pointed at the same set.

#include <memory>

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
LevelSpawners AddLevelSpawners(eng::GameObject& host, std::shared_ptr<SceneTemplates> templates);

} // namespace game
