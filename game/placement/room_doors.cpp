/*
 * Turns taps into door motion. A DoorTappedEvent reaches both the doors, which send their tap
 * actions, and the room's opener, which finds the tapped Door and rotates it; closing is left to
 * the Door, which returns to the angles stored in Awake. Both sides share isDoorOpen: openers set
 * it, closing clears it, and a tap on an open door opens nothing. The sliding door takes no part
 * in these events and follows raw input signals, moving its own transform while held.
 */
#include "game/placement/room_doors.h"

#include <algorithm>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/box_events.h"
#include "game/boxes/box_movement_manager.h"
#include "game/framework/animator_calls.h"
#include "game/framework/camera_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/input_system.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/placement/door_rules.h"
#include "game/placement/input_events.h"
#include "game/placement/input_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween.h"

namespace game {

namespace {
// The hit collider may sit on a handle or leaf below the door, so the search climbs the parents.
// Null when the hit has no transform or no Door stands above it.
Door* TappedDoor(const DoorTappedEvent& e) {
    eng::Transform* t = e.hit.transform;
    return t ? t->gameObject()->GetComponentInParent<Door>() : nullptr;
}
// The transform doubles as the tween id, so a new turn first kills the running one and two tweens
// never pull the same leaf. A null transform is ignored, which lets callers pass the result of a
// dead handle.
void Turn(eng::Transform* t, const eng::Vec3& to, float seconds, eng::Ease ease = eng::Ease::Unset) {
    if (!t) return;
    eng::tween::Kill(t);
    eng::Tween tw = eng::tween::LocalRotate(t, to, seconds).SetId(t);
    if (ease != eng::Ease::Unset) tw.SetEase(ease);
}
} // namespace

// ---------------------------------------------------------------- door

Door::Door(const Door& o)
    : eng::Component(o), Rotation(o.Rotation), DoorType(o.DoorType), isDynamicDoor(o.isDynamicDoor),
      isMultiDoorDelayedOpen(o.isMultiDoorDelayedOpen),
      customAnimationAfterCloseDoor(o.customAnimationAfterCloseDoor),
      customAnimationOnDoorClosing(o.customAnimationOnDoorClosing),
      customAnimationOnDoorTapped(o.customAnimationOnDoorTapped), doorTransforms(o.doorTransforms),
      multiDoorRotations(o.multiDoorRotations), multiDoorOpenEases(o.multiDoorOpenEases) {}

// Copied handles still name the source's leaves until they are remapped. The copy constructor
// leaves out the open state and the cached angles, since those are keyed by the source's
// transforms; Awake fills them for the clone.
void Door::OnCloned(const eng::CloneMap& map) {
    for (auto& leaf : doorTransforms)
        leaf = map.Remap(leaf);
}

// Whatever angles the door has now become its closed pose, so it must be built closed.
void Door::Awake() {
    cachedRotation = transform()->localEulerAngles();
    for (const auto& leaf : doorTransforms)
        if (const eng::Transform* t = leaf.get()) cachedRotations[t] = t->localEulerAngles();
}

void Door::OnEnable() {
    handlers_ +=
        EventManager::RegisterHandler<CloseFridgeDoorEvent>(this, [this](const CloseFridgeDoorEvent&) {
            // A door that is already closed is skipped, or its closing actions would run without
            // any motion.
            if (isDoorOpen) Close();
        });
    handlers_ += EventManager::RegisterHandler(this, &Door::OnClosedWithBox);
    handlers_ += EventManager::RegisterHandler<DoorTappedEvent>(this, [this](const DoorTappedEvent&) {
        // Nothing here resets this latch, so the tap actions run once in a Door's life, on the
        // first tap event it hears.
        if (openAnim) return;
        openAnim = true;
        RunActions(customAnimationOnDoorTapped);
    });
}

// Pairs leaves, angles and eases by index. The result holds copies, so a caller may rewrite the
// door's lists while walking it.
std::vector<std::pair<eng::Transform*, DoorAnimInfo>> Door::Leaves() {
    std::vector<std::pair<eng::Transform*, DoorAnimInfo>> out;
    const size_t n = doorTransforms.size();
    if ((multiDoorRotations.size() != n || multiDoorOpenEases.size() != n) && !mismatchLogged_) {
        mismatchLogged_ = true;
        eng::Log::ErrorF(
            "Door '{0}' has {1} leaves but {2} rotations and {3} eases; only leaves with both open",
            gameObject()->name(), n, multiDoorRotations.size(), multiDoorOpenEases.size());
    }
    // The shortest list sets the limit: with 3 leaves, 2 rotations and 3 eases, i takes 0 and 1
    // and the third leaf stays shut. Leaves whose handle is dead are skipped too.
    for (size_t i = 0; i < n && i < multiDoorRotations.size() && i < multiDoorOpenEases.size(); ++i)
        if (eng::Transform* t = doorTransforms[i].get())
            out.push_back({t, {multiDoorRotations[i], multiDoorOpenEases[i]}});
    return out;
}

void Door::RunActions(const std::vector<std::string>& actions) {
    for (const std::string& a : actions)
        EventManager::Send(DoorActionEvent::Create(this, a));
}

// Doesn't test whether the door is open; the caller does. The flag drops when the motion starts,
// not when it ends, so a tap during the closing second can open the door again, and Turn then
// replaces the closing tween.
void Door::Close() {
    RunActions(customAnimationOnDoorClosing);
    // A list with a single leaf counts as a plain door, and the door's own transform turns.
    // OpenAll makes the same test, so opening and closing move the same transforms.
    if (isMultiDoor()) {
        for (const auto& leaf : doorTransforms)
            if (eng::Transform* t = leaf.get()) Turn(t, cachedRotations[t], kOpenSeconds);
    } else {
        Turn(transform(), cachedRotation, kOpenSeconds);
    }
    isDoorOpen = false;
}

// The quicker close for dynamic doors. It also turns the door's own transform when there are
// several leaves, which Close does not.
void Door::OnClosedWithBox(const CustomDoorTriggerEvent&) {
    if (!isDynamicDoor || !isDoorOpen) return;
    RunActions(customAnimationOnDoorClosing);
    // The leaves close with the parent, or they would stay open on a closed door.
    for (const auto& leaf : doorTransforms)
        if (eng::Transform* t = leaf.get(); t && t != transform())
            Turn(t, cachedRotations[t], kDynamicCloseSeconds);
    eng::Transform* t = transform();
    eng::tween::Kill(t);
    // The tween is built here rather than through Turn because the after-close actions hang on its
    // completion. The handle covers a door destroyed within that half second.
    eng::Handle<Door> self(this);
    eng::tween::LocalRotate(t, cachedRotation, kDynamicCloseSeconds).SetId(t).OnComplete([self] {
        if (Door* d = self.get()) d->RunActions(d->customAnimationAfterCloseDoor);
    });
    isDoorOpen = false;
}

// ---------------------------------------------------------------- openers

void DoorOpener::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &DoorOpener::OnDoorTapped);
}

// Filters out misses and open doors, then leaves the manner of opening to the virtual Open.
void DoorOpener::OnDoorTapped(const DoorTappedEvent& e) {
    Door* door = TappedDoor(e);
    if (!door || door->isDoorOpen) return;
    Open(*door, e);
}

// Starts every leaf together and ignores the eases from Leaves; only the delayed opening uses
// them. The door counts as open from the first moment of the turn.
void DoorOpener::OpenAll(Door& door) {
    if (door.isMultiDoor())
        for (auto& [leaf, info] : door.Leaves())
            Turn(leaf, info.rot, Door::kOpenSeconds);
    else
        Turn(door.transform(), door.Rotation, Door::kOpenSeconds);
    door.isDoorOpen = true;
}

void DoorOpener::Open(Door& door, const DoorTappedEvent&) {
    OpenAll(door);
}

void GenericPlatformController::Open(Door& door, const DoorTappedEvent& e) {
    if (!door.isMultiDoor() || !door.isMultiDoorDelayedOpen) {
        door.isDoorOpen = true;
        OpenAll(door);
        return;
    }
    // Set before the routine starts, so a second tap during the staggered opening is turned away
    // in OnDoorTapped.
    door.isDoorOpen = true;
    eng::StartRoutine(this, DelayedOpenMulti(eng::Handle<Door>(&door), e.hit.point));
}

// The handle and hit point are taken by value because the routine outlives the tap event. The raw
// door pointer is used only before the first wait; after that the handle is asked again.
eng::Routine GenericPlatformController::DelayedOpenMulti(eng::Handle<Door> handle, eng::Vec3 hitPoint) {
    Door* door = handle.get();
    if (!door) co_return;
    // Each leaf keeps its own angle and ease however the leaves are ordered.
    auto leaves = door->Leaves();
    // Measures from the middle of the visible mesh, because a leaf's pivot may lie at its hinge,
    // far from where the finger landed. Without a renderer the pivot has to do.
    auto centre = [](const eng::Transform* t) {
        const auto* r = t->gameObject()->GetComponentInChildren<eng::MeshRenderer>(true);
        return r ? r->bounds().center : t->position();
    };
    // Squared distances sort the same way as real ones (4 before 9, as 2 before 3), and leaves
    // equally far away keep their listed order.
    std::stable_sort(leaves.begin(), leaves.end(), [&](const auto& a, const auto& b) {
        return (centre(a.first) - hitPoint).SqrLength() < (centre(b.first) - hitPoint).SqrLength();
    });
    std::vector<DoorLeafPose> poses;
    std::vector<eng::Handle<eng::Transform>> order;
    // All three lists are rewritten in the sorted order, so index i still means the same leaf in
    // each. A leaf that Leaves dropped disappears from the door here.
    door->multiDoorRotations.clear();
    door->multiDoorOpenEases.clear();
    for (const auto& [leaf, info] : leaves) {
        poses.push_back({leaf->position().y, info.rot});
        order.emplace_back(leaf);
        door->multiDoorRotations.push_back(info.rot);
        door->multiDoorOpenEases.push_back(info.ease);
    }
    door->doorTransforms = order;
    const DoorSchedule schedule = DelayedDoorSchedule(poses);
    // Start times count from the tap, and this holds how much of that has been waited. Starts of
    // 0, 0.2 and 0.2 give one wait of 0.2 s, after which the second and third leaves turn
    // together.
    float at = 0;
    for (size_t i = 0; i < leaves.size(); ++i) {
        if (schedule.starts[i] > at) {
            auto w = eng::WaitSeconds(schedule.starts[i] - at);
            co_await std::move(w);
            at = schedule.starts[i];
        }
        // A leaf can vanish during a wait, so its handle is resolved only now; its angle and ease
        // come from the local copy.
        if (eng::Transform* t = order[i].get())
            Turn(t, leaves[i].second.rot, Door::kOpenSeconds, leaves[i].second.ease);
    }
    co_await eng::WaitSeconds(schedule.openAt - at);
    if (Door* d = handle.get()) d->isDoorOpen = true;
}

// ---------------------------------------------------------------- tool box

void ToolBoxController::Start() {
    handlers_ += EventManager::RegisterHandler<GamePlayingEndEvent>(
        this, [](const GamePlayingEndEvent&) { EventManager::Send(TutorialHideEvent::Create()); });
    // The hint is only for players who have not yet tapped the lock, and it needs a lid to move.
    if (eng::Preferences::Instance().GetInt(kFirstToolboxKey, 0) == 0 && m_DoorObject)
        eng::StartRoutine(this, PlayDoorAnimationWithDelay());
}

// The stored key is read after both waits, since the lock may be tapped during either. The 2 s
// wait matches the wiggle's length, so the hint comes back every 7 s.
eng::Routine ToolBoxController::PlayDoorAnimationWithDelay() {
    while (true) {
        co_await eng::WaitSeconds(kHintWait);
        if (eng::Preferences::Instance().GetInt(kFirstToolboxKey, 0) != 0) co_return;
        PlayDoorAnimation();
        co_await eng::WaitSeconds(2.0f);
        if (eng::Preferences::Instance().GetInt(kFirstToolboxKey, 0) == 1) co_return;
    }
}

// Two swings of 0.5 s out and 0.5 s back, 2 s in all, ending at zero local angles. The sequence
// carries the lid as its id, so a Turn on the same transform cuts the wiggle short.
void ToolBoxController::PlayDoorAnimation() {
    eng::Transform* lid = m_DoorObject.get();
    if (!lid) return;
    eng::tween::Kill(lid);
    eng::Sequence s = eng::tween::NewSequence().SetId(lid);
    for (int i = 0; i < 2; ++i) {
        s.Append(
            eng::tween::LocalRotate(lid, {0, 0, m_DoorObjectRotateValue}, 0.5f).SetEase(eng::Ease::InCubic));
        s.Append(eng::tween::LocalRotate(lid, {0, 0, 0}, 0.5f).SetEase(eng::Ease::InExpo));
    }
}

// The lid opens in either case; a box follows only for a top door while no box is active.
void ToolBoxController::Open(Door& door, const DoorTappedEvent&) {
    InputManager* input = gameObject()->engine().FindObjectOfType<InputManager>();
    if (door.DoorType == DoorType::Top && input && !input->IsBoxActive)
        eng::StartRoutine(this, OpenBoxAutoOnTapDoor(eng::Handle<Door>(&door)));
    OpenAll(door);
}

eng::Routine ToolBoxController::OpenBoxAutoOnTapDoor(eng::Handle<Door> door) {
    eng::Engine& engine = gameObject()->engine();
    if (InputManager* input = engine.FindObjectOfType<InputManager>()) {
        // Claimed before the wait, so another top lid tapped in that half second finds a box
        // active and doesn't start a second one.
        input->IsBoxInTransition = true;
        input->IsBoxActive = true;
    }
    co_await eng::WaitSeconds(0.5f);
    Door* d = door.get();
    if (!d) co_return;
    BaseBoxGrid* nearest = nullptr;
    float best = 0;
    // Grids without a box controller are passed over. The strict comparison keeps the first grid
    // found when two are equally near.
    for (BaseBoxGrid* g : engine.FindObjectsOfType<BaseBoxGrid>()) {
        const float dist = (g->transform()->position() - d->transform()->position()).SqrLength();
        if (g->BoxController() && (!nearest || dist < best)) nearest = g, best = dist;
    }
    if (!nearest) co_return;
    BoxConroller* box = nearest->BoxController();
    // The box's mark and the current grid are set before the event goes out, so its handlers
    // already find them. The input manager is looked up afresh because the wait may have outlived
    // it.
    box->isDoorTriggerBox = true;
    if (InputManager* input = engine.FindObjectOfType<InputManager>()) input->GlobalBaseBoxGrid = nearest;
    EventManager::Send(BoxOpenEvent::Create(box, nearest));
}

void ToolboxDoorTrigger::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &ToolboxDoorTrigger::TriggerDoor);
    handlers_ += EventManager::RegisterHandler<DoorActionEvent>(this, [this](const DoorActionEvent& e) {
        if (e.action == "LockOpenAnimation") LockOpenAnimation();
        if (e.action == "LockCloseAnimation") LockCloseAnimation();
    });
}

// Any door tap springs the lock, but only a hit on the lock's own object, not on a child of it,
// ends the hint. Storing 1 is what stops the tool box's hint loop.
void ToolboxDoorTrigger::TriggerDoor(const DoorTappedEvent& e) {
    LockOpenAnimation();
    const eng::Transform* hit = e.hit.transform;
    if (!hit || !hit->gameObject()->GetComponent<ToolboxDoorTrigger>()) return;
    eng::Preferences& prefs = eng::Preferences::Instance();
    if (prefs.GetInt(ToolBoxController::kFirstToolboxKey, 0) == 1) return;
    prefs.SetInt(ToolBoxController::kFirstToolboxKey, 1);
    EventManager::Send(TutorialHideEvent::Create());
}

void ToolboxDoorTrigger::LockOpenAnimation() {
    Turn(m_LockObject.get(), {m_LockAnimationXAngle, 0, 0}, 0.25f, eng::Ease::OutCubic);
}

void ToolboxDoorTrigger::LockCloseAnimation() {
    Turn(m_LockObject.get(), {0, 0, 0}, m_LockAnimationDuration, eng::Ease::OutCirc);
}

// ---------------------------------------------------------------- sliding door

void SlidingDoorController::OnCloned(const eng::CloneMap& map) {
    m_SlidingDoorAnimator = RemapAnimator(map, m_SlidingDoorAnimator);
}

// Null when no camera system is registered; both callers check for it.
eng::Camera* SlidingDoorController::Camera() const {
    auto* cameras = Tovan::FindRegistered<CameraSystem>();
    return cameras ? cameras->MainCamera() : nullptr;
}

void SlidingDoorController::OnEnable() {
    _canMoveSlidingDoor = true;
    _isGameEnded = false;
    handlers_ +=
        EventManager::RegisterHandler<BoxControlInputEvent>(this, [this](const BoxControlInputEvent&) {
            // Box input freezes the door until the all-boxes-closed signal connected below. The
            // rest runs only while the tutorial is pending: it stops the hint and slides the door
            // back to local z 0.
            _canMoveSlidingDoor = false;
            if (!CheckTutorialCondition()) return;
            EventManager::Send(TutorialHideEvent::Create());
            SetAnimatorBool(m_SlidingDoorAnimator.get(), "is_Sliding", false);
            eng::tween::LocalMoveZ(transform(), 0, 0.1f).SetId(this);
        });
    handlers_ += EventManager::RegisterHandler<GameWonEvent>(this, [this](const GameWonEvent&) { End(); });
    handlers_ +=
        EventManager::RegisterHandler<GameFailedEvent>(this, [this](const GameFailedEvent&) { End(); });
    handlers_ +=
        EventManager::RegisterHandler<LevelUnloadedEvent>(this, [this](const LevelUnloadedEvent&) { End(); });
    connections_.push_back(
        BoxMovementManager::OnAllBoxesClosed().Connect([this] { _canMoveSlidingDoor = true; }));
    if (auto* input = Tovan::FindRegistered<InputSystem>()) {
        connections_.push_back(input->OnDown.Connect([this](eng::Vec2 p) { SlidingDoorTapped(p); }));
        connections_.push_back(input->OnUp.Connect([this](eng::Vec2) { SlidingDoorRelease(); }));
    }
}

void SlidingDoorController::OnDisable() {
    // A held door never outlives its level's input.
    SlidingDoorRelease();
    // The stored lambdas capture this component, so none of them may stay registered after it is
    // disabled.
    handlers_.Clear();
    connections_.clear();
}

// The flag keeps CanMove false until the next OnEnable, so a late tap can't pick the door up
// again.
void SlidingDoorController::End() {
    _isGameEnded = true;
    SlidingDoorRelease();
}

void SlidingDoorController::Update() {
    // The input signals report only press and release, so the motion in between is polled each
    // frame.
    if (_isSlidingDoorSelected && CanMove()) SlidingDoorMoving(InputManager::PointerPosition());
}

// Two lookups: the first preference holds the name of a second one, and the tutorial is pending
// while that second value is 0 or less. No stored name means no tutorial.
bool SlidingDoorController::CheckTutorialCondition() const {
    eng::Preferences& prefs = eng::Preferences::Instance();
    const std::string key = prefs.GetString(kTutorialKeyName, "");
    return !key.empty() && prefs.GetInt(key, 0) <= 0;
}

void SlidingDoorController::SlidingDoorTapped(eng::Vec2 screen) {
    eng::Camera* camera = Camera();
    if (!CanMove() || !camera) return;
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(camera->ScreenPointToRay(screen), &hit, kRayLength) || !hit.transform ||
        (hit.transform != transform() && !hit.transform->IsChildOf(transform())))
        return;
    auto* levels = Tovan::FindRegistered<LevelSystem>();
    eng::services::AnalyticsService::GetInstance().Event("Sliding_Door_Tapped",
                                                         levels ? levels->highestLevelNumber : 1);
    // Projected from where the door stands in the world, so a door on a moved or turned track
    // is grabbed at its own depth.
    const eng::Vec3 onScreen = camera->WorldToScreenPoint(transform()->position());
    // Depth and height must be stored before the offset is taken, as GetMouseWorldPos reads both.
    // The offset keeps the door from jumping to the finger when it is grabbed.
    _zCoord = onScreen.z;
    _yCoord = onScreen.y;
    _inputOffset = transform()->localPosition() - GetMouseWorldPos(screen);
    _isSlidingDoorSelected = true;
    // This flag is shared with the rest of the input, and SlidingDoorRelease is what clears it, so
    // anything that ends a drag has to go through there.
    InputManagerFlags::isInputManagerBlocked() = true;
    const bool tutorial = CheckTutorialCondition();
    eng::Log::Info("Tutorial Condition: " + std::string(tutorial ? "True" : "False"));
    if (!tutorial) return;
    EventManager::Send(TutorialHideEvent::Create());
    // The animator is switched off so that it can't move the door against the finger.
    SetAnimatorEnabled(m_SlidingDoorAnimator.get(), false);
    eng::Preferences& prefs = eng::Preferences::Instance();
    prefs.SetInt(prefs.GetString(kTutorialKeyName, ""), 1);
}

// Uses the finger's x but the height stored at the grab, so moving the finger up or down the
// screen doesn't shift the door.
eng::Vec3 SlidingDoorController::GetMouseWorldPos(eng::Vec2 screen) const {
    eng::Camera* camera = Camera();
    if (!camera) return {};
    // In the track's space, the one the door's local position and its bounds are in.
    const eng::Vec3 w = camera->ScreenToWorldPoint({screen.x, _yCoord, _zCoord});
    const eng::Transform* track = transform()->parent();
    return track ? track->InverseTransformPoint(w) : w;
}

void SlidingDoorController::SlidingDoorMoving(eng::Vec2 screen) {
    if (!_isSlidingDoorSelected) return;
    const eng::Vec3 w = GetMouseWorldPos(screen);
    // Despite its name, the field bounds local z. With an offset of 0.3 and bounds of -1 and 1, a
    // finger at 0.5 puts the door at 0.8, and one at 0.9 gives 1.2, cut to 1.
    const float z = std::clamp(w.z + _inputOffset.z, m_MinMaxXCoords.x, m_MinMaxXCoords.y);
    transform()->SetLocalPosition({w.x + _inputOffset.x, w.y + _inputOffset.y, z});
}

void SlidingDoorController::SlidingDoorRelease() {
    // Every lifted finger lands here, held door or not. Without this test it would also lift an
    // input block that something else had set.
    if (!_isSlidingDoorSelected) return;
    _isSlidingDoorSelected = false;
    InputManagerFlags::isInputManagerBlocked() = false;
}

// A null or any component other than a box controller is ignored.
void SlidingDoorController::CheckBoxes(eng::Component* box, bool blocked) {
    if (auto* b = dynamic_cast<BoxConroller*>(box)) b->isBoxBlocked = blocked;
}

// Colliders may sit below the box's root, hence the search up the parents. The box stays blocked
// until OnTriggerExit clears the flag.
void SlidingDoorController::OnTriggerEnter(eng::Collider* other) {
    if (other)
        if (auto* box = other->gameObject()->GetComponentInParent<BoxConroller>()) CheckBoxes(box, true);
}

void SlidingDoorController::OnTriggerExit(eng::Collider* other) {
    if (other)
        if (auto* box = other->gameObject()->GetComponentInParent<BoxConroller>()) CheckBoxes(box, false);
}

} // namespace game
