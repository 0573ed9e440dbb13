#pragma once
// The two switches of the debug panel that the fit rules read at every touch. Not saved:
// every app start begins with the middle input off and the new input on.

#include "game/framework/game_wide.h"

namespace game {

struct DebugInputFlags {
    // Cleared with the remote input improvement on, the rules give up instead of the
    // fallback cell search.
    bool newInputOn = true;
    // With the remote input improvement on, the centred search runs first.
    bool midInputOn = false;

    static DebugInputFlags& Get() { return GameWide<DebugInputFlags>(); }
};

} // namespace game
