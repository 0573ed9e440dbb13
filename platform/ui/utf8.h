#pragma once
// Small UTF-8 helpers for text limits and measuring. Malformed bytes count as
// one character each, so any input gives a sane length and never a split.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng::ui::utf8 {

// Byte length of the character starting at s[i] (1 for malformed or truncated sequences).
size_t CharLength(std::string_view s, size_t i);
size_t Length(std::string_view s);
// The first `maxChars` characters, never cutting a character in half.
std::string Truncate(std::string_view s, size_t maxChars);
// Byte offsets of every character start.
std::vector<size_t> CharStarts(std::string_view s);
// Drops the last character; false when the text is empty.
bool PopBack(std::string& s);

} // namespace eng::ui::utf8
