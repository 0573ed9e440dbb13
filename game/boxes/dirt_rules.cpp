/*
 * Turns wiping into arithmetic on the green bytes of two images and keeps no state: callers hold
 * the last stamped pixel, the dirt left and the last pulse time. StampBrush reports in the unit
 * DirtAmount sums, so callers can subtract instead of recounting.
 */
#include "game/boxes/dirt_rules.h"

#include <cmath>
#include <cstdlib>

namespace game {

namespace {
constexpr float kByte = 1.0f / 255.0f;
}

float DirtAmount(const eng::Texture2D& mask) {
    double sum = 0;
    for (const eng::Color32& p : mask.GetPixels32())
        sum += p.g;
    return float(sum * kByte);
}

MaskPixel MaskPixelAt(float u, float v, int width, int height) {
    // A u of 1 gives x equal to width, one past the mask; StampBrush skips such pixels.
    return {int(std::floor(u * float(width))), int(std::floor(v * float(height)))};
}

bool IsStampDue(MaskPixel last, MaskPixel p, int spacing) {
    return std::abs(p.x - last.x) + std::abs(p.y - last.y) >= spacing;
}

float StampBrush(eng::Texture2D& mask, const eng::Texture2D& brush, MaskPixel p) {
    const int w = brush.width(), h = brush.height();
    float removed = 0;
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) {
            const int qx = p.x + i - w / 2, qy = p.y - h / 2 + j;
            if (qx < 0 || qy < 0 || qx >= mask.width() || qy >= mask.height()) continue;
            const float b = float(brush.GetPixel32(i, j).g) * kByte;
            const float m = float(mask.GetPixel32(qx, qy).g) * kByte;
            const float kept = b * m;
            // Brush 128 on mask 200 gives 100.4, stored as 100, so 100/255 counts as removed.
            const auto g = uint8_t(std::lround(kept * 255.0f));
            // What is removed is what the stored byte loses, so the total stays exact.
            removed += m - float(g) * kByte;
            mask.SetPixel32(qx, qy, eng::Color32(0, g, 0, 255));
        }
    return removed;
}

bool IsFloorClean(float left, float total, int cleaningPercent) {
    // Avoids dividing by zero. At 90 percent and a total of 50, the floor is clean at 5.
    if (total <= 0) return true;
    // A hair of slack, so a share read back from bytes meets its threshold exactly.
    return left / total <= float(100 - cleaningPercent) / 100.0f + 1e-5f;
}

bool IsWipeHapticDue(float now, float& lastPulse, float interval) {
    if (now < lastPulse + interval) return false;
    lastPulse = now;
    return true;
}

} // namespace game
