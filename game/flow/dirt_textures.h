#pragma once
// The dirty box's pictures, drawn procedurally: the dirt mask (green = dirt, in soft
// blotches that leave a little floor bare), the round brush (green = share of dirt kept:
// none at the centre, all at the rim) and the clean floor (light tiles).

#include <memory>

#include "platform/image/texture.h"

namespace game::dirt_textures {

inline constexpr int kMaskSize = 128;
inline constexpr int kBrushSize = 24;

std::shared_ptr<const eng::Texture2D> Mask(int size = kMaskSize);
std::shared_ptr<const eng::Texture2D> Brush(int size = kBrushSize);
std::shared_ptr<const eng::Texture2D> CleanFloor(int size = 64);

} // namespace game::dirt_textures
