#pragma once
// Reads the engine's scene into a RenderFrame: cameras in stack order with the
// mesh renderers each one sees, and the sun with ambient light.

#include "platform/core/engine.h"
#include "platform/sdl/render_frame.h"

namespace eng {

void CollectScene(Engine& engine, RenderFrame& frame);

}  // namespace eng
