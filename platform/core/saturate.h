#pragma once
// Floating point to integer without undefined behaviour: a value beyond the integer's range
// gives its nearest end, not-a-number gives `ifNaN`. The fraction is cut off as a plain cast
// would (round first for another rounding).

#include <cmath>
#include <concepts>
#include <limits>

namespace eng {

template <std::integral I> I SaturatingCast(double v, I ifNaN = 0) {
    if (std::isnan(v)) return ifNaN;
    // Both ends are exact in a double: min is -2^k, and max + 1 is 2^k.
    constexpr double lo = double(std::numeric_limits<I>::min());
    const double hi = std::ldexp(1.0, std::numeric_limits<I>::digits);
    if (v <= lo) return std::numeric_limits<I>::min();
    if (v >= hi) return std::numeric_limits<I>::max();
    return I(v);
}

} // namespace eng
