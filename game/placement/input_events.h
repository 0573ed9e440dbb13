#pragma once
// Events between the touch input, the boxes and the placement.

#include "game/framework/event_manager.h"

namespace game {

class BoxConroller;
class BaseBoxGrid;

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

} // namespace game
