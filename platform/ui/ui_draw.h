#pragma once
// The UI in drawing order, for the renderer and for hit-testing.
//
// Canvases are grouped into sorting units: every root canvas, and every nested
// canvas with overrideSorting. Units draw bottom to top: first those seen
// through a camera (by camera depth, sorting layer, sort order, then farthest
// first), then screen-space overlay ones (by sorting layer, then sort order);
// ties keep the order the canvases were enabled in. Inside a unit the graphics
// draw in hierarchy order, parents before children and earlier siblings first.

#include <array>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace eng::ui {

// A graphic with what its ancestors hand down to it.
struct BatchEntry {
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr; // the graphic's
    float groupAlpha = 1;          // canvas groups' alpha product
    bool blocksRaycasts = true;    // every canvas group above blocks raycasts
    bool hiddenByMask = false;     // a mask on its own object that doesn't show its graphic
    bool clipped = false;          // masks on it or above clip it to `clip`
    Rect clip;                     // screen pixels
};

struct CanvasBatch {
    Canvas* canvas = nullptr;        // the unit's canvas
    std::vector<BatchEntry> entries; // active, enabled graphics in draw order
    bool overlay = true;
    int sortingLayerValue = 0;
    int sortingOrder = 0;
    float cameraDepth = 0;
    float distance = 0;
};

// Bottom to top. Valid until the hierarchy changes.
std::vector<CanvasBatch> CollectCanvasBatches(Engine& engine);

struct DrawCommand {
    const Graphic* graphic = nullptr;
    const Image* image = nullptr; // exactly one of image and text is set
    const Text* text = nullptr;
    const Canvas* canvas = nullptr;
    // The element's rect: in local space (where Image::BuildMesh puts its
    // triangles), and on screen as corners bottom-left, top-left, top-right,
    // bottom-right (pixels) and their bounds. A preserved-aspect picture is
    // smaller than the rect: its mesh says where.
    Rect localRect;
    std::array<Vec3, 4> corners;
    Rect screenRect;
    // Screen pixels per canvas unit (for borders and font sizes).
    float pixelScale = 1.0f;
    Color color; // with canvas-group alpha and the selectable tint
    bool clipped = false;
    Rect clip;            // screen pixels
    float fontPixels = 0; // text: resolved font size on screen
    int sortingLayerValue = 0;
    int sortingOrder = 0;
    int depth = 0; // index in the unit
};

// Everything visible this frame, in drawing order. Fully transparent graphics
// and the graphics of masks that hide them are left out (they still take hits).
std::vector<DrawCommand> BuildDrawList(Engine& engine);

} // namespace eng::ui
