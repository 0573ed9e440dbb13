#pragma once
// A placed object has two input colliders; the remote switches choose the live one.

#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace game {

class ColliderController : public eng::Component {
public:
    ENG_CLONEABLE(ColliderController)
    void OnCloned(const eng::CloneMap& map) override;

    eng::Handle<eng::GameObject> newInputCollider;
    eng::Handle<eng::GameObject> oldInputCollider;

protected:
    // Pooled copies are enabled on every reuse, so the choice follows the current switches.
    void OnEnable() override;
};

} // namespace game
