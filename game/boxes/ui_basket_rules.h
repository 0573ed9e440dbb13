#pragma once
// Rules of the flat basket strip: which tile is the middle one, and how far a used-up
// tile's image tilts when it shakes.

namespace game {

inline int MiddleTileIndex(int tileCount) {
    return tileCount > 0 ? tileCount / 2 : -1;
}

// `draw` in [0, 1) maps onto [25, 60) degrees; an even `side` (0 to 5) tilts the other way.
inline float ShakeAngle(float draw, int side) {
    const float angle = 25.0f + 35.0f * (draw < 0 ? 0 : draw >= 1 ? 0.99999f : draw);
    return side % 2 == 0 ? -angle : angle;
}

} // namespace game
