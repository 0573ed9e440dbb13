#pragma once
// A routine scheduler apart from the engine's own, shared by features whose routines
// must all end together: the game-state machine's delayed moves run here, and leaving
// the ready state stops everything on it.

#include "platform/routine/routine.h"

namespace game {

class SeparateRoutineScheduler {
public:
    // The current engine's scheduler, made on first use; it lives on an object that
    // survives scene changes and goes with the engine.
    static eng::RoutineScheduler& Get();
    // Starts a routine there, owned by the object the scheduler lives on.
    static eng::RoutineHandle Start(eng::Routine routine);
};

} // namespace game
