/*
 * Checks that remote numbers are held inside a range per key: first the clamp alone, then the
 * table of ranges against the key list, then the values the game reads. The last test puts values
 * in through values() and reads them live from ConfigVars or, after StartFrame(), from the store.
 * One LogCapture spans that whole test, so its warning counts add up and the order of the steps
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "config/config_fixture.h"
#include "game/config/config_vars.h"
#include "game/config/remote_limits.h"
#include "platform/core/log.h"

using namespace game;

namespace {

class RemoteLimitsTest : public ConfigTest {};

TEST(RemoteLimits, AValueIsHeldInsideItsRangeAndNotANumberGivesTheDefault) {
    const RemoteLimit seconds{"a_duration", 0, 60};
    const RemoteLimit taps{"a_count", 1, 100};
    // With the last field true, zero or less gives the default instead of the minimum: 0 and -5
    // become 60, while 0.5 is still raised to 1.
    const RemoteLimit countdown{"a_countdown", 1, 3600, true};
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        RemoteLimit limit;
        double value, def, used;
    };
    const Case cases[] = {
        {seconds, 0.2, 0.2, 0.2},       {seconds, 60, 0.2, 60},  {seconds, 1e30, 0.2, 60},
        {seconds, inf, 0.2, 60},        {seconds, -3, 0.2, 0},   {seconds, -inf, 0.2, 0},
        {seconds, std::nan(""), 2, 2},  {taps, 0, 1, 1},         {taps, 1e9, 1, 100},
        {taps, std::nan(""), 500, 100}, // a default outside the range is held too
        {countdown, 0, 60, 60},         {countdown, -5, 60, 60}, {countdown, 0.5, 60, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.limit.key) + " " + std::to_string(c.value));
        EXPECT_EQ(ClampRemoteValue(c.value, c.def, c.limit), c.used);
    }
}

TEST_F(RemoteLimitsTest, EveryRangeHoldsItsKeysDefaultAndNamesAKeyThatIsRead) {
    for (const RemoteLimit& limit : RemoteLimits()) {
        SCOPED_TRACE(std::string(limit.key));
        const RemoteKeyInfo* row = nullptr;
        for (const RemoteKeyInfo& r : RemoteKeyList())
            if (r.key == limit.key) row = &r;
        ASSERT_NE(row, nullptr) << "a range for a key the game reads";
        ASSERT_NE(row->type, RemoteReadType::Text);
        ASSERT_NE(row->type, RemoteReadType::Bool);
        const double def = std::visit(
            [](const auto& v) -> double {
                // A default that is no number becomes NaN, which fails both comparisons below, so
                // such a row cannot pass unnoticed.
                if constexpr (std::is_arithmetic_v<std::decay_t<decltype(v)>>)
                    return double(v);
                else
                    return std::nan("");
            },
            row->def);
        EXPECT_LE(limit.min, def);
        EXPECT_GE(limit.max, def);
    }
}

TEST_F(RemoteLimitsTest, EveryReadIsHeldToTheRangeWithOneWarningNamingTheKeyPerValue) {
    const ConfigVars& vars = ConfigVars::Instance();
    eng::LogCapture log;
    values().SetValue("box_reset_time_interval", 1e30);
    EXPECT_EQ(vars.BoxResetTimeInterval(), 60.0f);
    EXPECT_EQ(vars.BoxResetTimeInterval(), 60.0f);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1) << "read at every use, told once";
    EXPECT_TRUE(
        log.Contains(eng::LogLevel::Warning,
                     "Remote value 'box_reset_time_interval' of 1e+30 is outside 0 to 60; 60 is used"));
    values().SetValue("box_reset_time_interval", -1);
    EXPECT_EQ(vars.BoxResetTimeInterval(), 0.0f);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2) << "a new value is told again";
    values().SetValue("box_reset_time_interval", 1.5);
    EXPECT_EQ(vars.BoxResetTimeInterval(), 1.5f);

    // Read once at start-up into the store, held the same way.
    values().SetValue("no_thanks_appear_duration", 1e30);
    // This still fits a 32-bit int, so the 1000 below comes from the range and not from an
    // overflow.
    values().SetValue("initial_undo_count", 2000000000);
    // Both values must be set before this call, because the store reads them only once.
    StartFrame();
    EXPECT_EQ(Store().NoThanksAppearDuration, 60.0f);
    EXPECT_EQ(Store().InitialUndoCount, 1000);
    // Two from the live reads plus one for each start-up value; the 1.5 in range added none.
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 4);

    // A key without a range is read as it is.
    values().SetValue("level_loop_index", 123456);
    EXPECT_EQ(vars.levelLoopFromIndex(), 123456);
}

} // namespace
