/*
 * Pins down how numbers turn into text and back, independent of the user's locale. The format
 * tests run a table of values through the grouped and the ungrouped formatter; the parse tests
 * feed good and bad text to the integer and floating-point parsers and check both the returned
 * flag and the output variable. A last test joins the two sides by parsing formatted text again.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/format.h"

using namespace eng;

namespace {

// One value with its expected texts: n0 and n2 are grouped by thousands with no and two decimals,
// fixed2 has two decimals and no grouping. 1000 gives "1,000", "1,000.00" and "1000.00".
struct FormatCase {
    double value;
    const char* n0;
    const char* n2;
    const char* fixed2;
};

TEST(Format, GroupsRoundsAndSigns) {
    const FormatCase cases[] = {
        {0, "0", "0.00", "0.00"},
        {999, "999", "999.00", "999.00"},
        {1000, "1,000", "1,000.00", "1000.00"},
        {1234567, "1,234,567", "1,234,567.00", "1234567.00"},
        {-5000, "-5,000", "-5,000.00", "-5000.00"},
        {-1234.5, "-1,235", "-1,234.50", "-1234.50"},
        // Halves go away from zero, not to even.
        {0.5, "1", "0.50", "0.50"},
        {2.5, "3", "2.50", "2.50"},
        {-2.5, "-3", "-2.50", "-2.50"},
        {0.125, "0", "0.13", "0.13"},
        {2.675, "3", "2.67", "2.68"}, // the double sits just below 2.675; "0.00" sees 15 digits
        {1.005, "1", "1.00", "1.01"},
        {999999.5, "1,000,000", "999,999.50", "999999.50"},
        // Rounds to zero: no stray minus sign.
        {-0.4, "0", "-0.40", "-0.40"},
        {-0.001, "0", "0.00", "0.00"},
        // Big values keep every digit of the double.
        {1e15, "1,000,000,000,000,000", "1,000,000,000,000,000.00", "1000000000000000.00"},
        {1e23, "99,999,999,999,999,991,611,392", "99,999,999,999,999,991,611,392.00",
         "100000000000000000000000.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatN0(c.value), c.n0);
        EXPECT_EQ(FormatN(c.value, 2), c.n2);
        EXPECT_EQ(FormatFixed(c.value, 2), c.fixed2);
    }
    EXPECT_EQ(FormatN(1234.5678, 3), "1,234.568");
    EXPECT_EQ(FormatFixed(1.234, 0), "1");
    EXPECT_EQ(FormatN(12.5, -3), "13"); // a negative decimal count means none
}

TEST(Format, NonFiniteValuesUseInvariantWords) {
    // The unary plus turns each lambda into a plain function pointer. Without it the two lambdas
    // have different types and the braced list would not compile.
    for (auto f : {+[](double v) { return FormatN0(v); }, +[](double v) { return FormatFixed(v, 2); }}) {
        EXPECT_EQ(f(std::numeric_limits<double>::quiet_NaN()), "NaN");
        EXPECT_EQ(f(std::numeric_limits<double>::infinity()), "Infinity");
        EXPECT_EQ(f(-std::numeric_limits<double>::infinity()), "-Infinity");
    }
}

TEST(Format, IgnoresProcessLocale) {
    // A comma-decimal locale must change nothing; skip quietly where none is installed.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The text setlocale returns may be overwritten by the next call, so it is copied before the
    // locale changes.
    std::string saved = old ? old : "C";
    // A setlocale call that fails leaves the locale as it was, so the skip has nothing to restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_EQ(FormatN(1234.5, 2), "1,234.50");
    EXPECT_EQ(FormatFixed(1.5, 2), "1.50");
    double d = 0;
    EXPECT_TRUE(TryParseDouble("1.5", d));
    EXPECT_EQ(d, 1.5);
    EXPECT_FALSE(TryParseDouble("1,5", d));
    // The locale belongs to the whole process; left changed, it would carry over into later tests.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Parse, IntegersAcceptOnlyPlainDigits) {
    struct Case {
        const char* text;
        bool ok;
        int64_t value;
    };
    const Case cases[] = {
        {"42", true, 42},
        {"  -17\t", true, -17},
        {"+7", true, 7},
        {"0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483648LL},
        {"2147483648", false, 0},
        {"12a", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"1,5", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"+-1", false, 0},
        {"-", false, 0},
        {"0x10", false, 0},
        {"1 2", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from 99 shows that a refused text sets the output to 0 and does not leave the
        // old value in place.
        int v = 99;
        EXPECT_EQ(TryParseInt(c.text, v), c.ok);
        EXPECT_EQ(v, c.ok ? int(c.value) : 0);
    }
    int64_t big = 0;
    EXPECT_TRUE(TryParseInt64("-9223372036854775808", big));
    EXPECT_EQ(big, std::numeric_limits<int64_t>::min());
    // One more than the largest 64-bit value, which is 9223372036854775807, so it must be refused
    // and not wrap round.
    EXPECT_FALSE(TryParseInt64("9223372036854775808", big));
    EXPECT_TRUE(TryParseInt64(" 3000000000 ", big));
    EXPECT_EQ(big, 3000000000LL);
}

TEST(Parse, FloatingPointInvariantForms) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5},  {" -0.25 ", true, -0.25}, {"+3", true, 3},     {".5", true, 0.5},
        {"1e3", true, 1000}, {"2.5E-2", true, 0.025},  {"1e-400", true, 0}, {"1e400", false, 0},
        {"1,5", false, 0},   {"12a", false, 0},        {"", false, 0},      {".", false, 0},
        {"1e", false, 0},    {"inf", false, 0},        {"0x1p3", false, 0}, {"1.5f", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double d = 99;
        EXPECT_EQ(TryParseDouble(c.text, d), c.ok);
        // Refused texts are listed with value 0, so this also checks that a failure clears the 99.
        // Too small and too large differ: "1e-400" succeeds as 0, while "1e400" fails.
        EXPECT_EQ(d, c.value);
        float f = 99;
        bool fok = TryParseFloat(c.text, f);
        EXPECT_EQ(fok, c.ok);
        if (fok) {
            EXPECT_FLOAT_EQ(f, float(c.value));
        }
    }
    float f = 0;
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38.
    EXPECT_FALSE(TryParseFloat("1e39", f)) << "beyond float range";
    double d = 0;
    // The words the formatter writes for non-finite values are accepted, although the short form
    // "inf" in the table above is not.
    EXPECT_TRUE(TryParseDouble("NaN", d));
    EXPECT_TRUE(std::isnan(d));
    EXPECT_TRUE(TryParseDouble("-Infinity", d));
    EXPECT_EQ(d, -std::numeric_limits<double>::infinity());
}

TEST(Parse, FormattedTextParsesBack) {
    for (double v : {0.1, 123.456, -98765.4321, 1e-7}) {
        double back = 0;
        ASSERT_TRUE(TryParseDouble(FormatFixed(v, 10), back));
        // Ten decimals round by at most 0.5e-10, which stays inside the tolerance; 1e-7 is written
        // as 0.0000001000 and survives.
        EXPECT_NEAR(back, v, 1e-10);
    }
}

} // namespace
