/*
 * Fills a box slot by slot and keeps its count, layer and turn in step. A touch arrives as
 * CustomShapeGridInputEvent; OnCustomShapeInput passes it to the take-back and the placement,
 * which act on opposite values of isDespawn. The one that acts updates the slot and calls
 * CountSlot, whose FilledGridCountEvent comes back to OnObjectSpawn and may turn the base. A
 * change of currentLayer must be followed by SetIncrementRotation, which looks the step up by it.
 * The flow relies on Send running its handlers before it returns.
 */
#include "game/placement/custom_shape_grid.h"

#include <algorithm>

#include "game/boxes/basket_events.h"
#include "game/boxes/box_events.h"
#include "game/config/config_vars.h"
#include "game/framework/event_manager.h"
#include "game/placement/input_events.h"
#include "game/placement/object_data.h"
#include "game/placement/object_spawn_manager.h"
#include "game/placement/placement_events.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"

namespace game {

void CustomShapeCollider::OnCloned(const eng::CloneMap& map) {
    objectGridDataContainer = map.Remap(objectGridDataContainer);
}

void CustomShapeGrid::OnCloned(const eng::CloneMap& map) {
    BaseBoxGrid::OnCloned(map);
    tutorialAreaObj = map.Remap(tutorialAreaObj);
    baseTransform = map.Remap(baseTransform);
    inputCollider = map.Remap(inputCollider);
    for (CustomShapes& layer : customShapes)
        for (auto& slot : layer.customShapeColliders)
            slot = map.Remap(slot);
}

// Slots whose handle yields null are left out, so positions in this list can differ from
// CustomShapeCollider::index.
std::vector<CustomShapeCollider*> CustomShapeGrid::allCustomShapeColliders() const {
    std::vector<CustomShapeCollider*> out;
    for (const CustomShapes& layer : customShapes)
        for (const auto& slot : layer.customShapeColliders)
            if (CustomShapeCollider* c = slot.get()) out.push_back(c);
    return out;
}

// A bowl without slots reports full, which makes PlaceToCustomShape refuse.
bool CustomShapeGrid::IsGridFull() const {
    for (const CustomShapeCollider* c : allCustomShapeColliders())
        if (!c->isFilled) return false;
    return true;
}

bool CustomShapeGrid::IsFilled(int index) const {
    for (const CustomShapeCollider* c : allCustomShapeColliders())
        if (c->index == index) return c->isFilled;
    return false;
}

CustomShapeCollider* CustomShapeGrid::GetNextEmptyCollider() {
    for (CustomShapeCollider* c : allCustomShapeColliders()) {
        if (c->isFilled) continue;
        // The layer moves only downwards here, so EnableStep and ResetButton set it back to the
        // first slot's layer. The new step is ready before the placement's count event turns the
        // base, so the first object in a lower layer already turns by that layer's step.
        if (c->layer < currentLayer) {
            currentLayer = c->layer;
            SetIncrementRotation();
        }
        return c;
    }
    return nullptr;
}

// A layer of 8 slots gives a step of 45 degrees. When no layer matches currentLayer, the old step
// stays.
void CustomShapeGrid::SetIncrementRotation() {
    for (const CustomShapes& layer : customShapes)
        if (layer.layer == currentLayer) {
            // A layer without slots keeps the step it had rather than dividing by zero.
            if (!layer.customShapeColliders.empty())
                yRotationIncrementer = 360.0f / float(layer.customShapeColliders.size());
            return;
        }
}

// Runs for about two seconds: fade in, hold, fade out, hold, 0.5 s each. Every exit resets
// helpRoutine.
eng::Routine CustomShapeGrid::ShowTutorialObj() {
    eng::GameObject* area = tutorialAreaObj.get();
    if (!area) {
        helpRoutine = {};
        co_return;
    }
    area->SetActive(true);
    eng::Renderer* renderer = area->GetComponentInChildren<eng::Renderer>(true);
    if (!renderer) {
        helpRoutine = {};
        co_return;
    }
    eng::MaterialPtr material = renderer->material();
    auto setAlpha = [material](float a) {
        eng::Color c = material->color();
        c.a = a;
        material->SetColor(c);
    };
    setAlpha(0);
    co_await eng::WaitSeconds(eng::Time().fixedDeltaTime);
    for (int leg = 0; leg < 2; ++leg) {
        const double start = eng::Time().time;
        for (;;) {
            // Capping t at 1 makes the last write land exactly on alpha 1 or 0. After 0.2 s t is
            // 0.4, so alpha is 0.4 in the first leg and 0.6 in the second.
            const float t = std::min(1.0f, float(eng::Time().time - start) / 0.5f);
            setAlpha(leg == 0 ? t : 1 - t);
            if (t >= 1) break;
            co_await eng::NextFrame();
        }
        co_await eng::WaitSeconds(0.5f);
    }
    // The handle is read again because the area may have been destroyed during the waits.
    if (eng::GameObject* a = tutorialAreaObj.get()) a->SetActive(false);
    helpRoutine = {};
}

void CustomShapeGrid::OnEnable() {
    BaseBoxGrid::OnEnable();
    shapeHandlers_ += EventManager::RegisterHandler(this, &CustomShapeGrid::OnCustomShapeInput);
}

// OnEnable registers again each time, so a registration left in place would answer one touch
// twice.
void CustomShapeGrid::OnDisable() {
    shapeHandlers_.Clear();
    BaseBoxGrid::OnDisable();
}

// With a Size() of 8 and 6 slots the grid counts 48; each filled slot adds 8 through CountSlot, so
// the sixth reaches it.
void CustomShapeGrid::SetGrid() {
    // No cell is ever placed into; one column carries the count of every slot's volume.
    grids() = CellGrid(1, 1, Size() * int(allCustomShapeColliders().size()));
}

void CustomShapeGrid::EnableStep() {
    BaseBoxGrid::EnableStep();
    if (eng::Collider* c = inputCollider.get())
        c->gameObject()->SetActive(ConfigVars::Instance().IsBowlTapAndHoldActive());
    const std::vector<CustomShapeCollider*> all = allCustomShapeColliders();
    if (!all.empty()) currentLayer = all.front()->layer;
    SetIncrementRotation();
}

// The instance id keeps TurnHome's Kill from stopping another bowl's turn.
std::string CustomShapeGrid::TurnTweenId() const {
    return "bawl_anim_" + std::to_string(InstanceId());
}

const CustomShapes* CustomShapeGrid::CurrentShapes() const {
    for (const CustomShapes& layer : customShapes)
        if (layer.layer == currentLayer) return &layer;
    return nullptr;
}

void CustomShapeGrid::TurnHome(float duration) {
    eng::tween::Kill(TurnTweenId());
    if (eng::Transform* base = baseTransform.get())
        eng::tween::LocalRotate(base, eng::Vec3::Zero(), duration).SetId(TurnTweenId());
}

void CustomShapeGrid::OnObjectSpawn(const FilledGridCountEvent& e) {
    BaseBoxGrid::OnObjectSpawn(e);
    // Only this bowl's own placement turns it: another bowl's fill, or a take-back, does not.
    const int change = lastCountChange_;
    // Cleared before the early returns, so a later count event that CountSlot did not raise finds
    // 0 and turns nothing.
    lastCountChange_ = 0;
    if (!ConfigVars::Instance().IsBowlTapAndHoldActive() || e.BaseBoxGrid != this || change <= 0) return;
    eng::Transform* base = baseTransform.get();
    if (!base) return;
    const CustomShapes* layer = CurrentShapes();
    // Resting at 90 with a step of 45, the base turns to 45.
    const float y = base->localEulerAngles().y - yRotationIncrementer;
    eng::tween::LocalRotate(base, {0, y, 0}, layer ? layer->animDuration : 0.15f).SetId(TurnTweenId());
}

void CustomShapeGrid::OnBoxReturn(const BoxControlResetEvent& e) {
    BaseBoxGrid::OnBoxReturn(e);
    if (!ConfigVars::Instance().IsBowlTapAndHoldActive() || !dynamic_cast<CustomShapeGrid*>(e.BaseBoxGrid))
        return;
    TurnHome(1.0f);
}

void CustomShapeGrid::ResetButton() {
    class ObjectSpawnManager* m = ObjectSpawnManager();
    // The mode the player had is put back afterwards, so the undo toggle still tells the truth.
    const bool wasDespawn = m && m->isDespawn;
    // With isDespawn on, PlaceToCustomShape returns at once, so the events sent for empty slots do
    // not fill them with the current pick.
    if (m) m->isDespawn = true;
    for (CustomShapeCollider* slot : allCustomShapeColliders())
        EventManager::Send(CustomShapeGridInputEvent::Create(this, slot));
    if (m) m->isDespawn = wasDespawn;
    // TurnHome kills the step turns still running, so the base comes to rest at 0.
    TurnHome(0.65f);
    const std::vector<CustomShapeCollider*> all = allCustomShapeColliders();
    if (!all.empty()) currentLayer = all.front()->layer;
    SetIncrementRotation();
}

ObjectSpawnManager* CustomShapeGrid::ObjectSpawnManager() {
    if (!_objectSpawnManager)
        _objectSpawnManager = gameObject()->engine().FindObjectOfType<class ObjectSpawnManager>();
    return _objectSpawnManager.get();
}

// The sign is +1 or -1. Both fields must be set before the Send, since OnObjectSpawn reads
// lastCountChange_ while the event is handled.
void CustomShapeGrid::CountSlot(int sign) {
    slotFilledCount_ += sign * Size();
    lastCountChange_ = sign;
    EventManager::Send(FilledGridCountEvent::Create(this));
}

void CustomShapeGrid::OnCustomShapeInput(const CustomShapeGridInputEvent& e) {
    if (e.CustomShapeGrid != this) return;
    CustomShapeTake(e);
    PlaceToCustomShape(e);
}

void CustomShapeGrid::CustomShapeTake(const CustomShapeGridInputEvent& e) {
    const class ObjectSpawnManager* m = ObjectSpawnManager();
    if (!m || !m->isDespawn || !m->isBoxReady) return;
    CustomShapeCollider* slot = e.Csc;
    ObjectGridDataContainer* object = slot ? slot->objectGridDataContainer.get() : nullptr;
    if (!slot || !slot->isFilled || !object) return;
    // Copied first, because the despawn handlers may recycle the object before its id is
    // announced.
    const int id = object->ObjectID;
    EventManager::Send(DespawnObjectPoolableEvent::Create(object, this, SoundType::None));
    EventManager::Send(ObjectPlaceHapticEvent::Create());
    EventManager::Send(DespawnedObjectsGridEvent::Create(id));
    EventManager::Send(OnItemTakedOrPlaced::Create());
    slot->isFilled = false;
    slot->objectGridDataContainer = nullptr;
    CountSlot(-1);
}

void CustomShapeGrid::PlaceToCustomShape(const CustomShapeGridInputEvent& e) {
    class ObjectSpawnManager* m = ObjectSpawnManager();
    if (!m || m->isDespawn || !m->isBoxReady || m->objectID == -1) return;
    ObjectGridDataContainer* object = m->objectGridDataContainer.get();
    if (!object || !m->IsObjectExist()) return;
    // With tap and hold the touched slot is ignored and the next empty one taken; otherwise e.Csc
    // may be null or filled, which the next check refuses.
    CustomShapeCollider* slot =
        ConfigVars::Instance().IsBowlTapAndHoldActive() ? GetNextEmptyCollider() : e.Csc;
    if (!slot || IsGridFull() || IsFilled(slot->index)) return;
    const ObjectData& size = object->ObjectData;
    // The size must match exactly, axis by axis: Width to _sizeY, Height to _sizeZ, Length to
    // _sizeX. A smaller object is refused just like a larger one.
    if (size.Width != _sizeY || size.Height != _sizeZ || size.Length != _sizeX) {
        // The bowl's wrong fit: the refusal's haptic over an empty slot, or the pick is used up.
        if (m->RemainingCount() == 0)
            EventManager::Send(ObjectNotExistEvent::Create(m->objectID));
        else
            EventManager::Send(ObjectNonPlacableHpaticEvent::Create());
        return;
    }
    // Cancels the slot's own scale: a slot scaled to 0.5 gives the copy a local scale of 2. Just x
    // is read, so slots are taken as uniformly scaled; an x of 0 falls back to 1.
    const float slotScale = slot->transform()->localScale().x;
    const float scale = slotScale != 0 ? 1 / slotScale : 1;
    const TransformData record(eng::Vec3::Zero(), transform()->rotation(), eng::Vec3::One() * scale);
    ++m->objectCountPerInput;
    const eng::MeshPtr mesh = m->PickSpawnMesh();
    EventManager::Send(SpawnObjectPoolableEvent::Create(
        record, slot->transform(), object, std::nullopt, std::nullopt, std::nullopt,
        int(m->passedIndexes.size()), this, mesh, m->objectID, SoundType::None, false));
    // The pool put the copy under the slot: the slot holds it from now on.
    ObjectGridDataContainer* placed = nullptr;
    // If several children carry the component, the last one wins. CustomShapeTake needs this
    // handle to take the object back.
    for (eng::Transform* child : slot->transform()->children())
        if (auto* o = child->gameObject()->GetComponent<ObjectGridDataContainer>()) placed = o;
    slot->objectGridDataContainer = placed;
    slot->isFilled = true;
    CountSlot(+1);
    EventManager::Send(ObjectPlaceHapticEvent::Create());
    EventManager::Send(SpawnedObjectsGridEvent::Create(m->objectID));
    EventManager::Send(OnItemTakedOrPlaced::Create());
}

} // namespace game
