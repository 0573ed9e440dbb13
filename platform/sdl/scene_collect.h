#pragma once
// Reads the engine's scene into a RenderFrame: cameras in stack order with the
// mesh renderers and live particles each one sees, the sun with ambient light, and the UI.

#include "platform/core/engine.h"
#include "platform/sdl/render_frame.h"

namespace eng {

void CollectScene(Engine& engine, RenderFrame& frame);
// Appends the UI canvases' images and texts in drawing order.
void CollectUi(Engine& engine, RenderFrame& frame);

} // namespace eng
