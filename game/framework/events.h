#pragma once
// Events of the framework itself. Each feature declares its own events beside its code.

#include <string>

#include "game/framework/event_manager.h"

namespace game {

// Sent by the example invoker when it starts; the example listener logs its message.
struct StartEvent : Event<StartEvent> {
    std::string StartEventMessage;
};

} // namespace game
