#include "platform/sdl/text_font.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace eng {

namespace {

struct Range {
    uint32_t first, count;
};
// Latin text, Latin-1 signs and letters, and a few typographic marks games use.
constexpr Range kRanges[] = {{32, 95},    {160, 96},   {0x2013, 2}, {0x2018, 3}, {0x201C, 3},
                             {0x2022, 1}, {0x2026, 1}, {0x20AC, 1}, {0x2605, 2}, {0x2713, 1}};

} // namespace

std::vector<uint32_t> FontAtlas::DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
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
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

bool FontAtlas::Load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("font not found: " + path + " (install the Debian package fonts-dejavu-core)");
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.empty() || stbtt_GetNumberOfFonts(data.data()) <= 0 ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
        return fail("not a TrueType font: " + path);

    std::vector<uint8_t> atlas(size_t(kAtlas) * kAtlas, 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, atlas.data(), kAtlas, kAtlas, 0, 1, nullptr)) return fail("font atlas failed");
    stbtt_PackSetOversampling(&pc, 2, 2);
    std::vector<Glyph> glyphs;
    for (const Range& r : kRanges) {
        std::vector<stbtt_packedchar> chars(r.count);
        if (!stbtt_PackFontRange(&pc, data.data(), 0, kBakeSize, int(r.first), int(r.count), chars.data()))
            continue; // a range the font lacks
        for (uint32_t k = 0; k < r.count; ++k) {
            float px = 0, py = 0;
            stbtt_aligned_quad q;
            stbtt_GetPackedQuad(chars.data(), kAtlas, kAtlas, int(k), &px, &py, &q, 0);
            if (!stbtt_FindGlyphIndex(&info, int(r.first + k))) continue;
            glyphs.push_back(
                {r.first + k, q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, chars[k].xadvance});
        }
    }
    stbtt_PackEnd(&pc);
    if (glyphs.empty()) return fail("font has no usable glyphs: " + path);
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    ascent_ = ascent * scale;
    descent_ = descent * scale;
    lineGap_ = gap * scale;
    atlas_ = std::move(atlas);
    glyphs_ = std::move(glyphs);
    return true;
}

const FontAtlas::Glyph* FontAtlas::Find(uint32_t cp) const {
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp,
                               [](const Glyph& g, uint32_t c) { return g.codepoint < c; });
    if (it != glyphs_.end() && it->codepoint == cp) return &*it;
    if (cp != '?') return Find('?');
    return nullptr;
}

float FontAtlas::MeasureLine(std::string_view utf8, float size) const {
    float w = 0;
    for (uint32_t cp : DecodeUtf8(utf8))
        if (const Glyph* g = Find(cp)) w += g->advance;
    return w * size / kBakeSize;
}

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
            widthAtSpace = width;
        }
        float a = advance(cps[i]);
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
    const float blockHeight = lh * float(lines.size()) - lineGap_ * s;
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
                q.rect = Rect(x + g->x0 * s, baseline - g->y1 * s, (g->x1 - g->x0) * s, (g->y1 - g->y0) * s);
                q.uv = Rect(g->u0, g->v0, g->u1 - g->u0, g->v1 - g->v0);
                out.push_back(q);
            }
            x += g->advance * s;
        }
    }
    return out;
}

} // namespace eng
