#pragma once
// Events of the fridge, the boxes, their cell grids and the box kinds.

#include <functional>
#include <vector>

#include "game/framework/constants.h"
#include "game/framework/event_manager.h"
#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace eng {
class GameObject;
}

namespace game {

class BaseBoxGrid;
class BasketController;
class BoxConroller;
class ObjectGridDataContainer;

// The level end closes the fridge and room doors.
struct CloseFridgeDoorEvent : Event<CloseFridgeDoorEvent> {};
// A counted tap on an ice box.
struct IceBoxClicked : Event<IceBoxClicked> {};

// ---- the box open and close chain ----

// A tap asks a box to open; only the named controller answers.
struct BoxOpenEvent : Event<BoxOpenEvent> {
    ::game::BoxConroller* BoxController = nullptr;
    ::game::BaseBoxGrid* BaseBoxGrid = nullptr;
};
// The box controller asks for the open move; the callback runs when the turn has completed.
struct BoxOpenMovementEvent : Event<BoxOpenMovementEvent> {
    ::game::BoxConroller* BoxController = nullptr;
    eng::Vec3 WorldPosition{};
    eng::Vec3 MidPosition{}; // offset of an optional first leg; zero: none
    eng::Vec3 Angle{};
    float Duration = 0;
    float MidPosDuration = 0;
    std::function<void()> OnRotationCompletedCallback{};
};
// The close move, back to the recorded local start pose.
struct BoxCloseMovementEvent : Event<BoxCloseMovementEvent> {
    ::game::BoxConroller* BoxController = nullptr;
    eng::Vec3 LocalPosition{};
    eng::Vec3 MidPosition{}; // offset of an optional last leg; zero: none
    eng::Vec3 Angle{};
    float Duration = 0;
    float MidPosDuration = 0;
    std::function<void()> OnRotationCompletedCallback{};
};
// The open box has finished turning in; its cells take input.
struct BoxReadyEvent : Event<BoxReadyEvent> {};
// The box has finished closing.
struct BoxUnreadyEvent : Event<BoxUnreadyEvent> {};
// Refusals of a tapped box: the touch layer stops treating a box as being opened.
struct KeyNotFoundEvent : Event<KeyNotFoundEvent> {};
struct OnIceBoxClickedEvent : Event<OnIceBoxClickedEvent> {};
struct RewardedBoxAdNotReadyOrNotFullyWatchedEvent : Event<RewardedBoxAdNotReadyOrNotFullyWatchedEvent> {};
// Destroys every box grid's object at once; nothing sends it.
struct BoxDespawnEvent : Event<BoxDespawnEvent> {};
// A box with a door closed; the room's doors that close with their box react.
struct CustomDoorTriggerEvent : Event<CustomDoorTriggerEvent> {};
// The first-levels tutorial shows or hides its hand.
struct TutorialShowEvent : Event<TutorialShowEvent> {};
struct TutorialHideEvent : Event<TutorialHideEvent> {};

// ---- the box grids ----

// A box's playable cells; rewarded-video boxes are left out of the level total.
struct GridCountEvent : Event<GridCountEvent> {
    int GridCount = 0;
    ::game::BaseBoxGrid* BaseBoxGrid = nullptr;
    bool IsRewarded = false;
};
// The grid has built its cells; its box controller answers with GridCountEvent.
struct GridSetReadyEvent : Event<GridSetReadyEvent> {
    ::game::BaseBoxGrid* BaseBoxGrid = nullptr;
};
// The placement has marked a new footprint in this grid.
struct GridTargettedEvent : Event<GridTargettedEvent> {
    ::game::BaseBoxGrid* BaseBoxGrid = nullptr;
};
// The grid's filled count changed (an object recorded or forgotten).
struct FilledGridCountEvent : Event<FilledGridCountEvent> {
    ::game::BaseBoxGrid* BaseBoxGrid = nullptr;
};

// ---- heard by boxes and grids; sent by the parts named ----

// One mesh variant of an object type: inside a box and while dropping in.
struct SpawnMeshData {
    eng::MeshPtr inboxMesh;
    eng::MeshPtr spawnMesh;
};
// The basket strip's current pick; ObjectID -1 means nothing is picked (no meshes then).
struct ObjectPickEvent : Event<ObjectPickEvent> {
    ::game::BasketController* BasketController = nullptr;
    ObjectGridDataContainer* pickedObject = nullptr;
    eng::MeshPtr PickedMesh{};
    std::vector<SpawnMeshData> SpawnMesh{};
    int ObjectID = -1;
};
// The undo toggle switched take-back mode for the open box.
struct ToggleSpawnEvent : Event<ToggleSpawnEvent> {
    ::game::BaseBoxGrid* BaseBoxGrid = nullptr;
    bool IsDespawnAvalible = false;
};
// The key basket was emptied; its key flies to one locked box.
struct LockedBasketKeyFound : Event<LockedBasketKeyFound> {
    eng::GameObject* key = nullptr;
};
// The fridge door has opened.
struct OnFridgeDoorOpened : Event<OnFridgeDoorOpened> {};
// The win rules decided a win.
struct LevelWinEvent : Event<LevelWinEvent> {};
// The level-end camera move asks for the camera pose captured at level load (position, Euler).
struct LevelEndCameraPositionRequestedEvent : Event<LevelEndCameraPositionRequestedEvent> {
    std::function<void(const eng::Vec3&, const eng::Vec3&)> Callback{};
};

// ---- the lock of rewarded-video and key boxes ----

// An unlock effect at a world pose; the effect pool shows it a little later.
struct RewardedBoxParticleRequestedEvent : Event<RewardedBoxParticleRequestedEvent> {
    ::game::TransformData TransformData{};
};
// A rewarded-video box has dropped its lock after the video.
struct RewardedVideoBoxOpenedEvent : Event<RewardedVideoBoxOpenedEvent> {};
// For analytics: a locked box tapped, its video started, its video watched.
struct RewardedBoxTappedEvent : Event<RewardedBoxTappedEvent> {};
struct RewardedBoxStartedEvent : Event<RewardedBoxStartedEvent> {};
struct RewardedBoxCompletedEvent : Event<RewardedBoxCompletedEvent> {};

// For analytics: the key hint bought (with a video or with coins), its video started and watched.
struct FindTheKeyTappedEvent : Event<FindTheKeyTappedEvent> {
    bool isRewarded = false;
};
struct FindTheKeyRwStartedEvent : Event<FindTheKeyRwStartedEvent> {};
struct FindTheKeyRwCompletedEvent : Event<FindTheKeyRwCompletedEvent> {};

// The timed challenge's kinds and outcomes.
enum class TimedContentType { Box = 0, Basket = 1 };
struct TimedContentStartedEvent : Event<TimedContentStartedEvent> {
    ::game::TimedContentType TimedContentType = ::game::TimedContentType::Box;
};
struct TimedContentDoneSuccessfullyEvent : Event<TimedContentDoneSuccessfullyEvent> {
    ::game::TimedContentType TimedContentType = ::game::TimedContentType::Box;
};
struct TimedContentLostEvent : Event<TimedContentLostEvent> {
    ::game::TimedContentType TimedContentType = ::game::TimedContentType::Box;
};

} // namespace game
