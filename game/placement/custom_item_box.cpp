// Apart from the bowl: the animator and the tweens name different keyframe types.
#include "game/placement/custom_shape_grid.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace game {

void CustomItemBox::OnCloned(const eng::CloneMap& map) {
    m_CustomItemAnimator = map.Remap(m_CustomItemAnimator);
    m_CustomItemCollider = map.Remap(m_CustomItemCollider);
}

void CustomItemBox::PlayFilledAnimation() {
    isFilled = true;
    if (eng::Animator* a = m_CustomItemAnimator.get()) a->SetTrigger(m_FilledTriggerString);
    eng::Engine& engine = gameObject()->engine();
    if (eng::Collider* c = m_CustomItemCollider.get()) engine.Destroy(c);
    engine.Destroy(this);
}

} // namespace game
