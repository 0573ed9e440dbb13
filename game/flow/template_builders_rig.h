#pragma once
// The placement and box components that built templates carry. Set apart from
// the template records so that the records' headers and the placement's headers
// never meet in one file.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"
#include "platform/render/material.h"

namespace eng {
class ParticleSystem;
}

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

// Thin colliders just outside each side and the top of an object of `span`
// (x across columns, y up, z across rows), each with its side controller, so a
// drag along placed objects lands next to them.
void AddSideColliders(eng::GameObject& root, const eng::Vec3& span);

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
    bool bowl = false; // the grid is a bowl's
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

// The parts of a box's ice, built hidden: one picture per state (each with its own
// renderer), the crack of each state under one holder, the walls that turn to ice,
// the ice material and the two effects (lasting frost, per-tap burst).
struct IceParts {
    eng::GameObject* holder = nullptr;
    std::vector<eng::GameObject*> pictures;
    eng::GameObject* cracks = nullptr;
    std::vector<eng::GameObject*> crackStates;
    std::vector<eng::GameObject*> walls;
    eng::MaterialPtr ice;
    eng::Color frostColor;
};
// Also hands the ice to the box's controller.
void AddIceRig(const IceParts& parts, eng::GameObject& controllerObject);

// The divider of a separated box, built on `divider` (a child of the box root with its
// pick collider): the model that shakes, the hidden decoy template with its idle,
// touched and blocked materials, and the extent in cells (x rows, y floors, z columns).
struct SeparatorParts {
    eng::GameObject* divider = nullptr;
    eng::GameObject* model = nullptr;
    eng::GameObject* decoy = nullptr; // carries the decoy's renderer
    std::vector<eng::MaterialPtr> decoyMaterials;
    int rows = 1, floors = 1, columns = 1;
    int boxRows = 1;
};
// Also hands the divider to the box's controller.
void AddSeparatorRig(const SeparatorParts& parts, eng::GameObject& root, eng::GameObject& controllerObject);

// A dirty box's floor (renderer and mesh collider), its hidden crumbs with their strewing
// ranges, the sponge template, the cell-input object kept off until clean, and the
// sizes of the procedural mask and brush.
struct DirtyParts {
    eng::GameObject* floor = nullptr;
    std::vector<eng::GameObject*> crumbs;
    std::vector<eng::Vec2> crumbLimits;
    eng::GameObject* sponge = nullptr;
    eng::Collider* cellInput = nullptr;
    eng::Color spongeColor;
    int maskSize = 128, brushSize = 24, paintDistance = 3;
};
void AddDirtyRig(const DirtyParts& parts, eng::GameObject& root);

// Sparks on `host`: a slow lasting glitter when `loop`, else one burst of `burst` sparks.
eng::ParticleSystem* Sparks(eng::GameObject& host, const eng::Color& color, bool loop, int burst);

// A bowl's turning base with its rings of slots (each slot a child of the base with its
// collider), the tap-and-hold area tagged for the touch input and the hidden indicator.
struct BowlParts {
    eng::GameObject* base = nullptr;
    struct Layer {
        int layer = 0;
        float animDuration = 0.15f;
        std::vector<eng::GameObject*> slots;
    };
    std::vector<Layer> layers;
    eng::GameObject* holdArea = nullptr; // carries its collider
    eng::GameObject* indicator = nullptr;
};
void AddBowlRig(const BowlParts& parts, eng::GameObject& root);

// A pre-shaped slot: its collider object gets the slot component and an animator whose
// "Filled" trigger plays the slot's settle.
// The holder (the slot's parent) joins the box's slot list with the slot's volume in cells.
void AddItemSlotRig(eng::GameObject& slot, eng::GameObject& boxRoot, int volume);

// The unlock effect: one burst of sparks in `color` each time a copy is shown.
void AddUnlockEffect(eng::GameObject& root, const eng::Color& color);

// A controller of one clip `name` (length in seconds), played as its one state `state`.
eng::AnimatorControllerPtr OneClipController(const std::string& name, const std::string& state, float length,
                                             std::vector<eng::TransformCurve> curves);

} // namespace game::template_rig
