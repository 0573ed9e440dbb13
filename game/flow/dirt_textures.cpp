/*
 * Computes square textures from pixel coordinates alone, so the same size gives the same picture
 * each time. Mask and Brush work out a 0 to 1 amount per pixel and store it in green through Byte,
 * while CleanFloor picks between two fixed colours.
 */
#include "game/flow/dirt_textures.h"

#include <algorithm>
#include <cmath>

namespace game::dirt_textures {

namespace {
// Clamping comes before the cast so the result fits 0 to 255; 0.5 becomes 127.5 and rounds to 128.
uint8_t Byte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
} // namespace

std::shared_ptr<const eng::Texture2D> Mask(int size) {
    auto mask = std::make_shared<eng::Texture2D>(size, size);
    const float s = float(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = float(x) / s, v = float(y) / s;
            // A few overlapping waves make blotches without a random source, so every
            // box starts with the same floor.
            float d = 0.55f + 0.25f * std::sin(u * 9.0f + 1.3f) * std::cos(v * 7.0f) +
                      0.2f * std::sin((u + v) * 17.0f);
            d = std::clamp(d, 0.0f, 1.0f);
            // The waves sum to between 0.1 and 1.0, so this cut makes the bare spots: 0.19 drops
            // to 0, while 0.2 stays as green 51.
            if (d < 0.2f) d = 0; // bare patches
            mask->SetPixel32(x, y, eng::Color32(0, Byte(d), 0, 255));
        }
    return mask;
}

std::shared_ptr<const eng::Texture2D> Brush(int size) {
    auto brush = std::make_shared<eng::Texture2D>(size, size);
    // The centre lies between pixels for an even size: 24 gives 11.5, and distances are then
    // divided by 12.
    const float c = float(size - 1) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float r =
                std::sqrt((float(x) - c) * (float(x) - c) + (float(y) - c) * (float(y) - c)) / (c + 0.5f);
            // Nothing is kept out to 0.55 of the radius, then the share climbs evenly to 1 at the
            // full radius; 0.775 gives 0.5. The corners lie beyond the radius and clamp to 1.
            const float kept = std::clamp((r - 0.55f) / 0.45f, 0.0f, 1.0f);
            brush->SetPixel32(x, y, eng::Color32(0, Byte(kept), 0, 255));
        }
    return brush;
}

std::shared_ptr<const eng::Texture2D> CleanFloor(int size) {
    auto floor = std::make_shared<eng::Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Seams lie on the first row and column of each 16-pixel tile and not on the last, so
            // copies laid side by side keep seams one pixel wide. Size 64 gives four tiles each
            // way.
            const bool seam = x % 16 == 0 || y % 16 == 0;
            floor->SetPixel32(x, y, seam ? eng::Color32(205, 220, 228) : eng::Color32(240, 247, 250));
        }
    return floor;
}

} // namespace game::dirt_textures
