#pragma once
// Events of the fridge and the box kinds.

#include "game/framework/event_manager.h"

namespace game {

// The level end closes the fridge and room doors.
struct CloseFridgeDoorEvent : Event<CloseFridgeDoorEvent> {};
// A counted tap on an ice box.
struct IceBoxClicked : Event<IceBoxClicked> {};

} // namespace game
