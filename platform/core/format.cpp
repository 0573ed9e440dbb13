#include "platform/core/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace eng {

namespace {

constexpr int kMaxDecimals = 99;

const char* NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v > 0 ? "Infinity" : "-Infinity";
}

// Rounds a plain decimal digit string "123.4567" (no sign) to `decimals`
// fractional digits, halves going up in magnitude. Returns integer and fraction parts.
void RoundDigits(std::string_view digits, int decimals, std::string& intPart, std::string& fracPart) {
    size_t dot = digits.find('.');
    intPart.assign(digits.substr(0, dot));
    std::string frac = dot == std::string_view::npos ? std::string() : std::string(digits.substr(dot + 1));
    bool roundUp = frac.size() > size_t(decimals) && frac[decimals] >= '5';
    if (frac.size() < size_t(decimals)) frac.append(decimals - frac.size(), '0');
    frac.resize(decimals);
    if (roundUp) {
        // Carry through the fraction, then the integer part.
        int i = decimals - 1;
        for (; i >= 0; --i) {
            if (frac[i] == '9') {
                frac[i] = '0';
            } else {
                ++frac[i];
                break;
            }
        }
        if (i < 0) {
            int j = int(intPart.size()) - 1;
            for (; j >= 0; --j) {
                if (intPart[j] == '9') {
                    intPart[j] = '0';
                } else {
                    ++intPart[j];
                    break;
                }
            }
            if (j < 0) intPart.insert(intPart.begin(), '1');
        }
    }
    if (intPart.empty()) intPart.push_back('0');
    fracPart = std::move(frac);
}

bool AllZero(const std::string& a, const std::string& b) {
    return std::all_of(a.begin(), a.end(), [](char c) { return c == '0'; }) &&
           std::all_of(b.begin(), b.end(), [](char c) { return c == '0'; });
}

std::string Assemble(bool negative, const std::string& intPart, const std::string& fracPart, bool group) {
    std::string out;
    // A value that rounds to zero shows no sign.
    if (negative && !AllZero(intPart, fracPart)) out += '-';
    if (group) {
        size_t n = intPart.size();
        for (size_t i = 0; i < n; ++i) {
            out += intPart[i];
            size_t left = n - 1 - i;
            if (left > 0 && left % 3 == 0) out += ',';
        }
    } else {
        out += intPart;
    }
    if (!fracPart.empty()) {
        out += '.';
        out += fracPart;
    }
    return out;
}

// The exact decimal expansion of |v| (every double has a finite one), cut to a
// length that still decides rounding at `decimals` places.
std::string ExactDigits(double v, int decimals) {
    v = std::fabs(v);
    // Below a tenth of the last place nothing can round up, so no digits are needed.
    if (v < std::pow(10.0, -(decimals + 1))) return "0";
    int exp2 = 0;
    std::frexp(v, &exp2);
    // v = m * 2^(exp2 - 53) with an integer m: that many fractional digits make it exact.
    int needed = std::max(0, 53 - exp2);
    char buf[1200];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, needed);
    if (res.ec != std::errc()) return "0";
    return std::string(buf, res.ptr);
}

bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsWhite(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsWhite(s.back()))
        s.remove_suffix(1);
    return s;
}

template <class I> bool ParseInteger(std::string_view text, I& out) {
    out = 0;
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.front() < '0' || s.front() > '9') return false;
    // Parse the magnitude unsigned so the most negative value fits.
    uint64_t mag = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), mag);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
    using U = std::make_unsigned_t<I>;
    U limit = negative ? U(U(std::numeric_limits<I>::max()) + 1) : U(std::numeric_limits<I>::max());
    if (mag > limit) return false;
    out = negative ? I(0 - U(mag)) : I(mag);
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] + 32) : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

// An out-of-range result from from_chars is an underflow when the number is tiny:
// a negative exponent or nothing but zeros before the point.
bool IsUnderflow(std::string_view s) {
    size_t e = s.find_first_of("eE");
    if (e != std::string_view::npos) return e + 1 < s.size() && s[e + 1] == '-';
    std::string_view whole = s.substr(0, s.find('.'));
    return std::all_of(whole.begin(), whole.end(), [](char c) { return c == '0'; });
}

template <class F> bool ParseFloating(std::string_view text, F& out) {
    out = 0;
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    if (EqualsNoCase(s, "nan")) {
        out = std::numeric_limits<F>::quiet_NaN();
        return true;
    }
    if (EqualsNoCase(s, "infinity")) {
        out = negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
        return true;
    }
    // from_chars would also take "inf", "nan(...)" and hex forms; only plain decimals go through.
    if (!((s.front() >= '0' && s.front() <= '9') || s.front() == '.')) return false;
    F v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (res.ptr != s.data() + s.size()) return false;
    if (res.ec == std::errc::result_out_of_range) {
        if (!IsUnderflow(s)) return false;
        v = 0;
    } else if (res.ec != std::errc()) {
        return false;
    }
    out = negative ? -v : v;
    return true;
}

} // namespace

std::string FormatN(double value, int decimals) {
    if (!std::isfinite(value)) return NonFinite(value);
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    std::string intPart, fracPart;
    RoundDigits(ExactDigits(value, decimals), decimals, intPart, fracPart);
    return Assemble(std::signbit(value), intPart, fracPart, true);
}

std::string FormatN0(double value) {
    return FormatN(value, 0);
}

std::string FormatShortest(double value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string FormatFixed(double value, int decimals) {
    if (!std::isfinite(value)) return NonFinite(value);
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    double mag = std::fabs(value);
    std::string intPart, fracPart;
    if (mag == 0) {
        RoundDigits("0", decimals, intPart, fracPart);
    } else {
        // 15 significant digits in scientific form, then moved into plain digits.
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific, 14);
        std::string_view sci(buf, res.ptr - buf);
        size_t e = sci.find('e');
        int exp10 = 0;
        std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exp10);
        std::string mant;
        for (char c : sci.substr(0, e))
            if (c != '.') mant += c; // 15 digits, point after the first
        std::string plain;
        int pointAt = 1 + exp10; // digits before the point
        if (pointAt <= 0) {
            plain = "0." + std::string(-pointAt, '0') + mant;
        } else if (pointAt >= int(mant.size())) {
            plain = mant + std::string(pointAt - mant.size(), '0');
        } else {
            plain = mant.substr(0, pointAt) + "." + mant.substr(pointAt);
        }
        RoundDigits(plain, decimals, intPart, fracPart);
    }
    return Assemble(std::signbit(value), intPart, fracPart, false);
}

bool TryParseInt(std::string_view text, int& out) {
    return ParseInteger(text, out);
}
bool TryParseInt64(std::string_view text, int64_t& out) {
    return ParseInteger(text, out);
}
bool TryParseFloat(std::string_view text, float& out) {
    return ParseFloating(text, out);
}
bool TryParseDouble(std::string_view text, double& out) {
    return ParseFloating(text, out);
}

} // namespace eng
