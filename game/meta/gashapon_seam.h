#pragma once
// The capsule-toy machine, not built yet, raises whether it is open; the gameplay window
// hides its controls meanwhile. The debug panel asks it to unlock every trophy reward.

#include "platform/core/signal.h"

namespace game {

class IGashaponController {
public:
    virtual ~IGashaponController() = default;
    eng::Signal<bool> OnGashaponSetVisible;
    // Empty until the machine listens.
    eng::Signal<> OnUnlockTrophyRewardForDebugger;
};

} // namespace game
