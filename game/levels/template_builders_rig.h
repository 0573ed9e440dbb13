#pragma once
// The placement and box components that built templates carry. Set apart from
// the template records so that the records' headers and the placement's headers
// never meet in one file.

#include "platform/core/object.h"

namespace game::template_rig {

struct ObjectCells {
    int width = 1;  // rows
    int height = 1; // floors
    int length = 1; // columns
    bool hanger = false;
    float weightKg = 0;
    bool customBoxObject = false;
};

// The object record every object template and placed copy carries.
void AddObjectRecord(eng::GameObject& root, const ObjectCells& cells);

struct BoxCells {
    int boxType = 0; // BoxType
    int rows = 1, columns = 1, floors = 1;
    float gridSize = 0.31f;
    float sideOffset = 0, yOffset = 0, zOffset = 0;
    float shake = 2;
    int zoomType = 0; // BoxZoomType
    bool isDirtyBox = false;
    bool isFilledWithCustomBoxes = false;
    bool isExludedTimedBoxFeature = false;
};

// The box's grid on the root and its controller on the child that carries the
// pick collider, with the open move every box of that zoom kind shares.
void AddBoxRig(eng::GameObject& root, eng::GameObject& controllerObject, const BoxCells& cells);

// The parts of a box's lock, built hidden; the holder gets the lock component and
// each moving part an animator whose one clip is its unlock motion.
struct LockParts {
    eng::GameObject* holder = nullptr;
    eng::GameObject* padlock = nullptr;
    eng::GameObject* keyLock = nullptr;
    eng::GameObject* chain = nullptr;
    eng::GameObject* otherChain = nullptr;
    float lockOpenSeconds = 0.6f;
    float chainDropSeconds = 0.5f;
};
void AddLockRig(const LockParts& parts);

// The unlock effect: one burst of sparks in `color` each time a copy is shown.
void AddUnlockEffect(eng::GameObject& root, const eng::Color& color);

} // namespace game::template_rig
