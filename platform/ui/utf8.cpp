/*
 * Walks UTF-8 text one character at a time. CharLength decides the step, so Length, Truncate,
 * CharStarts and PopBack agree on where characters begin.
 */
#include "platform/ui/utf8.h"

namespace eng::ui::utf8 {

size_t CharLength(std::string_view s, size_t i) {
    if (i >= s.size()) return 0;
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n <= 1) return 1;
    // A lead byte whose tail is cut off counts alone, so a step stays inside the text.
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

size_t Length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += CharLength(s, i))
        ++n;
    return n;
}

std::string Truncate(std::string_view s, size_t maxChars) {
    size_t i = 0, n = 0;
    while (i < s.size() && n < maxChars) {
        i += CharLength(s, i);
        ++n;
    }
    return std::string(s.substr(0, i));
}

std::vector<size_t> CharStarts(std::string_view s) {
    std::vector<size_t> out;
    for (size_t i = 0; i < s.size(); i += CharLength(s, i))
        out.push_back(i);
    return out;
}

bool PopBack(std::string& s) {
    if (s.empty()) return false;
    auto starts = CharStarts(s);
    // Cuts at the last character's start: "aé" has starts 0 and 1, so one byte remains.
    s.resize(starts.back());
    return true;
}

} // namespace eng::ui::utf8
