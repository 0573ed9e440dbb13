/*
 * Estimates the local bounds of multi-line text from character counts instead of glyph metrics,
 * using Utf8Length to measure each line.
 */
#include "platform/render/text_mesh.h"

#include <algorithm>

namespace eng {

int Utf8Length(const std::string& s) {
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the string counts as one character and cannot push i
        // past the end.
        i += std::min(len, s.size() - i);
        ++n;
    }
    return n;
}

Bounds TextMesh::localBounds() const {
    if (text_.empty()) return {};
    int lines = 0, widest = 0;
    size_t start = 0;
    while (start <= text_.size()) {
        size_t end = text_.find('\n', start);
        if (end == std::string::npos) end = text_.size();
        widest = std::max(widest, Utf8Length(text_.substr(start, end - start)));
        ++lines;
        start = end + 1;
    }
    float h = lineHeight();
    float charW = h * 0.5f * (1 + characterSpacing_);
    float width = widest * charW;
    float height = h + (lines - 1) * h * lineSpacing_;
    int a = static_cast<int>(anchor_);
    float col = float(a % 3), row = float(a / 3); // 0 left/upper, 1 centre, 2 right/lower
    // An upper left anchor (0, 0) puts the centre of a 4 by 2 block at (2, -1); a centred one puts
    // it at (0, 0).
    Vec3 centre{width * (0.5f - col * 0.5f), -height * (0.5f - row * 0.5f), 0};
    return Bounds(centre, {width, height, 0});
}

} // namespace eng
