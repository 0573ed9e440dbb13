#pragma once
// The placement side of the game scene: the touch hub, the placement, the placed-object
// pool with its undo counter and the remaining counts, each on its own child of `host`.

#include "platform/core/object.h"

namespace game {

class InputManager;
class ObjectSpawnManager;
class ObjectPoolManager;
class ObjectUndoCountController;
class ObjectDataManager;

struct PlacementScene {
    InputManager* input = nullptr;
    ObjectSpawnManager* spawner = nullptr;
    ObjectPoolManager* pool = nullptr;
    ObjectUndoCountController* undo = nullptr;
    ObjectDataManager* counts = nullptr;
};

PlacementScene AddPlacement(eng::GameObject& host);

} // namespace game
