#pragma once
// The coin price of a paid hint, from its remote value: the whole part, or the default
// when the value is negative or no number (a negative price would pay the player).

#include <cmath>

namespace game {

inline double WholeHintPrice(double remote, double fallback, bool* replaced = nullptr) {
    const bool bad = !std::isfinite(remote) || remote < 0;
    if (replaced) *replaced = bad;
    return std::floor(bad ? fallback : remote);
}

} // namespace game
