/*
 * Turns pointer signals into game events while tracking which box the touches belong to. The input
 * hub's down and drag signals lead to TouchAt, which casts a ray and passes the hit to Dispatch,
 * where the order of the tests matters because several of them can accept the same object. The
 * tests read IsBoxActive and IsBoxInTransition, which the box test raises on opening and the event
 * handlers lower as the box settles, closes or refuses. Connections and event handlers live from
 * OnEnable to OnDisable, and a timed pause can drop the connections in between.
 */
#include "game/placement/input_manager.h"

#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/box_events.h"
#include "game/boxes/box_hooks.h"
#include "game/boxes/fridge_controller.h"
#include "game/config/config_vars.h"
#include "game/framework/camera_system.h"
#include "game/framework/constants.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_state_events.h"
#include "game/framework/game_wide.h"
#include "game/framework/input_system.h"
#include "game/framework/tovan.h"
#include "game/levels/level_data.h"
#include "game/levels/level_events.h"
#include "game/placement/custom_shape_grid.h"
#include "game/placement/input_events.h"
#include "game/placement/object_data.h"
#include "game/placement/touch_grid_seam.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace game {

namespace {
// The open grid as the boxes see it: the manager's while it lives.
class OpenGridSeam : public ITouchGrid {
public:
    // Holds the manager by handle, so a seam that outlives it reports no open grid and ignores
    // writes.
    explicit OpenGridSeam(InputManager* manager) : manager_(manager) {}
    BaseBoxGrid* CurrentGrid() const override {
        InputManager* m = manager_.get();
        return m ? m->GlobalBaseBoxGrid.get() : nullptr;
    }
    void SetCurrentGrid(BaseBoxGrid* grid) override {
        if (InputManager* m = manager_.get()) m->GlobalBaseBoxGrid = grid;
    }

private:
    eng::Handle<InputManager> manager_;
};
} // namespace

namespace {

// The transform's object wins over the collider's when both are set. A hit with neither gives
// null, which Raycast treats as a miss.
eng::GameObject* HitObject(const eng::RaycastHit& hit) {
    if (hit.transform) return hit.transform->gameObject();
    return hit.collider ? hit.collider->gameObject() : nullptr;
}

float Now() {
    return float(eng::Engine::Current().time().time);
}

// RegisterInputs asks this only when it connects, so a switch changed later takes effect at the
// next registration, for instance after a pause.
bool DragOnPositionUpdates() {
    const ConfigVars& vars = ConfigVars::Instance();
    return vars.IsInputImprovementOnv2() || vars.IsSnapInputImprovementOnv2();
}

} // namespace

// ---------------------------------------------------------------- registration

void InputManager::OnEnable() {
    // This cached camera is the fallback in Camera() but the first choice in Update.
    if (CameraSystem* cameras = Tovan::FindRegistered<CameraSystem>()) mainCamera = cameras->MainCamera();
    RegisterInputs();
    handlers_ += EventManager::RegisterHandler(this, &InputManager::OnBoxReady);
    handlers_ += EventManager::RegisterHandler(this, &InputManager::OnBoxControlReset);
    handlers_ += EventManager::RegisterHandler(this, &InputManager::OnBoxUnready);
    handlers_ += EventManager::RegisterHandler(this, &InputManager::OnRewardedBoxRefused);
    handlers_ += EventManager::RegisterHandler(this, &InputManager::OnKeyNotFound);
    handlers_ += EventManager::RegisterHandler(this, &InputManager::OnIceBoxClicked);
    handlers_ += EventManager::RegisterHandler(this, &InputManager::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &InputManager::OnGameWon);
    handlers_ += EventManager::RegisterHandler(this, &InputManager::OnGameFailed);
    handlers_ += EventManager::RegisterHandler(this, &InputManager::OnTimedContentDone);
    // The boxes read and set the open grid through their seam.
    Seams::Provide<ITouchGrid>(std::make_unique<OpenGridSeam>(this));
}

void InputManager::OnDisable() {
    UnregisterInputs();
    // The pause ends by calling RegisterInputs, so left running it would reconnect a disabled
    // manager.
    eng::StopRoutine(pause_);
    handlers_.Clear();
    Seams::Provide<ITouchGrid>(nullptr);
}

InputSystem* InputManager::Hub() {
    // The lookup is repeated on each call until a hub is found, so a hub that registers late is
    // still picked up.
    if (!inputSystem_) inputSystem_ = Tovan::FindRegistered<InputSystem>();
    return inputSystem_.get();
}

void InputManager::RegisterInputs() {
    InputSystem* hub = Hub();
    // A second call while connected does nothing; otherwise one touch would be dispatched twice.
    // Without a hub nothing is connected, and a later call can still succeed.
    if (!hub || InputsRegistered()) return;
    eng::Handle<InputManager> self(this);
    auto& drag = DragOnPositionUpdates() ? hub->OnPanExecutingUpdate : hub->OnPanExecuting;
    inputConnections_.push_back(drag.Connect([self](eng::Vec2 p) {
        if (InputManager* m = self.get()) m->OnTouchDrag(p);
    }));
    inputConnections_.push_back(hub->OnDown.Connect([self](eng::Vec2 p) {
        if (InputManager* m = self.get()) m->OnTouch(p);
    }));
    inputConnections_.push_back(hub->OnUp.Connect([self](eng::Vec2 p) {
        if (InputManager* m = self.get()) m->OnReset(p);
    }));
}

void InputManager::UnregisterInputs() {
    inputConnections_.clear();
}

eng::Routine InputManager::PauseInputs() {
    UnregisterInputs();
    co_await eng::WaitSeconds(kTimedContentPause);
    RegisterInputs();
}

// ---------------------------------------------------------------- touches

void InputManager::OnTouch(eng::Vec2 position) {
    Touch(position, false);
}

void InputManager::OnTouchDrag(eng::Vec2 position) {
    Touch(position, true);
}

void InputManager::OnReset(eng::Vec2) {
    // Ends the hold, so Update stops feeding the bowl.
    isTapAndHolding = false;
    EventManager::Send(ResetGridEvent::Create());
}

eng::Vec2 InputManager::PointerPosition() {
    const std::vector<eng::Touch>& touches = eng::Input::touches();
    return touches.empty() ? eng::Input::mousePosition() : touches.front().position;
}

void InputManager::Touch(eng::Vec2, bool drag) {
    TouchAt(PointerPosition(), drag);
}

eng::Camera* InputManager::Camera() {
    if (CameraSystem* cameras = Tovan::FindRegistered<CameraSystem>())
        if (eng::Camera* c = cameras->MainCamera()) return c;
    return mainCamera.get();
}

eng::Vec2 InputManager::CellScreenPoint(const BaseBoxGrid& grid, int row, int column) {
    eng::Camera* camera = Camera();
    // Without a camera the result is (0, 0), which a caller cannot tell from a real screen point.
    if (!camera) return {};
    const eng::Vec3 p = camera->WorldToScreenPoint(grid.CellWorldPosition(row, column, 0));
    return {p.x, p.y};
}

eng::Vec2 InputManager::BoxScreenPoint(const BoxConroller& box) {
    eng::Camera* camera = Camera();
    if (!camera) return {};
    const eng::Collider* pick = box.pickCollider.get();
    const eng::Transform* root = box.BoxRoot() ? box.BoxRoot() : box.transform();
    const eng::Vec3 p = camera->WorldToScreenPoint(pick ? pick->bounds().center : root->position());
    return {p.x, p.y};
}

// Succeeds only when the hit leads to an object, so Dispatch starts with a usable hit.
bool InputManager::Raycast(eng::Camera* camera, eng::Vec2 screenPoint, eng::RaycastHit* hit) const {
    if (!camera) return false;
    return eng::Physics::Raycast(camera->ScreenPointToRay(screenPoint), kRayLength,
                                 eng::Physics::kDefaultRaycastLayers, hit) &&
           HitObject(*hit);
}

void InputManager::TouchAt(eng::Vec2 screenPoint, bool drag) {
    // A blocked touch returns before isTapAndHolding is set and so starts no hold. A press that
    // hits nothing does start one, and Update can then feed the bowl once the pointer reaches it.
    if (isInputManagerBlocked()) return;
    // Only a press is tested against dividers; a drag that crosses one goes on to the cells.
    if (!drag && PressesDivider(screenPoint)) return; // the divider's own press picks it up
    isTapAndHolding = true;
    eng::RaycastHit hit;
    if (!Raycast(Camera(), screenPoint, &hit) || isGameEnded) return;
    Dispatch(hit, drag);
}

bool InputManager::PressesDivider(eng::Vec2 screenPoint) {
    // Dividers lie outside the default casts, so touches reach the cells behind them.
    eng::Camera* camera = Camera();
    eng::RaycastHit hit;
    // The mask holds the ignore-raycast layer alone, so objects on other layers neither stop this
    // ray nor hide a divider from it.
    if (!camera || !eng::Physics::Raycast(camera->ScreenPointToRay(screenPoint), &hit, kDividerReach,
                                          1 << eng::Physics::kIgnoreRaycastLayer))
        return false;
    if (!hit.collider || !hit.collider->GetComponent<BoxSeparator>()) return false;
    // Only the open box's divider takes a press; a closed box's is tapped with its box.
    const BaseBoxGrid* grid = hit.collider->GetComponentInParent<BaseBoxGrid>();
    return grid && grid->isBoxOpen && !grid->isBoxInTransition;
}

void InputManager::Dispatch(const eng::RaycastHit& hit, bool drag) {
    if (IsBoxInputAvailable(hit)) return;
    if (IsCustomShapeGridInputAvailable(hit)) {
        // GlobalBaseBoxGrid outlives the closing of its box, so a closed bowl can still claim the
        // hit. The door gets its turn only when no box is active.
        if (!IsBoxActive) IsDoorInput(hit);
        return;
    }
    // A bowl's touch that the cell test took still goes on to the fridge and the door.
    if (IsGridInputAvailable(hit, drag) && !dynamic_cast<CustomShapeGrid*>(GlobalBaseBoxGrid.get())) {
        // With no box out, a closed fridge still takes its tap: a box opened first (one
        // standing beside it) must not leave the fridge shut for the rest of the level.
        if (!IsBoxActive && !IsFridgeInputAvailable(hit)) IsDoorInput(hit);
        return;
    }
    // Reached with no open grid, while a box is moving, or after a bowl hit that the cell test
    // took.
    if (IsFridgeInputAvailable(hit)) return;
    IsDoorInput(hit);
}

void InputManager::Update() {
    // Repeats the bowl test in each frame of a hold, so a finger that rests still keeps feeding.
    // The pace comes from customShapeWaitInterval, not from the frame rate.
    if (!isTapAndHolding || !ConfigVars::Instance().IsBowlTapAndHoldActive()) return;
    eng::Camera* camera = mainCamera.get();
    if (!camera) camera = Camera();
    eng::RaycastHit hit;
    if (!Raycast(camera, PointerPosition(), &hit) || isGameEnded) return;
    if (IsCustomShapeGridInputAvailable(hit) && !IsBoxActive) IsDoorInput(hit);
}

// ---------------------------------------------------------------- the five tests

bool InputManager::IsBoxInputAvailable(const eng::RaycastHit& hit) {
    eng::GameObject* object = HitObject(hit);
    BoxConroller* box = object ? object->GetComponent<BoxConroller>() : nullptr;
    // False leaves the hit to the later tests, which is how touches reach the cells while a box is
    // active.
    if (!box || IsBoxActive) return false;
    if (const BaseBoxGrid* own = box->baseBoxGripd(); own && own->isBoxInTransition) return false;
    // A blocked box uses up the touch with a shake and leaves the flags and the remembered grid as
    // they were.
    if (box->isBoxBlocked) {
        box->BoxShakeEffect();
        return true;
    }
    // OnBoxControlReset lowers IsBoxActive as soon as a box is sent back. This check keeps a
    // second box from opening while the last one still counts as open.
    if (const BaseBoxGrid* last = lastBox.get(); last && last->isBoxOpen) return false;
    // Both flags go up before the event is sent, so a refusal that answers it can lower them
    // again. Set afterwards, they could overwrite that refusal and lock the boxes.
    IsBoxInTransition = true;
    IsBoxActive = true;
    eng::Transform* root = box->parentTransform.get();
    BaseBoxGrid* grid = root ? root->gameObject()->GetComponent<BaseBoxGrid>() : nullptr;
    GlobalBaseBoxGrid = grid;
    lastBox = grid;
    EventManager::Send(BoxOpenEvent::Create(box, grid));
    return true;
}

bool InputManager::IsCustomShapeGridInputAvailable(const eng::RaycastHit& hit) {
    auto* bowl = dynamic_cast<CustomShapeGrid*>(GlobalBaseBoxGrid.get());
    // customShapeWaitInterval is a point in game time, not a duration: a feed at 2.00 s sets it to
    // 2.15, and a hit before then is refused here and passed to the later tests.
    if (!bowl || Now() < customShapeWaitInterval) return false;
    eng::GameObject* object = HitObject(hit);
    if (!object) return false;
    const ConfigVars& vars = ConfigVars::Instance();
    // Without tap and hold, any hit feeds the open bowl. The slot is null when the object has no
    // CustomShapeCollider on it or above it.
    if (!vars.IsBowlTapAndHoldActive()) {
        EventManager::Send(
            CustomShapeGridInputEvent::Create(bowl, object->GetComponentInParent<CustomShapeCollider>()));
        return true;
    }
    if (object->CompareTag(Constants::CUSTOM_SHAPE_INPUT_COLLIDER_TAG)) {
        customShapeWaitInterval = Now() + kBowlHoldInterval;
        EventManager::Send(CustomShapeGridInputEvent::Create(bowl, nullptr));
        return true;
    }
    CustomShapeCollider* slot = object->GetComponentInParent<CustomShapeCollider>();
    // A hit beside the slots, or one made while the bowl is moving or closed, ends as handled with
    // nothing sent.
    if (!slot || IsBoxInTransition || !IsBoxActive) return true;
    // A slot of the settled bowl touched directly: point at the bowl's input collider.
    if (!bowl->helpRoutine && vars.IsBowlInputIndicatorActive() && bowl->isActiveAndEnabled())
        bowl->helpRoutine = eng::StartRoutine(bowl, bowl->ShowTutorialObj());
    // False even when the hint was started, so the cell test still sees this hit and can send a
    // touch on a placed object.
    return false;
}

bool InputManager::IsBoxPlacable(const BaseBoxGrid* grid) const {
    const BaseBoxGrid* open = GlobalBaseBoxGrid.get();
    if (!grid || !open) return false;
    // The remembered grid may belong to a box that has closed since, so true does not prove that
    // the box is open.
    return grid == open || open->IsChildGridsContainsThisBaseBoxGrid(grid);
}

void InputManager::SendToAvailableGrid(const eng::Vec3& point, int inputType, BaseBoxGrid* grid, bool drag) {
    if (!GlobalBaseBoxGrid) return;
    EventManager::Send(BoxGridInputEvent::Create(grid, point, inputType, drag, false, eng::Vec3{}));
}

bool InputManager::IsGridInputAvailable(const eng::RaycastHit& hit, bool drag) {
    // Past these two guards every path returns true, even when it sends nothing. Dispatch must
    // therefore read true as "taken", not as "placed".
    if (!GlobalBaseBoxGrid || IsBoxInTransition) return false;
    eng::GameObject* object = HitObject(hit);
    if (!object) return false;
    ObjectGridDataContainer* placed = object->GetComponentInParent<ObjectGridDataContainer>();

    if (!placed) {
        if (CustomItemBox* slot = object->GetComponent<CustomItemBox>()) {
            // A filled slot takes the touch without an event.
            if (slot->isFilled) return true;
            BaseBoxGrid* grid = object->GetComponentInParent<BaseBoxGrid>();
            if (grid && IsBoxPlacable(grid)) {
                // Stored before the event goes out, because the event carries a point but not the
                // slot.
                grid->lastClickedBox = slot;
                // Aims at the slot's own x and z whatever part of it was touched: a slot at x 1.0
                // hit at x 1.3 sends 1.0. Only the height comes from the hit.
                const eng::Vec3 at = slot->transform()->position();
                SendToAvailableGrid({at.x, hit.point.y, at.z}, 0, grid, drag);
            }
            return true;
        }
        BaseBoxGrid* own = object->GetComponent<BaseBoxGrid>();
        if (!own || own->isFilledWithCustomBoxes) return true;
        if (IsBoxPlacable(own)) {
            SendToAvailableGrid(hit.point, 0, own, drag);
            return true;
        }
        if (BaseBoxGrid* up = object->GetComponentInParent<BaseBoxGrid>(); up && IsBoxPlacable(up))
            SendToAvailableGrid(hit.point, 0, up, drag);
        return true;
    }

    baseBoxGrid = object->GetComponentInParent<BaseBoxGrid>();
    BaseBoxGrid* grid = baseBoxGrid.get();
    if (!grid) return true;
    eng::Vec3 point = hit.point;
    if (SideController* side = object->GetComponent<SideController>()) {
        // The side needs its grid before it can project the hit point onto it.
        side->SetGrid(grid);
        point = side->ProjectGridPosition(hit.point);
    }
    // The object's grid need not be the open one: the placement refuses a closed box.
    SendToAvailableGrid(point, 1, grid, drag);
    return true;
}

bool InputManager::IsFridgeInputAvailable(const eng::RaycastHit& hit) {
    const eng::GameObject* object = HitObject(hit);
    if (!object || IsFridgeOpen || !object->GetComponent<FridgeConroller>()) return false;
    EventManager::Send(FridgeControlInputEvent::Create());
    // Within this class only OnLevelLoaded lowers this again, so the fridge event goes out once
    // per level.
    IsFridgeOpen = true;
    return true;
}

bool InputManager::IsDoorInput(const eng::RaycastHit& hit) {
    const eng::GameObject* object = HitObject(hit);
    // Both flags are set while a box opens, and the door waits. While a box closes IsBoxActive is
    // already false, so a door tap passes.
    if (!object || !object->CompareTag(kDoorTag) || (IsBoxInTransition && IsBoxActive)) return false;
    EventManager::Send(DoorTappedEvent::Create(hit));
    return true;
}

// ---------------------------------------------------------------- handlers

void InputManager::OnBoxReady(const BoxReadyEvent&) {
    // IsBoxActive stays set, so from here on the cell test accepts touches for the opened box.
    IsBoxInTransition = false;
}

void InputManager::OnBoxControlReset(const BoxControlResetEvent&) {
    // Inactive but moving is the closing state: cell touches are refused until OnBoxUnready.
    IsBoxActive = false;
    IsBoxInTransition = true;
}

void InputManager::OnBoxUnready(const BoxUnreadyEvent&) {
    IsBoxInTransition = false;
}

void InputManager::OnRewardedBoxRefused(const RewardedBoxAdNotReadyOrNotFullyWatchedEvent&) {
    // The box test raised both flags before the opening was refused. Left up, they would keep
    // every box from being tapped. OnKeyNotFound and OnIceBoxClicked undo the opening in the same
    // way.
    IsBoxInTransition = false;
    IsBoxActive = false;
}

void InputManager::OnKeyNotFound(const KeyNotFoundEvent&) {
    IsBoxInTransition = false;
    IsBoxActive = false;
}

void InputManager::OnIceBoxClicked(const OnIceBoxClickedEvent&) {
    IsBoxInTransition = false;
    IsBoxActive = false;
}

void InputManager::OnLevelLoaded(const LevelLoadedEvent& e) {
    baseBoxGrid = nullptr;
    IsBoxActive = false;
    isGameEnded = false;
    IsBoxInTransition = false;
    IsFridgeOpen = false;
    const auto* level = dynamic_cast<const LevelData*>(e.LevelData.get());
    // Missing level data, or data of another type, counts as no challenge, so the remembered grid
    // is dropped. A challenge keeps it across the load.
    const bool challenge = level && level->gameLevelType == GameLevelType::CHALLENGE;
    if (!challenge) GlobalBaseBoxGrid = nullptr;
}

void InputManager::OnGameWon(const GameWonEvent&) {
    // A touch after the end still casts its ray but is not dispatched; the next level load lifts
    // this.
    isGameEnded = true;
}

void InputManager::OnGameFailed(const GameFailedEvent&) {
    isGameEnded = true;
}

void InputManager::OnTimedContentDone(const TimedContentDoneSuccessfullyEvent&) {
    // Stopping a running pause first makes the wait count from the latest event; the older routine
    // would otherwise reconnect the inputs too early.
    eng::StopRoutine(pause_);
    pause_ = eng::StartRoutine(this, PauseInputs());
}

} // namespace game
