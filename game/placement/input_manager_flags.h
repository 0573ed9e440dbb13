#pragma once
// The placement input's screen take-over flag. It lives apart from the InputManager
// component so that the input hub can read it without the placement; InputManager
// derives from this holder, so InputManager::isInputManagerBlocked names the same flag.

namespace game {

struct InputManagerFlags {
    // Set by screens that take the touch over (capsule-toy screen, sliding door, boxed-basket
    // unboxing, separator drag, dirty-box wipe): touches then neither place objects nor count
    // as the level's first touch.
    static inline bool isInputManagerBlocked = false;
};

} // namespace game
