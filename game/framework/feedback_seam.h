#pragma once
// The completion emoji over a world point (a row, a column or a whole box filled). The
// feedback feature answers once it is wired; without it nothing shows.

#include "platform/core/math.h"

namespace game {

class ICompletionEmoji {
public:
    virtual ~ICompletionEmoji() = default;
    virtual void ShowCompletionEmoji(const eng::Vec3& /*at*/) {}
};

} // namespace game
