/*
 * Converts doubles to three integer types and checks that fractions are cut off, values beyond a
 * type's range end at its nearest limit, and NaN gives a chosen fallback.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/core/saturate.h"

namespace {

TEST(SaturatingCast, EveryDoubleGivesAnIntegerInRange) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double v;
        int asInt;
        long long asLong;
        uint32_t asUnsigned;
    };
    // 2147483648.0 is one more than int can hold, so int stops at 2147483647 while the wider
    // ranges keep the value. The lowest int is written as a subtraction because 2147483648 is no
    // int literal.
    const Case cases[] = {
        {0.0, 0, 0, 0},
        {-7.9, -7, -7, 0}, // cut off towards zero, as a cast would
        {2147483647.0, 2147483647, 2147483647, 2147483647u},
        {2147483647.5, 2147483647, 2147483647, 2147483647u},
        {2147483648.0, 2147483647, 2147483648LL, 2147483648u},
        {-2147483649.0, -2147483647 - 1, -2147483649LL, 0},
        {1e308, 2147483647, std::numeric_limits<long long>::max(), 4294967295u},
        {-1e308, -2147483647 - 1, std::numeric_limits<long long>::min(), 0},
        {inf, 2147483647, std::numeric_limits<long long>::max(), 4294967295u},
        {-inf, -2147483647 - 1, std::numeric_limits<long long>::min(), 0},
        {nan, -1, -1, 0}, // not a number: the value asked for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(eng::SaturatingCast<int>(c.v, -1), c.asInt);
        EXPECT_EQ(eng::SaturatingCast<long long>(c.v, -1), c.asLong);
        // Without a second argument the fallback for NaN is 0.
        EXPECT_EQ(eng::SaturatingCast<uint32_t>(c.v), c.asUnsigned);
    }
}

} // namespace
