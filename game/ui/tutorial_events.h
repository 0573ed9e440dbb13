#pragma once
// What the first-levels tutorial tells the rest of the game: a tutorial step of a level
// (or a custom hint) is showing, and which step has just been shown. The basket strip
// holds its input while level 1's first step shows.

#include "game/framework/event_manager.h"

namespace game {

struct TutorialEvent : Event<TutorialEvent> {
    int LevelIndex = 0;
    bool Custom = false; // a custom hint rather than a level step
};

// 0 box pick, 1 basket pick, 2 placing, 3 undo (guided: hand hidden after a placement),
// 4 take-back or tick, 5 ended, 6 second-box placing.
struct TutorialStateEnded : Event<TutorialStateEnded> {
    int TutorialState = 0;
};

} // namespace game
