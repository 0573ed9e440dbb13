#pragma once
// OpenGL ES 3.0 renderer for a RenderFrame: lit meshes with a directional
// light, ambient and a shadow map, transparency sorted back to front, outline
// highlights, then the screen-space UI (images and texts). Needs a current
// GLES 3 context for every call but the constructor.
//
// A frame: every camera is made ready first (its meshes culled, a coarse copy
// chosen for round meshes drawn small, each one's shader variant, the opaque
// meshes sorted by variant and near to far, neighbours of one mesh and state
// merged into one instanced draw, every instance's matrices and colour into
// one buffer); then, for a camera whose view stood still for a frame, which
// opaque instances show at all (drawn ones that show nothing are left out
// until something moves); then the cameras draw (shadow map, opaque,
// transparent, outlines) and the UI goes over them. The world's shader comes
// in variants built from one source by defines (lit, shadowed, textured, font
// coverage, camera-facing particles, a dirt mask mixed over the colour), each
// built on first use; the shadowed one only while the light casts shadows.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/render_frame.h"
#include "platform/sdl/text_font.h"

namespace eng {

// Builds a program from the sources of its two stages; 0, with the compiler's or linker's
// words in `error`, when either fails. Needs a current context.
unsigned LinkGlProgram(const std::string& vertex, const std::string& fragment, std::string* error);
// The interface's shaders: positions in screen pixels (uniform uScreen), the texture (uTex)
// times the vertex colour, or with uMode 1 the texture's red as the colour's coverage.
const char* UiVertexShader();
const char* UiFragmentShader();

// The parts of the world's shader, each under its define; a variant is a set of them.
enum ShaderVariant : unsigned {
    kLit = 1,
    kShadowed = 2,
    kTextured = 4,
    kFontAlpha = 8,
    kParticle = 16,
    kDirtMask = 32
};
// The world's shaders in a variant: vertices at locations 0-2 (position, normal, uv),
// instances from 3 on (model matrix at 3, normal matrix at 7, colour at 10); uniforms
// uViewProj, uToLight, uLightColor, uAmbient, uTex, the shadow ones, for particles
// uCamRight and uCamUp, and for a dirt mask uDirtMask (texture unit 2) and uDirtColor.
std::string WorldVertexShader(unsigned variant);
std::string WorldFragmentShader(unsigned variant);
// Vertex layouts of the world's shaders, for the bound vertex array and array buffer:
// a mesh's vertices are 8 floats (position, normal, uv); an instance is kInstanceFloats
// (model matrix by columns, normal matrix by columns, colour), from `firstByte` on.
constexpr size_t kInstanceFloats = 29;
void SetWorldVertexLayout();
void EnableInstanceLayout();
void SetInstanceLayout(size_t firstByte);

class GlRenderer {
public:
    struct Stats {
        int drawCalls = 0;
        int meshesDrawn = 0;
        int meshesCulled = 0; // outside the view
        int meshesHidden = 0; // inside it, behind other meshes on every pixel
        int triangles = 0;    // of the meshes drawn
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
    struct Instance;
    struct WorldProgram;
    struct Batch;
    struct Pass;
    // What a camera showed on its last still frame.
    struct Visibility {
        uint64_t seen = 0;     // the opaque draws of the camera's last frame, hashed
        uint64_t measured = 0; // those `hidden` belongs to
        std::vector<uint8_t> hidden;
    };

    const GpuMesh* Upload(const MeshPtr& mesh);
    unsigned TextureFor(const TexturePtr& image);
    void Sweep();
    WorldProgram* World(unsigned variant);
    bool Prepare(const CameraDraw& cam, const LightSetup& light, int width, int height, Pass& pass);
    void FitShadowMap(const std::vector<std::pair<const MeshDraw*, const GpuMesh*>>& casters,
                      const LightSetup& light, Mat4& lightViewProj);
    bool UpdateVisibility(Pass& pass, Visibility& vis, int width, int height);
    void BindInstances(const GpuMesh& mesh, size_t first);
    void DrawPass(const Pass& pass, int index, const LightSetup& light, int width, int height);
    void RenderShadowMap(const Pass& pass);
    void DrawUi(std::span<const UiDraw> ui, int width, int height);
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
    unsigned instanceVbo_ = 0;
    bool canMeasureCoverage_ = false;
    std::vector<Instance> instances_;    // of every camera of the frame
    std::vector<Visibility> visibility_; // by camera
    const FontAtlas* fontUploaded_ = nullptr;
    int fontRevision_ = -1;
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
