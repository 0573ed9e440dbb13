#pragma once
// Hooks that the screens covering the level raise without knowing who listens: the rank
// pop-up (fade the level's controls out and back over a time with an easing) and the
// capsule-toy machine (true while it is open). The gameplay window listens while enabled.

#include "platform/core/signal.h"
#include "platform/tween/ease.h"

namespace game {

struct RankingManagerHooks {
    static eng::Signal<float, eng::Ease>& OnRakingSystemUIActive();
    static eng::Signal<float, eng::Ease>& OnRakingSystemUIPassive();
};

struct GashaponControllerHooks {
    static eng::Signal<bool>& OnGashaponSetVisible();
};

} // namespace game
