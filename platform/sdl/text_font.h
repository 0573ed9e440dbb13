#pragma once
// Glyphs rasterised by FreeType into one RGBA atlas, and text layout into
// screen-space glyph quads (origin bottom-left, y up).
//
// Load bakes the text font's Latin ranges. AddArt then bakes, into the space
// left, the icon and colour-emoji glyphs that the sprite art table names,
// plus one rounded plate that sliced backgrounds stretch. Coverage glyphs
// (text, icons, the plate) are stored as grey (c, c, c, c) so the red channel
// alone is their coverage; colour glyphs are stored premultiplied. Every bake
// bumps revision(), which tells the renderer to upload the atlas again.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sdl/render_frame.h"

namespace eng {

constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct GlyphQuad {
    Rect rect;          // screen pixels
    Rect uv;            // atlas, v grows downwards as stored
    bool color = false; // a colour glyph (emoji), not a coverage mask
};

// A baked icon or emoji: where it sits in the atlas and its shape.
struct ArtGlyph {
    Rect uv;            // atlas, v grows downwards as stored
    float aspect = 1;   // width / height of the bitmap
    bool color = false; // colour emoji
};

class FontAtlas {
public:
    FontAtlas() = default;
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Reads and bakes the text font; on failure `error` says why (and which package provides the default
    // font).
    bool Load(const std::string& path, std::string* error);
    bool LoadDefault(std::string* error) { return Load(kDefaultFontPath, error); }
    bool loaded() const { return !glyphs_.empty(); }

    // Bakes glyphs of other fonts: `fonts` names each font's file, `wanted` lists (font name,
    // codepoint). Already baked ones are skipped; a font or glyph that cannot be had is named in
    // `problems`, one line each. Colour fonts (emoji) are read at their bitmap size.
    void AddArt(const std::map<std::string, std::string>& fonts,
                const std::vector<std::pair<std::string, uint32_t>>& wanted,
                std::vector<std::string>* problems);
    std::optional<ArtGlyph> Art(const std::string& font, uint32_t codepoint) const;
    // The rounded plate: its atlas rect and the corner radius in atlas pixels.
    Rect plateUv() const { return plateUv_; }
    float plateRadius() const { return float(kPlateRadius); }

    int atlasSize() const { return kAtlas; }
    const std::vector<uint8_t>& atlas() const { return atlas_; } // kAtlas * kAtlas RGBA bytes
    int revision() const { return revision_; }

    // Quads for a text in its rect: wrapped at the rect width when asked, aligned as asked.
    std::vector<GlyphQuad> Layout(const UiText& text) const;
    // Width of one line at a size, in pixels.
    float MeasureLine(std::string_view utf8, float size) const;
    float lineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size / kBakeSize; }

    static std::vector<uint32_t> DecodeUtf8(std::string_view s);

private:
    static constexpr int kAtlas = 1024;
    static constexpr float kBakeSize = 48.0f;
    static constexpr int kArtSize = 96; // icons and emoji are baked this high
    static constexpr int kPlateRadius = 24;
    struct Glyph {
        uint32_t codepoint = 0;
        float x0, y0, x1, y1; // quad relative to the pen at the baseline, y down, bake pixels
        float u0, v0, u1, v1;
        float advance;
        bool color = false;
    };
    const Glyph* Find(uint32_t cp) const;
    // A free spot of w x h pixels (with a one-pixel gutter), or false when the atlas is full.
    bool Reserve(int w, int h, int* x, int* y);
    void BakePlate();

    std::vector<uint8_t> atlas_;
    std::vector<Glyph> glyphs_;                             // text, sorted by codepoint
    std::vector<Glyph> fallback_;                           // colour emoji texts may use, sorted
    std::map<std::pair<std::string, uint32_t>, Glyph> art_; // by font name and codepoint
    std::map<std::string, bool> brokenFonts_;               // reported once
    Rect plateUv_;
    int penX_ = 0, penY_ = 0, rowHeight_ = 0;
    int revision_ = 0;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0; // bake pixels
};

} // namespace eng
