/*
 * Converts bytes to Base64 text and back, three bytes to four letters, by way of a 24-bit group.
 * The decoding table is derived from kAlphabet at compile time, so the two directions cannot
 * disagree.
 */
#include "game/framework/base64.h"

#include <array>
#include <cstdint>

namespace game {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeReverse() {
    std::array<int8_t, 256> r{};
    for (auto& v : r)
        v = -1;
    for (int i = 0; i < 64; ++i)
        r[uint8_t(kAlphabet[i])] = int8_t(i);
    return r;
}
constexpr auto kReverse = MakeReverse();
} // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 letters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The uint8_t casts stop a negative char from spreading its sign over the higher bits.
        // "Man" gives 0x4D616E, split into 19, 22, 5, 46, hence "TWFu".
        uint32_t n =
            uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest) {
        // One or two left-over bytes keep their high places and the rest is zero: "M" gives 19, 16
        // and two pads, "TQ==".
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (rest == 2) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += rest == 2 ? kAlphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int pad = 0;
        uint32_t n = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            if (c == '=') {
                // Padding only at the end, in the last one or two places.
                if (!last || k < 2) return std::nullopt;
                ++pad;
                // The empty shift keeps the earlier letters in place, so "TQ==" still yields 0x4D
                // in the top byte.
                n <<= 6;
                continue;
            }
            // A letter after padding, as in "TQ=A", is refused.
            if (pad) return std::nullopt;
            int8_t v = kReverse[uint8_t(c)];
            if (v < 0) return std::nullopt;
            n = n << 6 | uint32_t(v);
        }
        out += char(n >> 16 & 0xFF);
        if (pad < 2) out += char(n >> 8 & 0xFF);
        if (pad < 1) out += char(n & 0xFF);
    }
    return out;
}

} // namespace game
