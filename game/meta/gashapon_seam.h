#pragma once
// The capsule-toy machine, not built yet, raises whether it is open; the gameplay window
// hides its controls meanwhile.

#include "platform/core/signal.h"

namespace game {

class IGashaponController {
public:
    virtual ~IGashaponController() = default;
    eng::Signal<bool> OnGashaponSetVisible;
};

} // namespace game
