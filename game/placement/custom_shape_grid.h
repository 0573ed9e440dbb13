#pragma once
// A bowl: a box filled slot by slot around a turning base instead of cell by cell. Each
// slot (CustomShapeCollider) takes one object of the bowl's full size. Slots come in
// layers; with the remote tap-and-hold mode a touch on the bowl's input collider fills
// the next empty slot. The bowl turns the touch hub's CustomShapeGridInputEvent into a
// take-back or a placement with the scene placement's pick and mode, and counts the box's
// volume per slot. CustomItemBox is one pre-shaped slot of a box filled slot by slot.

#include <string>
#include <vector>

#include "game/boxes/base_box_grid.h"
#include "game/framework/event_manager.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/routine/routine.h"

namespace eng {
class Collider;
class Animator;
} // namespace eng

namespace game {

class ObjectGridDataContainer;
class ObjectSpawnManager;
struct CustomShapeGridInputEvent;

class CustomShapeCollider : public eng::Component {
public:
    ENG_CLONEABLE(CustomShapeCollider)
    void OnCloned(const eng::CloneMap& map) override;

    int layer = 0;
    int index = 0; // place in the bowl's flattened slot list
    bool isFilled = false;
    eng::Handle<ObjectGridDataContainer> objectGridDataContainer;

protected:
    void OnEnable() override { isFilled = false; }
};

// One layer of slots.
struct CustomShapes {
    int layer = 0;
    std::vector<eng::Handle<CustomShapeCollider>> customShapeColliders;
    float animDuration = 0.15f; // one turn step in this layer
};

class CustomShapeGrid : public BaseBoxGrid {
public:
    ENG_CLONEABLE(CustomShapeGrid)
    void OnCloned(const eng::CloneMap& map) override;

    eng::Handle<eng::GameObject> tutorialAreaObj;
    eng::Handle<eng::Transform> baseTransform;
    std::vector<CustomShapes> customShapes;
    eng::Handle<eng::Collider> inputCollider;
    int currentLayer = 0;
    float yRotationIncrementer = 0;
    eng::RoutineHandle helpRoutine;

    // Every slot, layer by layer, each layer's slots in order.
    std::vector<CustomShapeCollider*> allCustomShapeColliders() const;
    bool IsGridFull() const;
    bool IsFilled(int index) const;
    // The first unfilled slot, or null; moves to a lower layer when that slot lies there.
    CustomShapeCollider* GetNextEmptyCollider();
    void SetIncrementRotation();
    // The input indicator over the bowl: shown, faded in and out, hidden.
    eng::Routine ShowTutorialObj();

    // The box's volume counts once per slot.
    void SetGrid() override;
    // The bowl counts its slots as they fill; the pool's records pass it by.
    bool CountsBySlot() const override { return true; }
    // With tap and hold, each object placed into this bowl turns its base on by one slot.
    void OnObjectSpawn(const FilledGridCountEvent& e) override;
    // With tap and hold, a bowl sent back turns its base home.
    void OnBoxReturn(const BoxControlResetEvent& e) override;
    // Empties every slot through the take-back and turns the base home.
    void ResetButton();
    // The id of the base's turn tween.
    std::string TurnTweenId() const;
    // A touch on this bowl: the take-back first, then the placement; one of them acts.
    void OnCustomShapeInput(const CustomShapeGridInputEvent& e);
    void CustomShapeTake(const CustomShapeGridInputEvent& e);
    void PlaceToCustomShape(const CustomShapeGridInputEvent& e);
    // The scene's placement, found once.
    class ObjectSpawnManager* ObjectSpawnManager();

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Shows the tap-and-hold collider exactly under its switch; the first slot's layer leads.
    void EnableStep() override;

private:
    void TurnHome(float duration);
    const CustomShapes* CurrentShapes() const;
    // Records or forgets a slot's object in the filled count and announces it.
    void CountSlot(int sign);

    eng::Handle<class ObjectSpawnManager> _objectSpawnManager;
    // +1 for a placement, -1 for a take-back, read by the count event that follows it.
    int lastCountChange_ = 0;

    // Event registrations, cleared where the handlers stop.
    EventTokens shapeHandlers_;
};

class CustomItemBox : public eng::Component {
public:
    ENG_CLONEABLE(CustomItemBox)
    void OnCloned(const eng::CloneMap& map) override;

    eng::Handle<eng::Animator> m_CustomItemAnimator;
    eng::Handle<eng::Collider> m_CustomItemCollider;
    bool isFilled = false;
    std::string m_FilledTriggerString = "Filled";

    // The slot got its object: the trigger plays, then the slot stops taking touches.
    void PlayFilledAnimation();
};

} // namespace game
