#pragma once
// The one scene component that turns a touch in the level into an action. On every
// pointer-down and every drag step it casts one ray from the main camera through the
// pointer and hands the hit, in a fixed order, to five tests: open a box, feed the bowl,
// feed a cell of the open box, open the fridge, tap a door. The first test that handles
// the hit ends the touch. The bowl and cell tests only send input events; the placement
// (ObjectSpawnManager) turns them into placed or taken-back objects. Pointer-up sends
// ResetGridEvent, which ends the gesture.
//
// Screen points for scripted touches: a closed box is hit through the collider on its
// BoxConroller's object, an open box's cells through the collider on the box root (the
// BaseBoxGrid's object) at BaseBoxGrid::CellWorldPosition, a placed object through its
// own collider. CellScreenPoint does the projection with the camera the hub uses.

#include <vector>

#include "game/boxes/base_box_grid.h"
#include "game/framework/event_manager.h"
#include "game/placement/input_manager_flags.h"
#include "game/placement/side_controller.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/physics/physics.h"
#include "platform/routine/routine.h"

namespace eng {
class Camera;
}

namespace game {

class BaseBoxGrid;
class BoxConroller;
class CustomItemBox;
class InputSystem;
struct BoxReadyEvent;
struct BoxUnreadyEvent;
struct BoxControlResetEvent;
struct RewardedBoxAdNotReadyOrNotFullyWatchedEvent;
struct KeyNotFoundEvent;
struct OnIceBoxClickedEvent;
struct LevelLoadedEvent;
struct GameWonEvent;
struct GameFailedEvent;
struct TimedContentDoneSuccessfullyEvent;

class InputManager : public eng::Component, public InputManagerFlags {
public:
    ENG_CLONEABLE(InputManager)
    InputManager() = default;
    // A copy starts with no touch state and no connections.
    InputManager(const InputManager& o) : eng::Component(o) {}

    static constexpr float kRayLength = 100.0f;
    // Least game time between two bowl feeds of a held finger.
    static constexpr float kBowlHoldInterval = 0.15f;
    // Touches are ignored this long after a timed challenge was won.
    static constexpr float kTimedContentPause = 0.35f;
    static constexpr const char* kDoorTag = "Door";

    // The box last opened, kept after it closes until another opens or a standard level loads.
    eng::Handle<BaseBoxGrid> GlobalBaseBoxGrid;
    eng::Handle<BaseBoxGrid> baseBoxGrid; // under the placed object touched last
    bool IsBoxActive = false;             // a box is open or opening
    bool IsBoxInTransition = false;       // the open box is moving
    bool isGameEnded = false;
    bool IsFridgeOpen = false;
    bool isTapAndHolding = false;
    eng::Handle<eng::Camera> mainCamera;
    eng::Handle<BaseBoxGrid> lastBox; // opened last by the box test
    float customShapeWaitInterval = 0;

    // ---- the input hub's handlers ----
    void OnTouch(eng::Vec2 position);
    void OnTouchDrag(eng::Vec2 position);
    void OnReset(eng::Vec2 position);
    // The dispatch through the engine's current pointer position; `position` is not used.
    void Touch(eng::Vec2 position, bool drag);
    // The dispatch with the ray through a given screen point.
    void TouchAt(eng::Vec2 screenPoint, bool drag);
    void RegisterInputs();
    void UnregisterInputs();
    bool InputsRegistered() const { return !inputConnections_.empty(); }

    // ---- the five tests; true when the test handled the hit ----
    bool IsBoxInputAvailable(const eng::RaycastHit& hit);
    bool IsCustomShapeGridInputAvailable(const eng::RaycastHit& hit);
    bool IsGridInputAvailable(const eng::RaycastHit& hit, bool drag);
    bool IsFridgeInputAvailable(const eng::RaycastHit& hit);
    bool IsDoorInput(const eng::RaycastHit& hit);
    // The open grid or one of its sub-boxes.
    bool IsBoxPlacable(const BaseBoxGrid* grid) const;
    void SendToAvailableGrid(const eng::Vec3& point, int inputType, BaseBoxGrid* grid, bool drag);

    // The main camera of the camera service, or the cached one.
    eng::Camera* Camera();
    // The screen point of a cell's floor-0 centre through Camera().
    eng::Vec2 CellScreenPoint(const BaseBoxGrid& grid, int row, int column);
    // The screen point of the centre of a closed box's pick collider (of its root without one).
    eng::Vec2 BoxScreenPoint(const BoxConroller& box);
    // The pointer position the engine reports now (its first touch, else the mouse).
    static eng::Vec2 PointerPosition();

    // ---- handlers ----
    void OnBoxReady(const BoxReadyEvent& e);
    void OnBoxControlReset(const BoxControlResetEvent& e);
    void OnBoxUnready(const BoxUnreadyEvent& e);
    void OnRewardedBoxRefused(const RewardedBoxAdNotReadyOrNotFullyWatchedEvent& e);
    void OnKeyNotFound(const KeyNotFoundEvent& e);
    void OnIceBoxClicked(const OnIceBoxClickedEvent& e);
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnGameWon(const GameWonEvent& e);
    void OnGameFailed(const GameFailedEvent& e);
    void OnTimedContentDone(const TimedContentDoneSuccessfullyEvent& e);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Tap and hold on the bowl.
    void Update() override;

private:
    bool Raycast(eng::Camera* camera, eng::Vec2 screenPoint, eng::RaycastHit* hit) const;
    // A press on a divider is the divider's; the placement leaves it alone.
    bool PressesDivider(eng::Vec2 screenPoint);
    static constexpr float kDividerReach = 100.0f;
    void Dispatch(const eng::RaycastHit& hit, bool drag);
    eng::Routine PauseInputs();
    InputSystem* Hub();

    eng::Handle<InputSystem> inputSystem_;
    std::vector<eng::Connection> inputConnections_;
    eng::RoutineHandle pause_;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
