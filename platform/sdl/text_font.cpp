/*
 * Bakes glyphs with FreeType into one square RGBA atlas and lays out text as textured quads over
 * it. Load comes first: it resets the atlas and bakes the text glyphs and the plate, and AddArt
 * then fills the room that is left. Both place bitmaps through Reserve, which shares one pen
 * position, and raise the revision once new glyphs are in. MeasureLine and Layout decode UTF-8,
 * look glyphs up through Find and scale their bake-pixel metrics by size / kBakeSize.
 */
#include "platform/sdl/text_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace eng {

namespace {

struct Range {
    uint32_t first, count;
};
// Latin text, Latin-1 signs and letters, and a few typographic marks games use.
constexpr Range kRanges[] = {{32, 95},    {160, 96},   {0x2013, 2}, {0x2018, 3}, {0x201C, 3},
                             {0x2022, 1}, {0x2026, 1}, {0x20AC, 1}, {0x2605, 2}, {0x2713, 1}};

std::string Hex(uint32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", unsigned(cp));
    return buf;
}

} // namespace

// The lead byte gives the length and the mask for its payload bits; each following byte adds six
// bits. E2 82 AC has length 3: 0xE2 & 0x0F is 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364,
// which is U+20AC.
std::vector<uint32_t> FontAtlas::DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A stray continuation byte has length 0, and a sequence cut off by the end of the string
        // lands here too, so s[i + k] below stays in range.
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD); // broken byte: show a replacement, keep going
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is dropped, so a good character after a broken sequence survives:
            // C3 41 decodes to U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

namespace {

// One FreeType library and face for the length of a bake.
struct Face {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    // The face must go first: FT_Done_FreeType also frees the faces of its library, so the other
    // order would free the face twice.
    ~Face() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
    bool Open(const std::string& path) {
        return FT_Init_FreeType(&lib) == 0 && FT_New_Face(lib, path.c_str(), 0, &face) == 0;
    }
};

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

// Packs cells left to right in rows, each row as tall as its tallest cell. The returned corner
// lies inside a one-pixel empty border, which keeps neighbours apart under linear filtering. On a
// fresh atlas a 10 by 12 bitmap gets (1, 1), the pen moves to x = 12 and the row height becomes
// 14. On false *x and *y are untouched, though a new row may have begun; a smaller bitmap can
// still fit later.
bool FontAtlas::Reserve(int w, int h, int* x, int* y) {
    if (w + 2 > kAtlas || h + 2 > kAtlas) return false;
    if (penX_ + w + 2 > kAtlas) {
        penX_ = 0;
        penY_ += rowHeight_;
        rowHeight_ = 0;
    }
    if (penY_ + h + 2 > kAtlas) return false;
    *x = penX_ + 1;
    *y = penY_ + 1;
    penX_ += w + 2;
    rowHeight_ = std::max(rowHeight_, h + 2);
    return true;
}

// No member changes until the file has opened as a scalable font, so a wrong path leaves the
// loaded font usable.
bool FontAtlas::Load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!IsRegularFile(path))
        return fail("font not found: " + path + " (install the Debian package fonts-dejavu-core)");
    Face f;
    if (!f.Open(path) || !FT_IS_SCALABLE(f.face) || FT_Set_Pixel_Sizes(f.face, 0, FT_UInt(kBakeSize)) != 0)
        return fail("not a TrueType font: " + path);

    atlas_.assign(size_t(kAtlas) * kAtlas * 4, 0);
    penX_ = penY_ = rowHeight_ = 0;
    // Art glyphs hold coordinates in the atlas just wiped, so they go with it, and AddArt must run
    // again to bring them back. Clearing the broken marks gives those fonts another try.
    art_.clear();
    fallback_.clear();
    brokenFonts_.clear();
    std::vector<Glyph> glyphs;
    for (const Range& r : kRanges)
        for (uint32_t cp = r.first; cp < r.first + r.count; ++cp) {
            // Without the index check FreeType would load glyph 0, the font's missing-character
            // box; skipping lets Find fall back instead.
            if (!FT_Get_Char_Index(f.face, cp) || FT_Load_Char(f.face, cp, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = f.face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            Glyph out;
            out.codepoint = cp;
            // FreeType advances are in 1/64 pixel: 1408 means 22 pixels.
            out.advance = float(g->advance.x) / 64.0f;
            out.x0 = float(g->bitmap_left);
            // Glyph boxes measure y downward from the baseline, while bitmap_top counts upward. A
            // bitmap_top of 30 with 40 rows gives y0 = -30 and y1 = 10, so 10 pixels hang below
            // the baseline.
            out.y0 = -float(g->bitmap_top);
            out.x1 = out.x0 + float(bm.width);
            out.y1 = out.y0 + float(bm.rows);
            int x = 0, y = 0;
            // A space has no bitmap; it takes no atlas room but is still stored for its advance.
            if (bm.width > 0 && bm.rows > 0) {
                if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || !Reserve(int(bm.width), int(bm.rows), &x, &y))
                    continue;
                const size_t pitch = size_t(std::abs(bm.pitch));
                for (unsigned row = 0; row < bm.rows; ++row)
                    for (unsigned col = 0; col < bm.width; ++col) {
                        const uint8_t c = bm.buffer[size_t(row) * pitch + col];
                        uint8_t* px = &atlas_[(size_t(y + int(row)) * kAtlas + size_t(x) + col) * 4];
                        // Coverage in all four channels reads as white premultiplied by its alpha.
                        px[0] = px[1] = px[2] = px[3] = c;
                    }
            }
            out.u0 = float(x) / kAtlas;
            out.v0 = float(y) / kAtlas;
            out.u1 = float(x + int(bm.width)) / kAtlas;
            out.v1 = float(y + int(bm.rows)) / kAtlas;
            glyphs.push_back(out);
        }
    if (glyphs.empty()) return fail("font has no usable glyphs: " + path);
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    const FT_Size_Metrics& m = f.face->size->metrics;
    ascent_ = float(m.ascender) / 64.0f;
    descent_ = float(m.descender) / 64.0f;
    // The descender is negative, so the subtraction gives the full glyph height: ascent 30,
    // descent -8 and line height 40 leave a gap of 2.
    lineGap_ = std::max(0.0f, float(m.height) / 64.0f - (ascent_ - descent_));
    glyphs_ = std::move(glyphs);
    BakePlate();
    ++revision_;
    return true;
}

void FontAtlas::BakePlate() {
    // A rounded square: four quarter circles around a middle that nine-slicing stretches.
    const int side = kPlateRadius * 2 + 4;
    int x = 0, y = 0;
    if (!Reserve(side, side, &x, &y)) return;
    const float r = float(kPlateRadius), lo = r, hi = float(side) - r;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const float px = float(i) + 0.5f, py = float(j) + 0.5f;
            // The nearest point of the inner square: d is 0 in the middle, the straight distance
            // along the sides and the distance to the circle's centre in the corners.
            const float cx = std::clamp(px, lo, hi), cy = std::clamp(py, lo, hi);
            const float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
            // The rim fades over one pixel: at d = r the coverage is 0.5, stored as 128.
            const uint8_t c = uint8_t(std::clamp(r - d + 0.5f, 0.0f, 1.0f) * 255.0f + 0.5f);
            uint8_t* p = &atlas_[(size_t(y + j) * kAtlas + size_t(x + i)) * 4];
            p[0] = p[1] = p[2] = p[3] = c;
        }
    plateUv_ = Rect(float(x) / kAtlas, float(y) / kAtlas, float(side) / kAtlas, float(side) / kAtlas);
}

// Bakes only pairs that art_ lacks, so glyphs from earlier calls keep their place in the atlas.
// Requests are grouped by font to open each file once per call. A missing glyph is reported again
// on every call that asks for it, but an unreadable font only once, until Load clears its mark.
void FontAtlas::AddArt(const std::map<std::string, std::string>& fonts,
                       const std::vector<std::pair<std::string, uint32_t>>& wanted,
                       std::vector<std::string>* problems) {
    if (atlas_.empty()) return;
    auto report = [&](const std::string& line) {
        if (problems) problems->push_back(line);
    };
    std::map<std::string, std::vector<uint32_t>> byFont;
    for (const auto& [font, cp] : wanted)
        if (!art_.count({font, cp})) byFont[font].push_back(cp);
    bool baked = false;
    for (auto& [name, cps] : byFont) {
        if (brokenFonts_[name]) continue;
        auto path = fonts.find(name);
        Face f;
        if (path == fonts.end() || !IsRegularFile(path->second) || !f.Open(path->second)) {
            report("font \"" + name + "\" cannot be read" + (path == fonts.end() ? "" : ": " + path->second));
            brokenFonts_[name] = true;
            continue;
        }
        const bool scalable = FT_IS_SCALABLE(f.face);
        // A bitmap font (colour emoji) offers fixed strikes: take the one nearest the art size.
        if (!scalable && f.face->num_fixed_sizes > 0) {
            int best = 0;
            for (int i = 1; i < f.face->num_fixed_sizes; ++i)
                if (std::abs(f.face->available_sizes[i].height - kArtSize) <
                    std::abs(f.face->available_sizes[best].height - kArtSize))
                    best = i;
            FT_Select_Size(f.face, best);
        } else {
            FT_Set_Pixel_Sizes(f.face, 0, FT_UInt(kArtSize));
        }
        // art_ was checked before grouping, so a pair wanted twice in one call is still doubled
        // here and would take two cells.
        std::sort(cps.begin(), cps.end());
        cps.erase(std::unique(cps.begin(), cps.end()), cps.end());
        for (uint32_t cp : cps) {
            const FT_Int32 flags = FT_LOAD_RENDER | (FT_HAS_COLOR(f.face) ? FT_LOAD_COLOR : 0);
            if (!FT_Get_Char_Index(f.face, cp) || FT_Load_Char(f.face, cp, flags) != 0) {
                report("font \"" + name + "\" has no glyph U+" + Hex(cp));
                continue;
            }
            const FT_GlyphSlot g = f.face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            if (bm.width == 0 || bm.rows == 0) continue;
            // Big bitmaps are boxed down to the art size, so every emoji costs about the same.
            const int srcW = int(bm.width), srcH = int(bm.rows);
            // Division rounded up, so the longer side never exceeds kArtSize. If that were 64, a
            // 136 by 128 bitmap would get step 199 / 64 = 3 and a 45 by 42 cell.
            const int step = std::max(1, (std::max(srcW, srcH) + kArtSize - 1) / kArtSize);
            const int w = std::max(1, srcW / step), h = std::max(1, srcH / step);
            int x = 0, y = 0;
            if (!Reserve(w, h, &x, &y)) {
                report("the glyph atlas is full");
                // Leaves this font only; the next one is still tried, as its glyphs may be
                // smaller.
                break;
            }
            const bool bgra = bm.pixel_mode == FT_PIXEL_MODE_BGRA;
            const size_t pitch = size_t(std::abs(bm.pitch));
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    unsigned sum[4] = {0, 0, 0, 0}, n = 0;
                    for (int sj = 0; sj < step; ++sj)
                        for (int si = 0; si < step; ++si) {
                            const int sx = i * step + si, sy = j * step + sj;
                            // A bitmap thinner than the step still gets one column. Pixels past
                            // its edge count in neither sum nor n, so they don't darken the
                            // average.
                            if (sx >= srcW || sy >= srcH) continue;
                            const uint8_t* s = bm.buffer + size_t(sy) * pitch;
                            if (bgra) {
                                s += size_t(sx) * 4;
                                // FreeType delivers blue first with premultiplied alpha, so the
                                // channels are swapped to RGBA and can be averaged separately.
                                sum[0] += s[2], sum[1] += s[1], sum[2] += s[0], sum[3] += s[3];
                            } else {
                                const bool mono = bm.pixel_mode == FT_PIXEL_MODE_MONO;
                                // One-bit bitmaps hold eight pixels a byte, leftmost in the
                                // highest bit: column 10 is bit 5 of byte 1.
                                const unsigned c =
                                    mono ? (((s[sx / 8] >> (7 - sx % 8)) & 1) ? 255u : 0u) : s[sx];
                                for (unsigned& v : sum)
                                    v += c;
                            }
                            ++n;
                        }
                    uint8_t* p = &atlas_[(size_t(y + j) * kAtlas + size_t(x + i)) * 4];
                    for (int k = 0; k < 4; ++k)
                        p[k] = uint8_t(n ? sum[k] / n : 0);
                }
            // Atlas pixels to text bake pixels: an art glyph one art size high is one text em.
            const float em = scalable ? float(kArtSize) : float(f.face->size->metrics.y_ppem);
            const float k = kBakeSize / std::max(1.0f, em);
            Glyph out;
            out.codepoint = cp;
            out.color = bgra;
            out.x0 = float(g->bitmap_left) * k;
            out.y0 = -float(g->bitmap_top) * k;
            // Uses the source size, not w and h: boxing down changes how many atlas pixels hold
            // the glyph, not how large it appears.
            out.x1 = out.x0 + float(srcW) * k;
            out.y1 = out.y0 + float(srcH) * k;
            // At least the right edge of the picture, so the next character doesn't overlap it.
            out.advance = std::max(float(g->advance.x) / 64.0f * k, out.x1);
            out.u0 = float(x) / kAtlas;
            out.v0 = float(y) / kAtlas;
            out.u1 = float(x + w) / kAtlas;
            out.v1 = float(y + h) / kAtlas;
            art_[{name, cp}] = out;
            if (bgra) fallback_.push_back(out);
            baked = true;
        }
    }
    if (!baked) return;
    // Find does a binary search here as well, so appended glyphs must be sorted in.
    std::sort(fallback_.begin(), fallback_.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    ++revision_;
}

std::optional<ArtGlyph> FontAtlas::Art(const std::string& font, uint32_t codepoint) const {
    auto it = art_.find({font, codepoint});
    if (it == art_.end()) return std::nullopt;
    const Glyph& g = it->second;
    ArtGlyph a;
    a.uv = Rect(g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0);
    // Width over height, or 1 for a box without height, which avoids dividing by zero.
    a.aspect = g.y1 > g.y0 ? (g.x1 - g.x0) / (g.y1 - g.y0) : 1.0f;
    a.color = g.color;
    return a;
}

// The pointer leads into glyphs_ or fallback_, so don't keep it across Load or AddArt.
const FontAtlas::Glyph* FontAtlas::Find(uint32_t cp) const {
    auto less = [](const Glyph& g, uint32_t c) { return g.codepoint < c; };
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp, less);
    if (it != glyphs_.end() && it->codepoint == cp) return &*it;
    // Emoji in a text come from the colour glyphs baked for the sprite art.
    auto e = std::lower_bound(fallback_.begin(), fallback_.end(), cp, less);
    if (e != fallback_.end() && e->codepoint == cp) return &*e;
    // The test ends the recursion when '?' itself is absent; callers then get null and skip the
    // character without advancing.
    if (cp != '?') return Find('?');
    return nullptr;
}

// Expects a single line: '\n' is not among the baked text ranges and would normally be measured as
// '?'.
float FontAtlas::MeasureLine(std::string_view utf8, float size) const {
    float w = 0;
    for (uint32_t cp : DecodeUtf8(utf8))
        if (const Glyph* g = Find(cp)) w += g->advance;
    return w * size / kBakeSize;
}

// Breaks the text into lines first, because alignment needs the line widths and the block height,
// then emits the quads. The result is empty before a font is loaded or when the size is not above
// zero, NaN included.
std::vector<GlyphQuad> FontAtlas::Layout(const UiText& text) const {
    std::vector<GlyphQuad> out;
    if (glyphs_.empty() || !(text.size > 0)) return out;
    const float s = text.size / kBakeSize;
    const std::vector<uint32_t> cps = DecodeUtf8(text.text);
    auto advance = [&](uint32_t cp) {
        const Glyph* g = Find(cp);
        return g ? g->advance * s : 0.0f;
    };

    // Break into lines: explicit newlines, then at spaces when a word would pass the width.
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    const float maxWidth = text.wrap && text.rect.width > 0 ? text.rect.width : 1e30f;
    size_t lineStart = 0, lastSpace = SIZE_MAX;
    float width = 0, widthAtSpace = 0;
    // Runs one step past the end so that the last line is closed by the same branch as a newline.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == '\n') {
            lines.push_back({lineStart, i, width});
            lineStart = i + 1;
            lastSpace = SIZE_MAX;
            width = 0;
            continue;
        }
        if (cps[i] == ' ') {
            lastSpace = i;
            // Taken before the space is added, so a line broken here is aligned without its
            // trailing space.
            widthAtSpace = width;
        }
        float a = advance(cps[i]);
        // With advances of 10 and a width of 40, "ab cd" overflows at 'd': "ab" is stored with
        // width 20 and the new line restarts with 'c' at 10. Requiring i > lineStart puts at least
        // one character on each wrapped line, even in a rect narrower than a glyph.
        if (width + a > maxWidth && i > lineStart && cps[i] != ' ') {
            if (lastSpace != SIZE_MAX && lastSpace > lineStart) {
                lines.push_back({lineStart, lastSpace, widthAtSpace});
                lineStart = lastSpace + 1;
                width = 0;
                for (size_t k = lineStart; k < i; ++k)
                    width += advance(cps[k]);
            } else { // one long word: break it where it overflows
                lines.push_back({lineStart, i, width});
                lineStart = i;
                width = 0;
            }
            lastSpace = SIZE_MAX;
        }
        width += a;
    }

    const float lh = lineHeight(text.size) * (text.lineSpacing > 0 ? text.lineSpacing : 1.0f);
    // The gap below the last line is not part of the block, so it doesn't shift centred or
    // bottom-aligned text.
    const float blockHeight = lh * float(lines.size()) - lineGap_ * s;
    // Alignment values run in rows of three: 5 gives column 2 and row 1, the right edge at
    // mid-height.
    const int col = int(text.align) % 3, row = int(text.align) / 3;
    float top = text.rect.yMax(); // y of the first line's top
    if (row == 1) top = text.rect.center().y + blockHeight * 0.5f;
    if (row == 2) top = text.rect.yMin() + blockHeight;

    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& ln = lines[li];
        float x = text.rect.xMin();
        if (col == 1) x = text.rect.center().x - ln.width * 0.5f;
        if (col == 2) x = text.rect.xMax() - ln.width;
        const float baseline = top - ascent_ * s - lh * float(li);
        for (size_t i = ln.begin; i < ln.end; ++i) {
            const Glyph* g = Find(cps[i]);
            if (!g) continue;
            if (g->x1 > g->x0 && cps[i] != ' ') {
                GlyphQuad q;
                // Here y grows upward, so the glyph's y1 becomes the bottom edge. With baseline
                // 100, scale 1, y0 = -30 and y1 = 10 the rect spans 90 to 130.
                q.rect = Rect(x + g->x0 * s, baseline - g->y1 * s, (g->x1 - g->x0) * s, (g->y1 - g->y0) * s);
                q.uv = Rect(g->u0, g->v0, g->u1 - g->u0, g->v1 - g->v0);
                q.color = g->color;
                out.push_back(q);
            }
            x += g->advance * s;
        }
    }
    return out;
}

} // namespace eng
