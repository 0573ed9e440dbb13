#pragma once
// What one frame draws, in plain terms the GL renderer understands: cameras
// with their meshes, then screen-space UI quads and texts. Filled from the
// engine's scene each frame, or by hand in tests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/text_anchor.h"
#include "platform/image/texture.h"
#include "platform/render/mesh.h"

namespace eng {

// Pictures are RGBA8 images with rows bottom-up, as GL uploads them.
using TexturePtr = std::shared_ptr<const Texture2D>;

struct MeshDraw {
    MeshPtr mesh;
    Mat4 model;
    Color color = Color::White();
    TexturePtr texture;
    bool transparent = false;
    bool outline = false;
    Color outlineColor{1, 0.85f, 0.1f, 1};
    float outlineWidth = 0.03f; // world units
    bool castShadows = true;
    bool lit = true;
    bool doubleSided = false;
    bool fontAlpha = false; // coverage from the font atlas instead of `texture` (3-D text)
    bool particle = false;  // a unit quad facing the camera at the model's position, its scale wide
    TexturePtr dirtMask;    // its green mixes `dirtColor` over the colour, at the mesh's uv
    Color dirtColor;
    int layer = 0;
};

struct CameraDraw {
    Mat4 view;
    Mat4 projection;
    Vec3 position;
    Rect viewport{0, 0, 1, 1}; // normalised
    bool clearColor = true;
    bool clearDepth = true;
    Color background{0.2f, 0.22f, 0.26f, 1};
    uint32_t cullingMask = 0xffffffffu;
    std::vector<MeshDraw> meshes;
    // The first uiEnd entries of the frame's `ui` are drawn once this camera has drawn (the
    // canvases drawn through it and the cameras before it); the rest wait for later cameras.
    size_t uiEnd = 0;
};

struct LightSetup {
    Vec3 direction = Vec3(0.3f, -1.0f, 0.4f).Normalized(); // the way light travels
    Color color{1, 1, 1, 1};
    float intensity = 0.7f;
    Color ambient{0.42f, 0.42f, 0.46f, 1};
    bool shadows = true;
    float shadowStrength = 0.55f;
};

enum class UiFill { None, Horizontal, Vertical, Radial360 };

struct UiQuad {
    Rect rect; // screen pixels, origin bottom-left
    Color color = Color::White();
    TexturePtr texture;
    Rect uv{0, 0, 1, 1};
    Vec4 border; // nine-slice borders in texture pixels: left, bottom, right, top
    bool sliced = false;
    float borderScale = 1.0f;
    UiFill fill = UiFill::None;
    float fillAmount = 1.0f;
    bool fillFromEnd = false; // right, top, or counter-clockwise for radial
    Rect clip;                // scissor in screen pixels
    bool clipped = false;
    int glyphs = 0; // from the font's glyph atlas instead of `texture`: 1 coverage, 2 colour
};

using TextAlign = TextAnchor;

struct UiText {
    std::string text; // UTF-8
    Rect rect;
    float size = 32; // pixel height of a line
    Color color = Color::Black();
    TextAlign align = TextAlign::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1.0f;
    Rect clip;
    bool clipped = false;
};

struct UiVertex2D {
    Vec2 position; // screen pixels
    Vec2 uv;
};

// One UI element in draw order: a quad, ready-made triangles in the quad's colour, texture and
// clip, or a text.
struct UiDraw {
    bool isText = false;
    UiQuad quad;
    std::vector<UiVertex2D> triangles; // when set, drawn instead of the quad's rect
    UiText text;
};

class FontAtlas;

struct RenderFrame {
    const FontAtlas* font = nullptr; // for texts laid out while collecting (3-D labels)
    std::vector<CameraDraw> cameras; // in stack order
    LightSetup light;
    std::vector<UiDraw> ui;                  // in order: each camera's share after it (uiEnd), the rest last
    Color clearColor{0.2f, 0.22f, 0.26f, 1}; // when no camera clears
};

} // namespace eng
