#pragma once
// A TrueType font baked once into a one-channel atlas, and text layout into
// screen-space glyph quads (origin bottom-left, y up).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/render_frame.h"

namespace eng {

constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct GlyphQuad {
    Rect rect; // screen pixels
    Rect uv;   // atlas, v grows downwards as stored
};

class FontAtlas {
public:
    // Reads and bakes the font; on failure `error` says why (and which package provides the default font).
    bool Load(const std::string& path, std::string* error);
    bool LoadDefault(std::string* error) { return Load(kDefaultFontPath, error); }
    bool loaded() const { return !glyphs_.empty(); }

    int atlasSize() const { return kAtlas; }
    const std::vector<uint8_t>& atlas() const { return atlas_; } // kAtlas * kAtlas coverage bytes

    // Quads for a text in its rect: wrapped at the rect width when asked, aligned as asked.
    std::vector<GlyphQuad> Layout(const UiText& text) const;
    // Width of one line at a size, in pixels.
    float MeasureLine(std::string_view utf8, float size) const;
    float lineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size / kBakeSize; }

    static std::vector<uint32_t> DecodeUtf8(std::string_view s);

private:
    static constexpr int kAtlas = 1024;
    static constexpr float kBakeSize = 48.0f;
    struct Glyph {
        uint32_t codepoint = 0;
        float x0, y0, x1, y1; // quad relative to the pen at the baseline, y down, bake pixels
        float u0, v0, u1, v1;
        float advance;
    };
    const Glyph* Find(uint32_t cp) const;

    std::vector<uint8_t> atlas_;
    std::vector<Glyph> glyphs_;                    // sorted by codepoint
    float ascent_ = 0, descent_ = 0, lineGap_ = 0; // bake pixels
};

} // namespace eng
