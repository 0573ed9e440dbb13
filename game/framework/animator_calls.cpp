/*
 * Passes calls on to an animator that may be null, so callers need neither a check of their own
 * nor the animator's header.
 */
#include "game/framework/animator_calls.h"

#include "platform/anim/animator.h"

namespace game {

void SetAnimatorSpeed(eng::Animator* animator, float speed) {
    if (animator) animator->SetSpeed(speed);
}

void SetAnimatorBool(eng::Animator* animator, const std::string& name, bool value) {
    if (animator) animator->SetBool(name, value);
}

void SetAnimatorEnabled(eng::Animator* animator, bool enabled) {
    if (animator) animator->SetEnabled(enabled);
}

// Takes and returns handles, and leaves an empty one to the clone map.
eng::Handle<eng::Animator> RemapAnimator(const eng::CloneMap& map,
                                         const eng::Handle<eng::Animator>& animator) {
    return map.Remap(animator);
}

} // namespace game
