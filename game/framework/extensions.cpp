/*
 * Turns amounts, times and loosely written numbers into display or strict text, and reads or
 * changes transforms. Both number parsers first pass their text through NormaliseNumber, which
 * settles the sign and the group separators before the engine's parser sees it. The two
 * MoveToLayer overloads form a pair: the first returns the old layers in its own walk order, and
 * the second repeats that walk to hand them back. Nothing is kept between calls except the suffix
 * table, which is built on first use.
 */
#include "game/framework/extensions.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/core/clock.h"
#include "platform/core/format.h"
#include "platform/core/object.h"

namespace game {

// ---------------------------------------------------------------- money text

const std::array<std::string, ExtentionHelpers::kAbbreviationCount>&
ExtentionHelpers::CURRENCY_ABBREVATIONS() {
    // Built once, on the first call, and shared by reference afterwards; C++ makes the
    // initialisation of a function-local static thread-safe.
    static const auto table = [] {
        std::array<std::string, kAbbreviationCount> t;
        const char* first[] = {"k", "m", "b", "t", "q"};
        for (size_t i = 0; i < 5; ++i)
            t[i] = first[i];
        // The 5 single letters and 26 * 26 pairs fill the 681 entries: index 5 gives "aa", 30
        // gives "az" and 31 gives "ba".
        for (size_t i = 5; i < kAbbreviationCount; ++i)
            t[i] = std::string{char('a' + (i - 5) / 26), char('a' + (i - 5) % 26)};
        return t;
    }();
    return table;
}

// Negative amounts, however large, also fail the test against 1000 and so take the plain form.
std::string DoubleExtentions::AbbrivateNum(double num) {
    // Not-a-number and infinities have no power of 1000: they take the plain form.
    if (!(num >= 1000) || std::isinf(num)) return eng::FormatN0(num);
    // The logarithm may land a hair below a whole power; settle on the largest power not above.
    int b = int(std::log(num) / std::log(1000.0));
    while (b > 1 && std::pow(1000.0, b) > num)
        --b;
    // Ends for every finite amount, because pow gives infinity beyond the range of a double. That
    // also holds b to 102 at most, well inside the suffix table.
    while (std::pow(1000.0, b + 1) <= num)
        ++b;
    if (b < 1) b = 1;
    double v = num / std::pow(1000.0, b);
    // The cut can leave a bare point at the end, which the trim below removes: 12300 goes "12.30"
    // to "12.3", while 123000 goes "123.00" to "123." to "123".
    std::string text = eng::FormatFixed(v, 2).substr(0, 4);
    size_t from = text.find_first_not_of('.');
    size_t to = text.find_last_not_of('.');
    text = from == std::string::npos ? std::string() : text.substr(from, to - from + 1);
    // The table starts at the first power of 1000, so b = 1 reads index 0, "k".
    return text + ExtentionHelpers::CURRENCY_ABBREVATIONS()[size_t(b - 1)];
}

// ---------------------------------------------------------------- texts and time

std::string StringExtentions::GetLastType(std::string_view fullTypeName) {
    size_t dot = fullTypeName.rfind('.');
    return std::string(dot == std::string_view::npos ? fullTypeName : fullTypeName.substr(dot + 1));
}

std::string Utils::FormatNumber(int64_t num) {
    return eng::FormatN0(double(num));
}

int64_t Utils::Now() {
    constexpr int64_t kTicksPerMs = eng::DateTime::kTicksPerSecond / 1000;
    const int64_t epoch = eng::DateTime::FromParts(1970, 1, 1).ticks;
    // Both instants are in ticks, so the division turns their difference into whole milliseconds
    // and drops the fraction.
    return (eng::DateTime::UtcNow().ticks - epoch) / kTicksPerMs;
}

// 65 gives "1:05", 3725 gives "1:02:05" and -65 gives "-1:05". Hours run on past 24 without
// turning into days.
std::string Utils::FormatTime(int64_t secs) {
    std::string sign;
    uint64_t s = uint64_t(secs);
    if (secs < 0) {
        sign = "-";
        // Negated as unsigned, since -secs would overflow for the smallest int64_t.
        s = uint64_t(0) - s;
    }
    uint64_t h = s / 3600, m = s / 60 % 60, sec = s % 60;
    char buf[64];
    if (h > 0)
        std::snprintf(buf, sizeof buf, "%llu:%02llu:%02llu", (unsigned long long)h, (unsigned long long)m,
                      (unsigned long long)sec);
    else
        std::snprintf(buf, sizeof buf, "%llu:%02llu", (unsigned long long)m, (unsigned long long)sec);
    return sign + buf;
}

namespace {

// Brings a number text to the strict form: no surrounding space, parentheses or
// trailing sign become a leading '-', group separators between digits go.
std::optional<std::string> NormaliseNumber(std::string_view s) {
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    bool negative = false;
    // The parentheses go here and the sign is put in front further down, so "(1,234)" ends as
    // "-1234".
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        negative = true;
        s = s.substr(1, s.size() - 2);
    } else if (!s.empty() && (s.back() == '-' || s.back() == '+')) {
        negative = s.back() == '-';
        s.remove_suffix(1);
        // A sign at both ends, as in "-5-", is refused.
        if (!s.empty() && (s.front() == '-' || s.front() == '+')) return std::nullopt;
    }
    std::string out;
    if (negative) out += '-';
    bool seenPoint = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '.' || c == 'e' || c == 'E') seenPoint = true;
        // Only the neighbours of a separator are checked, not the group size: "1,2" becomes "12",
        // while "1,,2" fails. After a point or an exponent the comma is copied through and left to
        // the engine's parser.
        if (c == ',' && !seenPoint) {
            bool digitBefore = i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1]));
            bool digitAfter = i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]));
            if (!digitBefore || !digitAfter) return std::nullopt;
            continue;
        }
        out += c;
    }
    // Catches a sign inside parentheses: "(-5)" has become "--5" by now.
    if (negative && !out.empty() && out.size() > 1 && (out[1] == '-' || out[1] == '+')) return std::nullopt;
    return out;
}

} // namespace

bool Utils::TryFloatParse(std::string_view s, float& f) {
    f = 0;
    auto n = NormaliseNumber(s);
    return n && eng::TryParseFloat(*n, f);
}

bool Utils::TryIntParse(std::string_view s, int& i) {
    i = 0;
    auto n = NormaliseNumber(s);
    if (!n) return false;
    if (eng::TryParseInt(*n, i)) return true;
    // Any number style also takes "12.0" and "1e3" when the value is whole and in range.
    double d = 0;
    // The range is tested before the cast because converting an out-of-range double to int is
    // undefined. "1e3" passes as 1000; "12.5" fails the floor test.
    if (!eng::TryParseDouble(*n, d) || !std::isfinite(d) || d != std::floor(d) || d < -2147483648.0 ||
        d > 2147483647.0) {
        i = 0;
        return false;
    }
    i = int(d);
    return true;
}

// ---------------------------------------------------------------- rotations

eng::Quat QuaternionExtentions::ClampRotation(const eng::Quat& q, const eng::Vec3& boundsMin,
                                              const eng::Vec3& boundsMax) {
    // c / w is the tangent of half the angle, so atan and doubling give degrees that can be
    // compared with the bounds. When c equals w the angle is 90; an upper bound of 60 turns it
    // into tan(30), about 0.577.
    auto clampAxis = [&](float c, float lo, float hi) {
        float angle = 2.0f * eng::kRad2Deg * std::atan(c / q.w);
        angle = eng::Clamp(angle, lo, hi);
        return std::tan(0.5f * eng::kDeg2Rad * angle);
    };
    return {clampAxis(q.x, boundsMin.x, boundsMax.x), clampAxis(q.y, boundsMin.y, boundsMax.y),
            clampAxis(q.z, boundsMin.z, boundsMax.z), 1.0f};
}

// ---------------------------------------------------------------- layers

std::vector<int> TransformExtentions::MoveToLayer(eng::Transform* root, int layer) {
    std::vector<int> previous;
    if (!root) return previous;
    std::vector<eng::Transform*> stack{root};
    while (!stack.empty()) {
        eng::Transform* t = stack.back();
        stack.pop_back();
        // Recorded in the order set, so the restoring walk below pairs each layer with its transform.
        previous.push_back(t->gameObject()->layer());
        t->gameObject()->SetLayer(layer);
        // Only children are filtered, so root moves whatever its layer. The stack takes the last
        // child first: a root with children A and B is recorded as root, B, A.
        for (eng::Transform* child : t->children())
            if (child->gameObject()->layer() != kIgnoreRaycastLayer) stack.push_back(child);
    }
    return previous;
}

// Layers are matched by position alone. The pairing holds only if the children, their order and
// the set of them on kIgnoreRaycastLayer are the same as when the list was recorded.
void TransformExtentions::MoveToLayer(eng::Transform* root, const std::vector<int>& layers) {
    if (!root) return;
    std::vector<eng::Transform*> stack{root};
    size_t n = 0;
    // When the list is shorter than the walk, the transforms left over keep their current layer.
    while (!stack.empty() && n < layers.size()) {
        eng::Transform* t = stack.back();
        stack.pop_back();
        for (eng::Transform* child : t->children())
            if (child->gameObject()->layer() != kIgnoreRaycastLayer) stack.push_back(child);
        t->gameObject()->SetLayer(layers[n++]);
    }
}

} // namespace game

// ---------------------------------------------------------------- transform records

namespace game {

using TE = TransformExtentions;

// Position and rotation are in world space but the scale is relative to the parent; the lossy form
// takes the world scale instead.
TransformData TE::GetTransformData(const eng::Transform& t) {
    return {t.position(), t.rotation(), t.localScale()};
}

TransformData TE::GetLocalTransformData(const eng::Transform& t) {
    return {t.localPosition(), t.localRotation(), t.localScale()};
}

TransformData TE::GetTransformDataWithLossyScale(const eng::Transform& t) {
    return {t.position(), t.rotation(), t.lossyScale()};
}

TransformDataWithDirection TE::GetTransformDataWithDirection(const eng::Transform& t) {
    return {GetTransformData(t), eng::Ray{t.position(), t.forward()}};
}

TransformDataWithDirection TE::GetLocalTransformDataWithDirection(const eng::Transform& t) {
    return {GetLocalTransformData(t), eng::Ray{t.localPosition(), t.forward()}};
}

TransformDataWithDirection TE::GetTransformDataWithDirectionAndLossyScale(const eng::Transform& t) {
    return {GetTransformDataWithLossyScale(t), eng::Ray{t.position(), t.forward()}};
}

TransformDataWithDirections TE::GetTransformDataWithDirections(const eng::Transform& t) {
    return {GetTransformData(t), t.up(), t.right(), t.forward()};
}

// Only the pose is local here; the three directions are read exactly as in the world form.
TransformDataWithDirections TE::GetLocalTransformDataWithDirections(const eng::Transform& t) {
    return {GetLocalTransformData(t), t.up(), t.right(), t.forward()};
}

TransformDataWithDirections TE::GetTransformDataWithDirectionsAndLossyScale(const eng::Transform& t) {
    return {GetTransformDataWithLossyScale(t), t.up(), t.right(), t.forward()};
}

} // namespace game
