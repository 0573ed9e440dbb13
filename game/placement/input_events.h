#pragma once
// Events between the touch input, the boxes and the placement.

#include "game/framework/event_manager.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"

namespace game {

class BoxConroller;
class BaseBoxGrid;
class CustomShapeGrid;
class CustomShapeCollider;

// The first touch on the fridge door of a level.
struct FridgeControlInputEvent : Event<FridgeControlInputEvent> {};

// A box starts its opening move.
struct BoxControlInputEvent : Event<BoxControlInputEvent> {
    ::game::BoxConroller* BoxController = nullptr;
    ::game::BaseBoxGrid* BaseBoxGrid = nullptr;
};

// The open box is sent back; no grid means "whichever box is open".
struct BoxControlResetEvent : Event<BoxControlResetEvent> {
    ::game::BaseBoxGrid* BaseBoxGrid = nullptr;
};

// A touch on a box's cells; InputId 0 is the box floor, 1 a placed object. The debug
// auto-fill sets isAuto and the object's grid-local targetPos, where it is placed.
struct BoxGridInputEvent : Event<BoxGridInputEvent> {
    ::game::BaseBoxGrid* BaseBoxGrid = nullptr;
    eng::Vec3 HitPoint{};
    int InputId = 0;
    bool drag = false;
    bool isAuto = false;
    eng::Vec3 targetPos{};
};
// A touch on a bowl; no slot when the bowl's own input collider was touched.
struct CustomShapeGridInputEvent : Event<CustomShapeGridInputEvent> {
    ::game::CustomShapeGrid* CustomShapeGrid = nullptr;
    ::game::CustomShapeCollider* Csc = nullptr;
};
// A tap on an object tagged "Door".
struct DoorTappedEvent : Event<DoorTappedEvent> {
    eng::RaycastHit hit{};
};
// The finger lifted: the gesture's cell marks are cleared.
struct ResetGridEvent : Event<ResetGridEvent> {};
// After every placement and take-back.
struct OnItemTakedOrPlaced : Event<OnItemTakedOrPlaced> {};

} // namespace game
