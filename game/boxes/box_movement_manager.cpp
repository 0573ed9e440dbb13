/*
 * Turns open and close requests into tweens, either on the box root or on the main camera, as the
 * box's ZoomType says. Each request first sets or clears the game-wide isAnyBoxOpen flag, then
 * kills the old motion on its target and starts the new one. The request's callback follows the
 * turn, while the signals for listeners follow the end of the whole motion. Camera moves depend on
 * the pose stored at level load and touch neither the grid flags nor OnBoxOpened.
 */
#include "game/boxes/box_movement_manager.h"

#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/box_events.h"
#include "game/framework/camera_system.h"
#include "game/framework/event_manager.h"
#include "game/framework/framework_state.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"

namespace game {

namespace {

// Calling an empty std::function throws, and a request may come without a callback.
void Call(const std::function<void()>& fn) {
    if (fn) fn();
}

} // namespace

void BoxMovementManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &BoxMovementManager::OnBoxOpenMovement);
    handlers_ += EventManager::RegisterHandler(this, &BoxMovementManager::OnBoxCloseMovement);
    handlers_ += EventManager::RegisterHandler(this, &BoxMovementManager::OnLevelLoaded);
    handlers_ += EventManager::RegisterHandler(this, &BoxMovementManager::OnLevelWin);
    handlers_ += EventManager::RegisterHandler(this, &BoxMovementManager::OnLevelEndCameraPositionRequested);
}

void BoxMovementManager::OnDisable() {
    handlers_.Clear();
}

// Returns null while there is no camera system or main camera, so callers have to check.
eng::Transform* BoxMovementManager::CameraTransform() {
    if (!_cameraTransform)
        if (CameraSystem* cameras = Tovan::GetSystem<CameraSystem>())
            if (eng::Camera* camera = cameras->MainCamera()) _cameraTransform = camera->transform();
    return _cameraTransform.get();
}

void BoxMovementManager::OnBoxOpenMovement(const BoxOpenMovementEvent& e) {
    if (!e.BoxController) return;
    if (e.BoxController->ZoomType() == BoxZoomType::CameraMovement)
        CameraToBox(e);
    else
        BoxToFront(e);
}

void BoxMovementManager::OnBoxCloseMovement(const BoxCloseMovementEvent& e) {
    if (!e.BoxController) return;
    if (e.BoxController->ZoomType() == BoxZoomType::CameraMovement)
        CameraBack(e);
    else
        BoxBack(e);
}

void BoxMovementManager::BoxToFront(const BoxOpenMovementEvent& e) {
    isAnyBoxOpen() = true;
    BaseBoxGrid* grid = e.BoxController->baseBoxGripd();
    if (grid) {
        grid->isBoxOpen = true;
        grid->isBoxInTransition = true;
    }
    eng::Transform* root = e.BoxController->BoxRoot();
    if (!root) {
        eng::Log::ErrorF("Box {0} has no root to move", e.BoxController->name());
        // With nothing to turn, the callback is called at once, so the requester is not left
        // waiting.
        Call(e.OnRotationCompletedCallback);
        return;
    }
    eng::tween::Kill(root);
    eng::Sequence s = eng::tween::NewSequence().SetId(root);
    // MidPosition is an offset from where the root stands now, and zero means no such leg. A root
    // at (0, 1, 0) with an offset of (0, 0.5, 0) first goes to (0, 1.5, 0), then on to
    // WorldPosition.
    if (!(e.MidPosition == eng::Vec3::Zero()))
        s.Append(eng::tween::Move(root, root->position() + e.MidPosition, e.MidPosDuration));
    eng::Tween turn = eng::tween::Rotate(root, e.Angle, e.Duration);
    if (e.OnRotationCompletedCallback) turn.OnComplete(e.OnRotationCompletedCallback);
    // Only this second leg is joined by the turn, so with a middle leg the callback comes after
    // MidPosDuration plus Duration.
    s.Append(eng::tween::Move(root, e.WorldPosition, e.Duration)).Join(turn);
    // The grid may be destroyed while the tween runs, so the completion holds a handle. Without a
    // grid, the signal still goes out, with null.
    eng::Handle<BaseBoxGrid> gridHandle(grid);
    s.OnComplete([gridHandle] {
        BaseBoxGrid* g = gridHandle.get();
        if (!OnBoxOpened().empty()) OnBoxOpened().Emit(g);
        // Cleared after the signal, so listeners still see the grid in transition.
        if (g) g->isBoxInTransition = false;
    });
}

void BoxMovementManager::BoxBack(const BoxCloseMovementEvent& e) {
    BoxConroller& box = *e.BoxController;
    eng::Vec3 target = e.LocalPosition;
    // The box's own position is added to the requested one, while its rotation below replaces the
    // requested angle; zero means unset for both. A request for (0, 1, 0) with a putBackPosition
    // of (0, 0, 0.2) ends at (0, 1, 0.2).
    if (!(box.putBackPosition == eng::Vec3::Zero())) target = target + box.putBackPosition;
    eng::Vec3 angles = box.putBackRotation == eng::Vec3::Zero() ? e.Angle : box.putBackRotation;

    isAnyBoxOpen() = false;
    BaseBoxGrid* grid = box.baseBoxGripd();
    if (grid) {
        grid->isBoxOpen = false;
        grid->isBoxInTransition = true;
        // Applied last, so it overrides the y angle from either source.
        if (grid->isDefaultBox) angles.y = 0;
    }
    eng::Transform* root = box.BoxRoot();
    if (!root) {
        eng::Log::ErrorF("Box {0} has no root to move", box.name());
        Call(e.OnRotationCompletedCallback);
        return;
    }
    eng::tween::Kill(root);
    eng::Sequence s = eng::tween::NewSequence().SetId(root);
    eng::Tween turn = eng::tween::LocalRotate(root, angles, e.Duration);
    if (e.OnRotationCompletedCallback) turn.OnComplete(e.OnRotationCompletedCallback);
    // The opening path in reverse: move to the offset point while turning, then settle into place.
    // The callback follows the turn, so with a middle leg it comes before the box has settled.
    // Positions here are local to the root's parent, unlike the world positions of the opening.
    s.Append(eng::tween::LocalMove(root, target + e.MidPosition, e.Duration)).Join(turn);
    if (!(e.MidPosition == eng::Vec3::Zero()))
        s.Append(eng::tween::LocalMove(root, target, e.MidPosDuration));
    eng::Handle<BaseBoxGrid> gridHandle(grid);
    s.OnComplete([gridHandle] {
        if (BaseBoxGrid* g = gridHandle.get()) g->isBoxInTransition = false;
        // Another box may have been opened while this one was moving back, so the flag is read at
        // completion and not at the request.
        if (!isAnyBoxOpen()) OnAllBoxesClosed().Emit();
    });
}

void BoxMovementManager::CameraToBox(const BoxOpenMovementEvent& e) {
    // Set ahead of the isGameEnd check, so the flag follows the request even when the camera stays
    // put.
    isAnyBoxOpen() = true;
    if (isGameEnd) return;
    eng::Transform* camera = CameraTransform();
    if (!camera) {
        eng::Log::Warning("No main camera to fly to the box");
        Call(e.OnRotationCompletedCallback);
        return;
    }
    eng::tween::Kill(camera);
    eng::tween::Move(camera, e.WorldPosition, e.Duration);
    eng::Tween turn = eng::tween::Rotate(camera, e.Angle, e.Duration);
    if (e.OnRotationCompletedCallback) turn.OnComplete(e.OnRotationCompletedCallback);
}

void BoxMovementManager::CameraBack(const BoxCloseMovementEvent& e) {
    isAnyBoxOpen() = false;
    if (isGameEnd) return;
    if (eng::Transform* camera = CameraTransform()) {
        eng::tween::Kill(camera);
        eng::tween::Move(camera, defaultCameraWorldPosition, e.Duration)
            .SetDelay(kCameraBackDelay)
            .OnComplete([] {
                if (!isAnyBoxOpen()) OnAllBoxesClosed().Emit();
            });
        // The same delay as the move, so that both start together.
        eng::tween::Rotate(camera, defaultCameraAngle, e.Duration).SetDelay(kCameraBackDelay);
    }
    // The box counts as closed at once; the camera follows.
    Call(e.OnRotationCompletedCallback);
}

void BoxMovementManager::OnLevelLoaded(const LevelLoadedEvent&) {
    isGameEnd = false;
    if (eng::Transform* camera = CameraTransform()) {
        // Taken before boxes move the camera; a pose read during a flight would become the place
        // each later close returns to.
        defaultCameraWorldPosition = camera->position();
        defaultCameraAngle = camera->rotation().EulerAngles();
    }
}

void BoxMovementManager::OnLevelWin(const LevelWinEvent&) {
    isGameEnd = true;
}

void BoxMovementManager::OnLevelEndCameraPositionRequested(const LevelEndCameraPositionRequestedEvent& e) {
    // Hands out the stored level pose, not where the camera is now, and answers within the call.
    if (e.Callback) e.Callback(defaultCameraWorldPosition, defaultCameraAngle);
}

} // namespace game
