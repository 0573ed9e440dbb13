#pragma once
// Animator calls for code that also uses tweens (the animator's and the tweens' headers do
// not mix in one file). Each does nothing without an animator.

#include <string>

#include "platform/core/handle.h"

namespace eng {
class Animator;
class CloneMap;
} // namespace eng

namespace game {

void SetAnimatorSpeed(eng::Animator* animator, float speed);
void SetAnimatorBool(eng::Animator* animator, const std::string& name, bool value);
void SetAnimatorEnabled(eng::Animator* animator, bool enabled);
// A copied object's animator reference, pointed at the copy's own animator.
eng::Handle<eng::Animator> RemapAnimator(const eng::CloneMap& map,
                                         const eng::Handle<eng::Animator>& animator);

} // namespace game
