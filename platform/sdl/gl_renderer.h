#pragma once
// OpenGL ES 3.0 renderer for a RenderFrame: lit meshes with a directional
// light, ambient and a shadow map, transparency sorted back to front, outline
// highlights, then the screen-space UI (images and texts). Needs a current
// GLES 3 context for every call but the constructor.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/render_frame.h"
#include "platform/sdl/text_font.h"

namespace eng {

class GlRenderer {
public:
    struct Stats {
        int drawCalls = 0;
        int meshesDrawn = 0;
        int meshesCulled = 0;
        int uiQuads = 0;
        int glyphs = 0;
    };

    struct UiVertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };

    // What one frame sent to GL in plain terms, kept while recording is on, so a benchmark
    // can replay the same draws with a bare loop.
    struct FrameRecord {
        struct MeshBatch {
            MeshPtr mesh;
            std::vector<Mat4> models;
            std::vector<Color> colors;
            unsigned texture = 0; // GL name; 0 when untextured
            bool blend = false;
            bool cull = true;
        };
        struct CameraPass {
            int x = 0, y = 0, width = 0, height = 0; // viewport, pixels
            bool clearColor = false, clearDepth = false;
            Color background;
            Mat4 viewProj;
            Vec3 toLight, lightColor, ambient;
            std::vector<MeshBatch> batches;
        };
        struct UiBatch {
            std::vector<UiVertex> vertices;
            unsigned texture = 0;
            bool fontAlpha = false;
            bool scissor = false;
            int sx = 0, sy = 0, sw = 0, sh = 0;
        };
        Color clear; // used when no camera clears
        bool clearsFirst = false;
        std::vector<CameraPass> cameras;
        std::vector<UiBatch> ui;
    };

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    bool Init(std::string* error);
    void Shutdown();
    // The font texts are drawn with; without one texts are skipped.
    void SetFont(const FontAtlas* font);
    void Render(const RenderFrame& frame, int width, int height);
    const Stats& stats() const { return stats_; }
    void SetRecording(bool on) { recording_ = on; }
    // The last frame drawn while recording was on.
    const FrameRecord& record() const { return record_; }
    // Mesh and texture uploads kept alive; dropped when their source is gone.
    size_t cachedMeshes() const { return meshes_.size(); }

private:
    struct GpuMesh;
    struct GpuTexture;

    const GpuMesh* Upload(const MeshPtr& mesh);
    unsigned TextureFor(const TexturePtr& image);
    void Sweep();
    void DrawCamera(const CameraDraw& cam, const LightSetup& light, int width, int height);
    void RenderShadowMap(const CameraDraw& cam, const std::vector<const MeshDraw*>& casters,
                         const LightSetup& light, Mat4& lightViewProj);
    void DrawUi(const std::vector<UiDraw>& ui, int width, int height);
    void PushQuad(const Rect& r, const Rect& uv, const Color& c);
    void PushTriangle(Vec2 a, Vec2 b, Vec2 c, const Rect& rect, const Rect& uv, const Color& col);
    void FlushUi();
    void UploadFont();

    struct Programs;
    bool ready_ = false;
    const FontAtlas* font_ = nullptr;
    Stats stats_;
    bool recording_ = false;
    FrameRecord record_;
    std::unique_ptr<Programs> gl_;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    unsigned whiteTex_ = 0, fontTex_ = 0;
    const FontAtlas* fontUploaded_ = nullptr;
    unsigned uiVao_ = 0, uiVbo_ = 0;
    std::vector<UiVertex> uiVerts_;
    unsigned uiBatchTex_ = 0;
    int uiBatchMode_ = 0;
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<const Texture2D*, std::unique_ptr<GpuTexture>> textures_;
    int framesSinceSweep_ = 0;
    int scissorX_ = 0, scissorY_ = 0, scissorW_ = -1, scissorH_ = -1; // -1: no scissor
};

} // namespace eng
