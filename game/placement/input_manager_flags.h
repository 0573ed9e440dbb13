#pragma once
// The placement input's screen take-over flag. It lives apart from the InputManager
// component so that the input hub can read it without the placement; InputManager
// derives from this holder, so InputManager::isInputManagerBlocked() names the same flag.
// The flag is game-wide, held by the engine.

#include "game/framework/game_wide.h"

namespace game {

struct InputManagerFlags {
    struct State {
        bool blocked = false;
    };
    // Set by screens that take the touch over (capsule-toy screen, sliding door, boxed-basket
    // unboxing, separator drag, dirty-box wipe): touches then neither place objects nor count
    // as the level's first touch.
    static bool& isInputManagerBlocked() { return GameWide<State>().blocked; }
};

} // namespace game
