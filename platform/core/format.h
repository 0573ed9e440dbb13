#pragma once
// Number text that reads the same on every device: ',' groups thousands, '.'
// is the decimal point, whatever the process locale says.

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

// "1,234,567": rounded to a whole number, halves away from zero (2.5 -> "3").
std::string FormatN0(double value);
// "1,234.50": `decimals` digits (0..99), halves away from zero on the exact value.
std::string FormatN(double value, int decimals);
// "1234.50", as the custom pattern "0.00" does: the value is first taken to 15
// significant digits, then rounded half away from zero; no group separators.
std::string FormatFixed(double value, int decimals);
// The shortest text that reads back as the same double ("200", "12.5"); "0" if it cannot.
std::string FormatShortest(double value);

// Strict parsing: optional surrounding whitespace, an optional sign, digits;
// the float forms also take a '.' fraction, an exponent, and "NaN" / "Infinity".
// Anything else ("12a", "", "1,5", an out-of-range value) fails and sets the
// output to 0.
bool TryParseInt(std::string_view text, int& out);
bool TryParseInt64(std::string_view text, int64_t& out);
bool TryParseFloat(std::string_view text, float& out);
bool TryParseDouble(std::string_view text, double& out);

} // namespace eng
