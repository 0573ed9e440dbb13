#pragma once
// What gameplay code uses of the debug options and the automatic level solver.

#include "game/framework/game_wide.h"

namespace game {

class LevelData;

// Switches of the debug panel read by the fit rules.
struct GameplayDebugOptions {
    // Game-wide, held by the engine.
    struct State {
        bool newInputOn = true;
        bool midInputOn = false;
    };
    // Cleared with the remote input improvement on, no placement fits.
    static bool& NewInputOn() { return GameWide<State>().newInputOn; }
    // With the remote input improvement on, the centred search runs first.
    static bool& MidInputOn() { return GameWide<State>().midInputOn; }

    // The debug level jump: current and highest level number (and the preference copy)
    // become `levelNumber`, then that level loads.
    static void JumpToLevel(int levelNumber);
};

// The automatic level solver. It plays a level as a player would, through the same
// events: BoxOpenEvent and BoxControlResetEvent open and close each box, and for every
// object of the level's layout a BoxGridInputEvent with isAuto set, targetPos the object's
// position in the grid's local space from the layout and the hit point that position in
// world space fills the open grid; the placement then puts the object at targetPos
// without marking cells by touch.
class IAutoFillTool {
public:
    virtual ~IAutoFillTool() = default;
    // Fills every box of the loaded level from its layout.
    virtual void FillLevel(const LevelData& level) = 0;
};

} // namespace game
