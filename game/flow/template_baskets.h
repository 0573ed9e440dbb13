#pragma once
// The parts every basket template carries for the basket kinds, all hidden until the
// spawner tells a basket what it is: the video lock with its particle point, the timed
// badge, the frost (freeze-again buttons, countdown, frost sparkles, the icy body) and the
// cardboard box of a boxed basket (tape, flaps, the object's name, the swipe and tap hints,
// the reveal point). Also the unlock particles that the rewarded lock calls for.

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

namespace game::template_baskets {

struct KindLooks {
    eng::Color body;    // the basket's own colour, which a thawing basket fades back to
    eng::Color padlock; // the video lock
    eng::Color shackle;
};

// `size` is the basket body's (x across, y up, z deep), pivot at its bottom centre.
void AddKindViews(eng::Engine& engine, eng::GameObject& root, const eng::Vec3& size, const KindLooks& looks);

// The template the rewarded basket's unlock particles are pooled from.
eng::GameObject* BuildUnlockParticles(eng::Engine& engine, const eng::Color& color);

// The close-up's backdrop: a wide dark sheet far in front of `camera`, on the close-up layer,
// transparent so its alpha can fade.
eng::GameObject* BuildBoxedBackdrop(eng::Engine& engine, eng::Transform* camera, int layer);

} // namespace game::template_baskets
