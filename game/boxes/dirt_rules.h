#pragma once
// The dirty floor's wipe as plain rules over two images: the mask's green channel is the
// dirt per pixel, the brush's green channel the share of dirt kept under each of its
// pixels. A stamp centred on a mask pixel multiplies the dirt under the brush by it and
// says how much went; stamps closer than the spacing to the last one are skipped; the
// floor is clean once no more than (100 - percent) % of the dirt is left.

#include "platform/image/texture.h"

namespace game {

struct MaskPixel {
    int x = 0;
    int y = 0;
    bool operator==(const MaskPixel&) const = default;
};

// The whole green of every pixel, 0..1 each.
float DirtAmount(const eng::Texture2D& mask);

// The mask pixel under a texture coordinate.
MaskPixel MaskPixelAt(float u, float v, int width, int height);

// A new stamp is due once the Manhattan distance from the last reaches `spacing`.
bool IsStampDue(MaskPixel last, MaskPixel p, int spacing);

// Stamps `brush` centred on `p` (halves by integer division) and returns the dirt
// removed. Brush pixels off the mask are neither read nor written.
float StampBrush(eng::Texture2D& mask, const eng::Texture2D& brush, MaskPixel p);

// A floor without dirt at the start is clean at once.
bool IsFloorClean(float left, float total, int cleaningPercent);

// The wiping haptic: once per `interval`, from the first contact of a wipe.
bool IsWipeHapticDue(float now, float& lastPulse, float interval);

} // namespace game
