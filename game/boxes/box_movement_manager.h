#pragma once
// Performs the open and close moves the box controllers request: by the box's zoom
// kind either the box root is tweened to the front and back, or the camera flies to
// the box and back. It keeps the grid's isBoxOpen / isBoxInTransition flags, calls the
// request's callback when the turn completes (the controller then sends BoxReadyEvent or
// BoxUnreadyEvent), raises OnAllBoxesClosed when a close completes with no box open, and
// remembers the camera pose of the level for the level-end camera move.
//
// A new request on the same box root (or on the camera) kills the tweens running there,
// so the last request wins and the killed move's callback never fires. After
// LevelWinEvent camera moves are refused, callbacks included.

#include "game/boxes/box_zoom_type.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_wide.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace game {

class BaseBoxGrid;
struct BoxOpenMovementEvent;
struct BoxCloseMovementEvent;
struct LevelLoadedEvent;
struct LevelWinEvent;
struct LevelEndCameraPositionRequestedEvent;

class BoxMovementManager : public eng::Component {
public:
    ENG_CLONEABLE(BoxMovementManager)

    // The camera waits this long before flying back.
    static constexpr float kCameraBackDelay = 0.3f;

    // Game-wide, held by the engine.
    struct State {
        eng::Signal<> allBoxesClosed;
        eng::Signal<BaseBoxGrid*> boxOpened;
        bool anyBoxOpen = false;
    };
    // A close has completed and no box is open (the sliding door listens).
    static eng::Signal<>& OnAllBoxesClosed() { return GameWide<State>().allBoxesClosed; }
    // A box's whole open sequence has completed.
    static eng::Signal<BaseBoxGrid*>& OnBoxOpened() { return GameWide<State>().boxOpened; }
    // Set by every open request, cleared by every close request.
    static bool& isAnyBoxOpen() { return GameWide<State>().anyBoxOpen; }

    // The camera pose when the level finished loading.
    eng::Vec3 defaultCameraWorldPosition;
    eng::Vec3 defaultCameraAngle;
    bool isGameEnd = false; // the level is won: camera moves are refused

    void OnBoxOpenMovement(const BoxOpenMovementEvent& e);
    void OnBoxCloseMovement(const BoxCloseMovementEvent& e);
    void OnLevelLoaded(const LevelLoadedEvent& e);
    void OnLevelWin(const LevelWinEvent& e);
    void OnLevelEndCameraPositionRequested(const LevelEndCameraPositionRequestedEvent& e);

    // The main camera's transform, looked up on first use (and again once it is gone).
    eng::Transform* CameraTransform();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void BoxToFront(const BoxOpenMovementEvent& e);
    void BoxBack(const BoxCloseMovementEvent& e);
    void CameraToBox(const BoxOpenMovementEvent& e);
    void CameraBack(const BoxCloseMovementEvent& e);

    eng::Handle<eng::Transform> _cameraTransform;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
