#pragma once
// Events of placed objects: a placement or take-back handed to the placed-object pool,
// and the placement's haptic cues.

#include <optional>
#include <vector>

#include "game/framework/constants.h"
#include "game/framework/event_manager.h"
#include "game/framework/sound_types.h"
#include "platform/render/mesh.h"

namespace eng {
class Transform;
}

namespace game {

class BaseBoxGrid;
class ObjectGridDataContainer;

// An accepted placement. The index lists name the rows, columns and floors the object
// covers (none for a bowl); PitchConstant counts the cells the gesture has passed.
struct SpawnObjectPoolableEvent : Event<SpawnObjectPoolableEvent> {
    ::game::TransformData TransformData{};
    eng::Transform* ParentTransform = nullptr;
    ::game::ObjectGridDataContainer* ObjectGridDataContainer = nullptr;
    std::optional<std::vector<int>> XIndexList{};
    std::optional<std::vector<int>> YIndexList{};
    std::optional<std::vector<int>> ZIndexList{};
    int PitchConstant = 0;
    ::game::BaseBoxGrid* BaseBoxGrid = nullptr;
    eng::MeshPtr ObjectMesh{};
    int ObjectID = 0;
    ::game::SoundType SoundType = ::game::SoundType::None;
    bool isFilledObj = false; // placed by a pre-filled box at level start
};

// A placed object taken back.
struct DespawnObjectPoolableEvent : Event<DespawnObjectPoolableEvent> {
    ::game::ObjectGridDataContainer* ObjectGridDataContainer = nullptr;
    ::game::BaseBoxGrid* BaseBoxGrid = nullptr;
    ::game::SoundType SoundType = ::game::SoundType::None;
};

// Once per object placed or taken back.
struct ObjectPlaceHapticEvent : Event<ObjectPlaceHapticEvent> {};
// The wrong-fit feedback.
struct ObjectNonPlacableHpaticEvent : Event<ObjectNonPlacableHpaticEvent> {};

// Once per object placed or taken back, by the basket's object id (remaining counts).
struct SpawnedObjectsGridEvent : Event<SpawnedObjectsGridEvent> { int ObjectID = 0; };
struct DespawnedObjectsGridEvent : Event<DespawnedObjectsGridEvent> { int ObjectID = 0; };

// A gesture that placed at least one object ended: one move.
struct MoveMade : Event<MoveMade> {};
// At each win: shares (percent) of objects placed by taps and by drags.
struct InputTypeEvent : Event<InputTypeEvent> { float TapPercentage = 0; float DragPercantage = 0; };
// The take-back mode ended after taking back UndoCount objects.
struct UndoDoneEvent : Event<UndoDoneEvent> { int UndoCount = 0; };

} // namespace game
