#pragma once
// The coin panels as the screens below the interface move them: shown (1) or hidden (0),
// placed and scaled. The flow provides the coin panels' own hooks; until then nothing moves.

#include "platform/core/math.h"

namespace game {

class ICurrencyPanels {
public:
    virtual ~ICurrencyPanels() = default;
    virtual void SetVisible(int /*alpha*/) {}
    virtual void SetPosition(eng::Vec2 /*position*/) {}
    virtual void SetScale(float /*scale*/) {}
};

} // namespace game
