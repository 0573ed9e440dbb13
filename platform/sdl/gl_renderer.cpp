/*
 * Draws a RenderFrame with OpenGL ES 3: shadow maps, instanced meshes, outlines and the interface.
 * Render first runs Prepare for each camera, which culls, sorts and batches its meshes and appends
 * their data to one shared instance array; that array is uploaded once, and batches refer to it by
 * index. UpdateVisibility may then find opaque instances that cover no pixel, and DrawPass and
 * DrawUi draw the cameras in order, each followed by its share of the interface. Meshes and
 * textures are uploaded on first use and kept in maps keyed by address, with weak pointers to tell
 * a reused address from the old object. Init must succeed before Render draws anything, and the GL
 * calls need the context to be current.
 */
#include "platform/sdl/gl_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"

namespace eng {

namespace {

// Side of the one square shadow map. Cameras share it, so each pass with shadows fills it again
// just before its meshes are drawn.
constexpr int kShadowSize = 1024;
// A round mesh's coarse copy stands in while its surface strays by less than this.
constexpr float kLowDetailPixels = 0.5f;

// A matrix attribute takes one location per column: the model matrix uses 3 to 6, the normal
// matrix 7 to 9, and the colour follows at 10. The layout numbers in the shader sources must agree
// with these.
constexpr GLuint kModelAttrib = 3, kNormalAttrib = 7, kColorAttrib = 10;

// The define of each ShaderVariant bit, in bit order.
const char* const kVariantDefines[] = {"LIT", "SHADOWED", "TEXTURED", "FONT_ALPHA", "PARTICLE", "DIRT_MASK"};
// Six defines make 64 variants. World masks its index with this count minus one, which works
// because the count is a power of two.
constexpr unsigned kVariantCount = 1u << std::size(kVariantDefines);

// Every mesh of the world: the defines of the variant pick lighting, the shadow lookup,
// the main texture or the font atlas's coverage. A particle is a unit quad turned to face
// the camera around its instance's position, as large as the instance's scale, with a soft
// round edge. A dirt mask is read on the GPU, so a wipe uploads only the mask.
const char* kWorldVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMat;
layout(location = 10) in vec4 aColor;
uniform mat4 uViewProj;
invariant gl_Position;
out vec4 vColor;
#ifdef LIT
out vec3 vNormal;
#endif
#if defined(TEXTURED) || defined(FONT_ALPHA) || defined(PARTICLE) || defined(DIRT_MASK)
out vec2 vUv;
#endif
#ifdef PARTICLE
uniform vec3 uCamRight;
uniform vec3 uCamUp;
#endif
#ifdef SHADOWED
uniform mat4 uShadowMat;
out vec4 vShadow;
#endif
void main() {
#ifdef PARTICLE
    float size = length(aModel[0].xyz);
    vec4 w = vec4(aModel[3].xyz + (uCamRight * aPos.x + uCamUp * aPos.y) * size, 1.0);
#else
    vec4 w = aModel * vec4(aPos, 1.0);
#endif
    vColor = aColor;
#ifdef LIT
    vNormal = aNormalMat * aNormal;
#endif
#if defined(TEXTURED) || defined(FONT_ALPHA) || defined(PARTICLE) || defined(DIRT_MASK)
    vUv = aUv;
#endif
#ifdef SHADOWED
    vShadow = uShadowMat * w;
#endif
    gl_Position = uViewProj * w;
}
)";

// The base colour is finished before lighting, so dirt is lit like the surface under it. Shadow
// averages four lookups half-way around the pixel, and treats points outside the map as lit. Its
// bias grows from 0.0015 for a surface facing the light to 0.0045 at a grazing angle, where one
// texel spans more depth. Normals are flipped on back faces so double-sided meshes are lit from
// both sides.
const char* kWorldFs = R"(
precision highp float;
in vec4 vColor;
out vec4 fragColor;
#if defined(TEXTURED) || defined(FONT_ALPHA)
uniform sampler2D uTex;
#endif
#ifdef DIRT_MASK
uniform sampler2D uDirtMask;
uniform vec3 uDirtColor;
#endif
#if defined(TEXTURED) || defined(FONT_ALPHA) || defined(PARTICLE) || defined(DIRT_MASK)
in vec2 vUv;
#endif
#ifdef LIT
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
in vec3 vNormal;
#endif
#ifdef SHADOWED
precision highp sampler2DShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
in vec4 vShadow;
float Shadow(vec3 n) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - clamp(dot(n, uToLight), 0.0, 1.0));
    float s = 0.0;
    for (int y = -1; y <= 1; y += 2)
        for (int x = -1; x <= 1; x += 2)
            s += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z - bias));
    return s * 0.25;
}
#endif
void main() {
    vec4 c = vColor;
#ifdef TEXTURED
    c *= texture(uTex, vUv);
#endif
#ifdef FONT_ALPHA
    c.a *= texture(uTex, vUv).r;
#endif
#ifdef DIRT_MASK
    c.rgb = mix(c.rgb, uDirtColor, texture(uDirtMask, vUv).g);
#endif
#ifdef PARTICLE
    vec2 q = vUv * 2.0 - 1.0;
    c.a *= clamp(1.0 - dot(q, q), 0.0, 1.0);
    if (c.a <= 0.0) discard;
#endif
#ifdef LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float nl = max(dot(n, uToLight), 0.0);
#ifdef SHADOWED
    // Shadowed parts keep some direct light and lose a little ambient, so stacks read from above.
    float lightAmount = Shadow(n);
    float direct = nl * mix(1.0 - uShadowStrength, 1.0, lightAmount);
    vec3 ambient = uAmbient * mix(1.0 - 0.35 * uShadowStrength, 1.0, lightAmount);
    c.rgb *= ambient + uLightColor * direct;
#else
    c.rgb *= uAmbient + uLightColor * nl;
#endif
#endif
    fragColor = c;
}
)";

// Keeps position at location 0 and the model matrix at 3, like the world shader, so the same
// vertex arrays serve both.
const char* kDepthVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (aModel * vec4(aPos, 1.0)); }
)";

// The colour goes nowhere, because the shadow framebuffer has no colour buffer; the pass is run
// for its depth.
const char* kDepthFs = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Which instance covers each pixel: the same positions as the world shader (invariant),
// the instance's number (plus uFirst) as the colour.
const char* kIdVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
uniform int uFirst;
invariant gl_Position;
flat out vec3 vId;
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
    float id = float(uFirst + gl_InstanceID + 1);
    vId = vec3(mod(id, 256.0), mod(floor(id / 256.0), 256.0), floor(id / 65536.0)) / 255.0;
    gl_Position = uViewProj * w;
}
)";

// The number arrives flat, split into bytes over red, green and blue. It must reach the buffer
// unblended, or the read-back would decode another instance.
const char* kIdFs = R"(#version 300 es
precision highp float;
flat in vec3 vId;
out vec4 fragColor;
void main() { fragColor = vec4(vId, 1.0); }
)";

// Takes positions in pixels with the origin at the bottom left: in an 800 by 600 window, (400,
// 300) lands at the centre, (0, 0) in clip space.
const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Colour glyphs are divided by their alpha because the blend function multiplies by alpha again.
// The lower bound of 1/255 avoids a division by zero where a glyph is fully transparent.
const char* kUiFs = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
uniform int uMode;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    // 1: a coverage glyph in the vertex colour; 2: a premultiplied colour glyph, faded by its alpha.
    if (uMode == 1) fragColor = vec4(vColor.rgb, vColor.a * t.r);
    else if (uMode == 2) fragColor = vec4(t.rgb / max(t.a, 1.0 / 255.0), t.a) * vColor;
    else fragColor = vColor * t;
}
)";

// The defines of a variant, after the version line.
std::string VariantHeader(unsigned variant) {
    // GLSL ES wants the version line first, so the defines can't simply be put before a complete
    // source. Variant 5, bits 0 and 2, adds LIT and TEXTURED.
    std::string h = "#version 300 es\n";
    for (unsigned bit = 0; bit < std::size(kVariantDefines); ++bit)
        if (variant & (1u << bit)) h += std::string("#define ") + kVariantDefines[bit] + "\n";
    return h;
}

// A point is on the inner side when a*x + b*y + c*z + d is not negative. With a unit normal that
// sum is the distance in world units, so it can be compared with a radius.
struct Plane {
    float a, b, c, d;
};

// Frustum planes of a view-projection (clip z in [-1, 1]), pointing inwards.
void FrustumPlanes(const Mat4& m, Plane out[6]) {
    auto row = [&](int r) { return Vec4(m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside when -w <= x <= w, and likewise for y and z. Written with matrix rows, w +
    // x >= 0 is the plane r3 + r0, and w - x >= 0 is r3 - r0.
    Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        float len = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y + p[i].z * p[i].z);
        // A degenerate matrix can give a plane without a direction; dividing by 1 then keeps its
        // numbers finite.
        if (len < 1e-12f) len = 1;
        out[i] = {p[i].x / len, p[i].y / len, p[i].z / len, p[i].w / len};
    }
}

// The columns are the images of the mesh's axes. Taking the longest keeps a bounding sphere large
// enough under uneven scale: (1, 3, 2) gives 3.
float MaxAxisScale(const Mat4& m) {
    float sx = Vec3(m.at(0, 0), m.at(1, 0), m.at(2, 0)).Length();
    float sy = Vec3(m.at(0, 1), m.at(1, 1), m.at(2, 1)).Length();
    float sz = Vec3(m.at(0, 2), m.at(1, 2), m.at(2, 2)).Length();
    return std::max(sx, std::max(sy, sz));
}

// Whether a weak pointer still points at what a live one does; the common case (one
// owner) without touching the counts.
template <class T> bool SameOwner(const std::weak_ptr<T>& w, const std::shared_ptr<T>& s) {
    // An expired weak pointer still holds its control block, so a new object at the same address
    // has a different one and fails the first test. The lock covers pointers to one object that
    // have separate ownership.
    return (!w.owner_before(s) && !s.owner_before(w)) || w.lock() == s;
}

uint8_t ToByte(float v) {
    return uint8_t(std::lround(Clamp01(v) * 255.0f));
}

// A quick 64-bit hash, fed in whole words.
struct Hasher {
    // Order counts: the same values added in another order give another hash. Prepare relies on
    // this, since hidden flags are stored by position in the draw order.
    uint64_t h = 0x9e3779b97f4a7c15ull;
    void Add(uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
    }
    void Add(const float* f, size_t n) {
        // Two floats go in as one word, so a 16-float matrix takes 8 steps; an odd last float goes
        // in alone. The raw bits are hashed, so the slightest movement counts as a change.
        for (size_t i = 0; i + 1 < n; i += 2) {
            uint64_t w;
            std::memcpy(&w, f + i, sizeof w);
            Add(w);
        }
        if (n % 2) {
            uint32_t w;
            std::memcpy(&w, f + n - 1, sizeof w);
            Add(w);
        }
    }
};

// Returns 0 on failure with the shader object already deleted, so the caller has nothing to free.
// error may be null.
unsigned Compile(GLenum type, const std::string& src, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

// Returns a program the caller must delete, or 0 with the reason in error when that is given.
// Whatever was compiled before a failure is released on the way out.
unsigned LinkGlProgram(const std::string& vs, const std::string& fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL keeps an attached shader until its program goes, so from here on deleting the program is
    // enough to free all three, whether the link worked or not.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

const char* UiVertexShader() {
    return kUiVs;
}

const char* UiFragmentShader() {
    return kUiFs;
}

std::string WorldVertexShader(unsigned variant) {
    return VariantHeader(variant) + kWorldVs;
}

std::string WorldFragmentShader(unsigned variant) {
    return VariantHeader(variant) + kWorldFs;
}

// Describes the eight floats per vertex that Upload packs: position, normal, uv. The attribute
// pointers record the buffer and vertex array bound at the time of the call, so both must be bound
// first.
void SetWorldVertexLayout() {
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)(6 * sizeof(float)));
}

// A divisor of 1 moves these attributes on once per instance instead of once per vertex. The
// vertex array remembers it, so it is set once per mesh.
void EnableInstanceLayout() {
    for (GLuint a = kModelAttrib; a <= kColorAttrib; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
}

// ES 3.0 instanced draws have no starting instance, so the start is built into the pointers
// instead. An instance is 29 floats or 116 bytes, so a draw from instance 10 begins at byte 1160.
// The instance buffer must be bound when this is called.
void SetInstanceLayout(size_t firstByte) {
    const GLsizei stride = kInstanceFloats * sizeof(float);
    auto at = [firstByte](size_t floats) { return (void*)(firstByte + floats * sizeof(float)); };
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kModelAttrib + c, 4, GL_FLOAT, GL_FALSE, stride, at(c * 4));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(kNormalAttrib + c, 3, GL_FLOAT, GL_FALSE, stride, at(16 + c * 3));
    glVertexAttribPointer(kColorAttrib, 4, GL_FLOAT, GL_FALSE, stride, at(25));
}

// What one instance of an instanced draw carries: the model matrix, the normal matrix
// and the colour, as the vertex attributes from location 3 on read them.
struct GlRenderer::Instance {
    float model[16];
    float normal[9];
    float color[4];
    // Shadow and outline draws pass normals = false: their shaders don't read the normal matrix,
    // so its calculation is skipped and zeros go to the GPU instead of stale memory.
    void Set(const Mat4& m, const Color& c, bool normals) {
        std::memcpy(model, m.m, sizeof model);
        if (normals)
            m.NormalMatrix(normal);
        else
            std::memset(normal, 0, sizeof normal);
        color[0] = c.r, color[1] = c.g, color[2] = c.b, color[3] = c.a;
    }
};

struct GlRenderer::GpuMesh {
    // Weak, so an upload does not keep its mesh alive; Sweep frees the GL side once the mesh is
    // gone.
    std::weak_ptr<const Mesh> source;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLsizei triangles = 0;
    Bounds bounds;
    int unusedFrames = 0;
};

struct GlRenderer::GpuTexture {
    std::weak_ptr<const Texture2D> source;
    GLuint tex = 0;
    // The image's version at the last upload. TextureFor compares it to notice pixels that were
    // painted in place.
    uint64_t version = 0;
    int unusedFrames = 0;
};

struct GlRenderer::WorldProgram {
    GLuint id = 0;
    // Remembers a failed build, so the variant is neither compiled nor logged again each time a
    // mesh asks for it.
    bool failed = false;
    // A location stays -1 when the variant doesn't use that uniform. GL ignores writes to -1, but
    // the sampler setup in World tests for it.
    GLint viewProj = -1, shadowMat = -1, toLight = -1, lightColor = -1, ambient = -1, shadowStrength = -1,
          shadowTexel = -1, tex = -1, shadowMap = -1, camRight = -1, camUp = -1, dirtMask = -1,
          dirtColor = -1;
    int setForPass = -1; // the camera pass its per-pass uniforms were last set for
};

struct GlRenderer::Programs {
    WorldProgram world[kVariantCount];
    GLuint depth = 0, id = 0, ui = 0;
    GLint depthViewProj, idViewProj, idFirst;
    GLint uiScreen, uiTex, uiMode;
};

// One instanced draw: a mesh in one variant and state, `count` instances from `first`.
struct GlRenderer::Batch {
    const GpuMesh* mesh;
    unsigned variant;
    unsigned texture; // GL name
    bool cull;
    // Indices into the renderer's shared instances_, not into this batch's own pass.
    size_t first, count;
    // Null for shadow casters and outlines, which is what keeps them out of the recorded mesh
    // batches.
    const MeshPtr* source; // the mesh as the frame gave it, for the record
    unsigned dirtMask = 0; // GL name, with the dirt colour, for the DIRT_MASK variant
    Color dirtColor;
};

// One camera of the frame, made ready before anything is drawn.
struct GlRenderer::Pass {
    // Points into the frame given to Render, so a Pass must not be kept after that call.
    const CameraDraw* cam;
    int vx, vy, vw, vh;
    Mat4 viewProj;
    bool shadows = false;
    Mat4 lightViewProj;
    std::vector<Batch> opaque, transparent, casters;
    std::vector<const MeshDraw*> outlined;
    size_t outlineFirst = 0; // two instances per outlined draw: the mark, the grown copy
    uint64_t opaqueHash = 0;
    // Per opaque instance, from the last still frame; points into the camera's Visibility,
    // which outlives the frame. Null: draw every instance.
    const std::vector<uint8_t>* hidden = nullptr;
};

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    // GL objects die with the context; Shutdown frees them earlier when the context is still current.
}

// Builds a variant the first time it is asked for and returns null if that failed. A fresh build
// leaves its program bound, so callers select the program themselves afterwards.
GlRenderer::WorldProgram* GlRenderer::World(unsigned variant) {
    WorldProgram& w = gl_->world[variant & (kVariantCount - 1)];
    if (w.id || w.failed) return w.id ? &w : nullptr;
    std::string error;
    w.id = LinkGlProgram(WorldVertexShader(variant), WorldFragmentShader(variant), &error);
    if (!w.id) {
        w.failed = true;
        Log::Error("A world shader variant did not build; its meshes are not drawn: " + error);
        return nullptr;
    }
    auto loc = [&](const char* name) { return glGetUniformLocation(w.id, name); };
    w.viewProj = loc("uViewProj");
    w.shadowMat = loc("uShadowMat");
    w.toLight = loc("uToLight");
    w.lightColor = loc("uLightColor");
    w.ambient = loc("uAmbient");
    w.shadowStrength = loc("uShadowStrength");
    w.shadowTexel = loc("uShadowTexel");
    w.tex = loc("uTex");
    w.shadowMap = loc("uShadowMap");
    w.camRight = loc("uCamRight");
    w.camUp = loc("uCamUp");
    w.dirtMask = loc("uDirtMask");
    w.dirtColor = loc("uDirtColor");
    // Sampler uniforms can be set just on the current program, and they keep their value, so once
    // is enough. Unit 0 is the main texture or font, 1 the shadow map, 2 the dirt mask; DrawPass
    // binds to the same units.
    glUseProgram(w.id);
    if (w.tex >= 0) glUniform1i(w.tex, 0);
    if (w.shadowMap >= 0) glUniform1i(w.shadowMap, 1);
    if (w.dirtMask >= 0) glUniform1i(w.dirtMask, 2);
    return &w;
}

// Calling it again after success does nothing. ready_ is set as the last step, so Render and
// Shutdown stay idle until everything below exists.
bool GlRenderer::Init(std::string* error) {
    if (ready_) return true;
    gl_ = std::make_unique<Programs>();
    Programs& p = *gl_;
    // The variant every lit, untextured mesh uses, built now so a broken driver shows at once.
    if (!World(kLit)) {
        if (error) *error = "the lit shader did not build";
        return false;
    }
    p.depth = LinkGlProgram(kDepthVs, kDepthFs, error);
    // Each program is linked only when the one before it succeeded. The first failure's message
    // therefore stays in error, and testing p.ui alone covers all three.
    p.id = p.depth ? LinkGlProgram(kIdVs, kIdFs, error) : 0;
    p.ui = p.id ? LinkGlProgram(kUiVs, kUiFs, error) : 0;
    if (!p.ui) return false;
    auto loc = [](GLuint prog, const char* name) { return glGetUniformLocation(prog, name); };
    p.depthViewProj = loc(p.depth, "uViewProj");
    p.idViewProj = loc(p.id, "uViewProj");
    p.idFirst = loc(p.id, "uFirst");
    p.uiScreen = loc(p.ui, "uScreen");
    p.uiTex = loc(p.ui, "uTex");
    p.uiMode = loc(p.ui, "uMode");

    // Shadow map: a depth texture compared in the shader.
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The shader reads this texture through a shadow sampler, which needs comparison switched on.
    // With linear filtering, a lookup can then return a blend of neighbouring comparisons instead
    // of a hard yes or no.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // With no colour attachment, drawing and reading colour are switched off so that the
    // framebuffer holds depth alone.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shadowOk) {
        Log::Warning("Shadow map framebuffer is incomplete; shadows are off");
        glDeleteFramebuffers(1, &shadowFbo_);
        // Zero is also the signal to Prepare to leave shadows out, so the remaining passes work
        // without a shadow map.
        shadowFbo_ = 0;
    }

    // A single white texel stands in for a missing texture: multiplying by it changes nothing, so
    // plain colours can use the textured path.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Instance numbers are read back from the window's own buffers: they need 8 bits a channel.
    GLint bits[3] = {0, 0, 0};
    const GLenum channels[3] = {GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
                                GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (int i = 0; i < 3; ++i)
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, channels[i], &bits[i]);
    // An instance number is spread over three bytes. With fewer bits in a channel it would be
    // rounded and name the wrong instance, so measuring is left off and all instances are drawn.
    canMeasureCoverage_ = bits[0] >= 8 && bits[1] >= 8 && bits[2] >= 8;

    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, u));
    glEnableVertexAttribArray(2);
    // Colours are stored as bytes and normalized, so 255 reads as 1.0 in the shader. That keeps
    // the vertex small, at four bytes of colour instead of sixteen.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), (void*)offsetof(UiVertex, r));
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

// Needs the context to be current. Afterwards the object is back in its state before Init, so Init
// can build everything again.
void GlRenderer::Shutdown() {
    if (!ready_) return;
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ibo);
    }
    meshes_.clear();
    for (auto& [k, t] : textures_)
        glDeleteTextures(1, &t->tex);
    textures_.clear();
    for (WorldProgram& w : gl_->world)
        if (w.id) glDeleteProgram(w.id);
    glDeleteProgram(gl_->depth);
    glDeleteProgram(gl_->id);
    glDeleteProgram(gl_->ui);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteTextures(1, &whiteTex_);
    if (fontTex_) glDeleteTextures(1, &fontTex_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteVertexArrays(1, &uiVao_);
    fontTex_ = 0;
    // Without this, a later Init would find the same font and revision and not upload the atlas to
    // the new texture.
    fontUploaded_ = nullptr;
    visibility_.clear();
    ready_ = false;
}

// Keeps only the pointer, so the atlas must live as long as it is set here. The pixels are
// uploaded at the start of the next Render.
void GlRenderer::SetFont(const FontAtlas* font) {
    font_ = font;
}

// Returns null for an empty mesh or one with a bad index. The entry is held by unique_ptr, so the
// returned pointer stays good while the map grows; batches count on that until Sweep runs at the
// end of the frame.
const GlRenderer::GpuMesh* GlRenderer::Upload(const MeshPtr& mesh) {
    if (!mesh || mesh->vertices.empty() || mesh->indices.empty()) return nullptr;
    auto it = meshes_.find(mesh.get());
    // The same address may be a new mesh after the old one was freed: check the owner too.
    if (it != meshes_.end() && SameOwner(it->second->source, mesh)) {
        it->second->unusedFrames = 0;
        return it->second.get();
    }
    const Mesh& m = *mesh;
    const size_t n = m.vertices.size();
    // Checked here because the GPU, and the normals loop below, would otherwise read past the
    // vertex data.
    for (uint32_t idx : m.indices)
        if (idx >= n) {
            Log::Error(Format("Mesh '{0}' has an index past its {1} vertices; not drawn", m.name, n));
            return nullptr;
        }
    std::vector<Vec3> normals = m.normals;
    if (normals.size() != n) {
        // No normals given: smooth ones from the triangles.
        normals.assign(n, Vec3());
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            // The cross product's length is twice the triangle's area. Adding it without
            // normalizing lets large triangles weigh more in the shared normal.
            Vec3 fn = Vec3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
            normals[a] += fn;
            normals[b] += fn;
            normals[c] += fn;
        }
        // A vertex that no triangle uses, or whose normals cancel out, has no direction to
        // normalize and gets up instead.
        for (auto& v : normals)
            v = v.SqrLength() > 0 ? v.Normalized() : Vec3::Up();
    }
    std::vector<float> data;
    data.reserve(n * 8);
    for (size_t i = 0; i < n; ++i) {
        const Vec3& p = m.vertices[i];
        const Vec3& nn = normals[i];
        // A mesh may have fewer uvs than vertices; the rest get (0, 0).
        Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2();
        data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y});
    }
    std::unique_ptr<GpuMesh> g;
    // Reached when the address now belongs to another mesh. The GL names are kept and refilled
    // below, so nothing is leaked or created twice.
    if (it != meshes_.end()) {
        g = std::move(it->second);
        meshes_.erase(it);
    } else {
        g = std::make_unique<GpuMesh>();
        glGenVertexArrays(1, &g->vao);
        glGenBuffers(1, &g->vbo);
        glGenBuffers(1, &g->ibo);
    }
    g->source = mesh;
    g->indexCount = GLsizei(m.indices.size());
    g->triangles = GLsizei(m.indices.size() / 3);
    g->bounds = m.bounds();
    g->unusedFrames = 0;
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    // The vertex array stores the index buffer binding, so g->vao must be bound at this point, and
    // it is unbound at the end so that later binds can't change it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    SetWorldVertexLayout();
    // Where the instance attributes read from is set per draw.
    EnableInstanceLayout();
    glBindVertexArray(0);
    GpuMesh* raw = g.get();
    meshes_[mesh.get()] = std::move(g);
    return raw;
}

// Falls back to the white texel for a missing or empty image, so callers need no special case. An
// upload leaves its texture bound, so code that draws afterwards must bind its own.
unsigned GlRenderer::TextureFor(const TexturePtr& image) {
    if (!image || image->empty()) return whiteTex_;
    const auto& px = image->GetPixels32();
    // glTexImage2D reads width times height pixels whatever the array holds, so a mismatch would
    // read past its end.
    if (px.size() != size_t(image->width()) * size_t(image->height())) return whiteTex_;
    // Images can be painted on in place: upload again when their version moves.
    auto& slot = textures_[image.get()];
    if (!slot) {
        slot = std::make_unique<GpuTexture>();
        // Either branch of this test leads to an upload unless the cached copy is current. A
        // changed image or a reused address keeps the GL name and replaces the pixels.
        glGenTextures(1, &slot->tex);
    } else if (SameOwner(slot->source, image) && slot->version == image->version()) {
        slot->unusedFrames = 0;
        return slot->tex;
    }
    slot->source = image;
    slot->version = image->version();
    slot->unusedFrames = 0;
    glBindTexture(GL_TEXTURE_2D, slot->tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width(), image->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return slot->tex;
}

// Must not run while a frame is being drawn, because batches hold plain pointers to the entries it
// erases. Render calls it after the last draw.
void GlRenderer::Sweep() {
    // Free uploads whose mesh or image is gone, or that went unused for a while.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        GpuMesh& g = *it->second;
        if (g.source.expired() || ++g.unusedFrames > 600) {
            glDeleteVertexArrays(1, &g.vao);
            glDeleteBuffers(1, &g.vbo);
            glDeleteBuffers(1, &g.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        GpuTexture& t = *it->second;
        if (t.source.expired() || ++t.unusedFrames > 600) {
            glDeleteTextures(1, &t.tex);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Prepares all cameras before drawing any, so the instance data goes to the GPU in one upload.
// Visibility is measured next, since that scribbles over the back buffer, and the clears and real
// draws follow.
void GlRenderer::Render(const RenderFrame& frame, int width, int height) {
    stats_ = {};
    if (recording_) record_ = {};
    if (!ready_ || width <= 0 || height <= 0) return;
    UploadFont(); // 3-D labels and UI texts both read it
    std::vector<Pass> passes;
    passes.reserve(frame.cameras.size());
    instances_.clear();
    // A camera with no pixels is dropped. Its share of the interface isn't lost: the next drawUiTo
    // call covers it.
    for (const CameraDraw& cam : frame.cameras)
        if (Prepare(cam, frame.light, width, height, passes.emplace_back()) == false) passes.pop_back();
    if (!instances_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data(),
                     GL_STREAM_DRAW);
    }
    // Slots go by position among the prepared cameras. The resize comes before the loop because
    // each pass may keep a pointer into its slot, which a later resize would break.
    if (visibility_.size() < passes.size()) visibility_.resize(passes.size());
    bool measured = false;
    for (size_t i = 0; i < passes.size(); ++i)
        measured |= UpdateVisibility(passes[i], visibility_[i], width, height);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear obeys the scissor and the write masks, so these are reset first; otherwise the clear
    // below could miss part of the window.
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    bool anyClears = false;
    for (auto& c : frame.cameras)
        anyClears = anyClears || c.clearColor;
    if (recording_) {
        record_.clearsFirst = !anyClears;
        record_.clear = frame.clearColor;
    }
    // Also after a visibility measure: a first camera that keeps the picture must not keep that.
    if (!anyClears || (measured && !frame.cameras.front().clearColor)) {
        const Color& b = frame.clearColor;
        glClearColor(b.r, b.g, b.b, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // Pass numbers start at 0 again in each frame, so without this a program would take last
    // frame's matrices for current ones.
    for (WorldProgram& w : gl_->world)
        w.setForPass = -1;
    // Each camera's share of the interface goes over it, before the cameras stacked after it.
    size_t uiDrawn = 0;
    // Draws the items from where the last call stopped up to end. With ends of 3 and then 5 it
    // draws items 0 to 2, then 3 and 4. An end that is too large is cut to the list, and one
    // already passed draws nothing.
    auto drawUiTo = [&](size_t end) {
        end = std::min(end, frame.ui.size());
        if (end <= uiDrawn) return;
        DrawUi(std::span<const UiDraw>(frame.ui.data() + uiDrawn, end - uiDrawn), width, height);
        uiDrawn = end;
    };
    for (size_t i = 0; i < passes.size(); ++i) {
        DrawPass(passes[i], int(i), frame.light, width, height);
        drawUiTo(passes[i].cam->uiEnd);
    }
    // Draws what is left after the last camera, or the whole interface when the frame has no
    // camera.
    drawUiTo(frame.ui.size());
    if (++framesSinceSweep_ >= 120) {
        framesSinceSweep_ = 0;
        Sweep();
    }
}

// Turns one camera's meshes into sorted batches and appends their instances to instances_. It
// returns false, before adding any, when the viewport covers no pixel.
bool GlRenderer::Prepare(const CameraDraw& cam, const LightSetup& light, int width, int height, Pass& pass) {
    const Rect& vr = cam.viewport;
    pass.cam = &cam;
    // The edges are rounded and then subtracted, so neighbouring viewports meet without a gap. In
    // a window 101 wide, two halves become 0 to 51 and 51 to 101.
    pass.vx = int(std::lround(Clamp01(vr.x) * width));
    pass.vy = int(std::lround(Clamp01(vr.y) * height));
    pass.vw = int(std::lround(Clamp01(vr.xMax()) * width)) - pass.vx;
    pass.vh = int(std::lround(Clamp01(vr.yMax()) * height)) - pass.vy;
    if (pass.vw <= 0 || pass.vh <= 0) return false;
    pass.viewProj = cam.projection * cam.view;
    Plane planes[6];
    FrustumPlanes(pass.viewProj, planes);
    // Pixels per world unit at clip depth w: |P11| * height / 2 / w.
    const float pixelsPerUnit = std::fabs(cam.projection.at(1, 1)) * float(pass.vh) * 0.5f;
    // A perspective projection has 0 here and takes clip w from depth; an orthographic one has 1,
    // so size on screen doesn't change with distance.
    const bool perspective = cam.projection.at(3, 3) == 0;
    const bool shadowsOn = light.shadows && shadowFbo_;

    struct Item {
        const MeshDraw* d;
        const GpuMesh* g;
        const MeshPtr* mesh;
        float depth;
        unsigned variant, texture;
        size_t group;
        unsigned dirtMask;
    };
    std::vector<Item> opaque, transparent;
    std::vector<std::pair<const MeshDraw*, const GpuMesh*>> casters;
    for (const MeshDraw& d : cam.meshes) {
        // The layer is used as a shift count in the next line, and shifting a 32-bit value by 32
        // or more is undefined.
        if (!d.mesh || d.mesh->vertices.empty() || d.layer < 0 || d.layer > 31) continue;
        if (!(cam.cullingMask & (1u << d.layer))) continue;
        const GpuMesh* g = Upload(d.mesh);
        if (!g) continue;
        const Vec3 c = d.model.MultiplyPoint3x4(g->bounds.center);
        const float scale = MaxAxisScale(d.model);
        // A sphere around the mesh's box, so the culling test needs one distance per plane. It may
        // keep a mesh just outside a corner but doesn't drop one whose box is in view.
        const float radius = g->bounds.extents.Length() * scale;
        bool inside = true;
        for (const Plane& p : planes)
            if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -radius) inside = false;
        if (shadowsOn && d.castShadows && !d.transparent)
            casters.push_back({&d, g}); // off screen still shades
        if (!inside) {
            ++stats_.meshesCulled;
            continue;
        }
        const MeshPtr* mesh = &d.mesh;
        if (d.mesh->lowDetail) {
            // Perspective: pixels per unit shrink with the nearest point's distance.
            float w = 1;
            if (perspective)
                w = std::max(pass.viewProj.at(3, 0) * c.x + pass.viewProj.at(3, 1) * c.y +
                                 pass.viewProj.at(3, 2) * c.z + pass.viewProj.at(3, 3) - radius,
                             1e-3f);
            // With 1000 pixels per unit, scale 1 and an error of 0.01, a mesh at w = 30 strays by
            // 0.33 pixels and takes the coarse copy, while at w = 10 it strays by 1 and stays
            // full. The lower bound on w keeps the full mesh when the camera is inside the sphere.
            // Shadows and outlines use the full mesh either way.
            if (d.mesh->lowDetailError * scale * pixelsPerUnit / w < kLowDetailPixels)
                if (const GpuMesh* low = Upload(d.mesh->lowDetail)) g = low, mesh = &d.mesh->lowDetail;
        }
        // Labels and textured meshes share texture unit 0, so a draw is one or the other; the font
        // wins once its atlas is on the GPU.
        const bool fontAlpha = d.fontAlpha && fontTex_;
        const bool textured = !fontAlpha && d.texture;
        unsigned variant = 0;
        if (d.particle)
            variant = kParticle;
        else {
            if (d.lit) variant |= kLit;
            if (textured) variant |= kTextured;
            if (fontAlpha) variant |= kFontAlpha;
            if (d.dirtMask && !d.dirtMask->empty()) variant |= kDirtMask;
        }
        const unsigned tex = fontAlpha ? fontTex_ : textured ? TextureFor(d.texture) : 0;
        const unsigned dirtMask = (variant & kDirtMask) ? TextureFor(d.dirtMask) : 0;
        // Sorting uses the centre's depth, larger being farther. Any colour with alpha below 1
        // goes to the blended list, even if the draw isn't marked transparent; casting a shadow
        // depends on that mark alone.
        const float depth = cam.view.MultiplyPoint3x4(c).z;
        (d.transparent || d.color.a < 1.0f ? transparent : opaque)
            .push_back({&d, g, mesh, depth, variant, tex, 0, dirtMask});
        if (d.outline) pass.outlined.push_back(&d);
    }
    pass.shadows = shadowsOn && !casters.empty() && !opaque.empty();
    // Added after the loop because only then is it known whether anything casts. It must come
    // before sorting and batching, which compare variants.
    if (pass.shadows)
        for (Item& it : opaque)
            if (it.variant & kLit) it.variant |= kShadowed;
    for (Item& it : transparent)
        if (pass.shadows && (it.variant & kLit)) it.variant |= kShadowed;

    // Two items may share a draw only if everything outside the instance data matches. The dirt
    // colour is a uniform, so it splits a batch, but only where a mask is used.
    auto sameState = [](const Item& a, const Item& b) {
        return a.g == b.g && a.variant == b.variant && a.texture == b.texture &&
               a.d->doubleSided == b.d->doubleSided && a.dirtMask == b.dirtMask &&
               (!a.dirtMask || a.d->dirtColor == b.d->dirtColor);
    };
    // Joins neighbours of equal state and writes their instances side by side, so a batch is just
    // a start and a count. The order is kept: A A B A gives three batches of 2, 1 and 1.
    auto emit = [&](std::vector<Batch>& out, const std::vector<Item>& items) {
        for (size_t i = 0; i < items.size();) {
            size_t j = i;
            const size_t first = instances_.size();
            for (; j < items.size() && sameState(items[i], items[j]); ++j)
                instances_.emplace_back().Set(items[j].d->model, items[j].d->color, true);
            out.push_back({items[i].g, items[i].variant, items[i].texture, !items[i].d->doubleSided, first,
                           j - i, items[i].mesh, items[i].dirtMask, items[i].d->dirtColor});
            i = j;
        }
    };

    // Opaque: by variant, then each mesh group from its nearest instance on, near to far
    // inside a group, so most hidden pixels fail the depth test before they are shaded.
    {
        // Finds each item's group by comparing it with one member of every known group, and keeps
        // the smallest depth seen as the group's place in the order.
        std::vector<std::pair<size_t, float>> groups; // first item index of a state, nearest depth
        for (size_t i = 0; i < opaque.size(); ++i) {
            size_t g = 0;
            for (; g < groups.size(); ++g)
                if (sameState(opaque[groups[g].first], opaque[i])) break;
            if (g == groups.size()) groups.push_back({i, opaque[i].depth});
            groups[g].second = std::min(groups[g].second, opaque[i].depth);
            opaque[i].group = g;
        }
        // With mesh A at depths 5 and 9 and mesh B at 3 and 20, the order is B3, B20, A5, A9: two
        // draws instead of four. When two groups start at the same depth the group number decides;
        // without it their items could mix and split the batches.
        std::sort(opaque.begin(), opaque.end(), [&](const Item& a, const Item& b) {
            if (a.variant != b.variant) return a.variant < b.variant;
            if (a.group != b.group) {
                const float da = groups[a.group].second, db = groups[b.group].second;
                return da != db ? da < db : a.group < b.group;
            }
            return a.depth < b.depth;
        });
    }
    emit(pass.opaque, opaque);
    // Covers what decides which pixels an instance fills: view, viewport, meshes, culling and
    // placement. Colours are left out, so a fading or blinking colour doesn't cause a new measure.
    Hasher h;
    h.Add(pass.viewProj.m, 16);
    h.Add(uint64_t(pass.vx) << 32 | uint32_t(pass.vy));
    h.Add(uint64_t(pass.vw) << 32 | uint32_t(pass.vh));
    for (const Batch& b : pass.opaque) {
        h.Add(reinterpret_cast<uintptr_t>(b.mesh));
        h.Add(uint64_t(b.cull) << 32 | b.count);
        for (size_t k = 0; k < b.count; ++k)
            h.Add(instances_[b.first + k].model, 16);
    }
    pass.opaqueHash = h.h;

    // Transparent: far to near so nearer glass blends over what is behind it; neighbours
    // in that order that share a mesh and state draw together.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });
    emit(pass.transparent, transparent);

    if (pass.shadows) {
        // The order of casters makes no difference to the depth that remains, so they are sorted
        // by address simply to bring equal meshes together.
        std::sort(casters.begin(), casters.end(), [](auto& a, auto& b) { return a.second < b.second; });
        for (size_t i = 0; i < casters.size();) {
            size_t j = i;
            const size_t first = instances_.size();
            for (; j < casters.size() && casters[j].second == casters[i].second; ++j)
                instances_.emplace_back().Set(casters[j].first->model, Color::White(), false);
            pass.casters.push_back({casters[i].second, 0, 0, false, first, j - i, nullptr, 0, {}});
            i = j;
        }
        FitShadowMap(casters, light, pass.lightViewProj);
    }

    // Must be taken before the loop adds instances: DrawPass finds the pair for outlined draw i at
    // outlineFirst + 2 * i.
    pass.outlineFirst = instances_.size();
    for (const MeshDraw* d : pass.outlined) {
        instances_.emplace_back().Set(d->model, d->color, false);
        // The copy grows by the outline's width in every direction of the mesh's box.
        const Bounds b = d->mesh->bounds();
        Vec3 k;
        for (int a = 0; a < 3; ++a) {
            const float axisScale = Vec3(d->model.at(0, a), d->model.at(1, a), d->model.at(2, a)).Length();
            const float ext = b.extents[a] * axisScale;
            // A half-size of 1 in the world and a width of 0.05 give a factor of 1.05. An axis
            // with no thickness can't be widened by scaling and keeps 1 instead of dividing by
            // zero.
            k[a] = ext > 1e-6f ? (ext + d->outlineWidth) / ext : 1.0f;
        }
        // Scales around the centre of the box rather than the mesh's origin. With the origin at
        // the feet, for example, the outline would otherwise grow upwards and miss the bottom.
        const Mat4 grow =
            Mat4::Translate(b.center) * Mat4::TRS(Vec3(), Quat::Identity(), k) * Mat4::Translate(-b.center);
        instances_.emplace_back().Set(d->model * grow, d->outlineColor, false);
    }
    return true;
}

// Needs at least one caster, or the box would stay inside out; Prepare calls it only when there
// are some.
void GlRenderer::FitShadowMap(const std::vector<std::pair<const MeshDraw*, const GpuMesh*>>& casters,
                              const LightSetup& light, Mat4& lightViewProj) {
    // An orthographic light view around every caster.
    Vec3 dir = light.direction.SqrLength() > 0 ? light.direction.Normalized() : Vec3::Down();
    // A light pointing almost straight down or up is nearly parallel to the usual up vector, which
    // then can't fix the view's roll.
    Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3::Forward() : Vec3::Up();
    Mat4 lightView = Mat4::TRS(Vec3(), Quat::LookRotation(dir, up), Vec3::One()).Inverse();
    Vec3 mn(1e30f, 1e30f, 1e30f), mx(-1e30f, -1e30f, -1e30f);
    for (const auto& [d, g] : casters) {
        Vec3 lo = g->bounds.min(), hi = g->bounds.max();
        // The three bits of k choose low or high on each axis: k = 5 is high x, low y, high z. All
        // eight corners are needed because a rotated box can reach farthest at any of them.
        for (int k = 0; k < 8; ++k) {
            Vec3 corner((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
            Vec3 p = lightView.MultiplyPoint3x4(d->model.MultiplyPoint3x4(corner));
            mn = Vec3::Min(mn, p);
            mx = Vec3::Max(mx, p);
        }
    }
    // The margin keeps casters off the map's border, where the shader reports full light. Its
    // fixed part gives a flat set of casters some depth, so the projection doesn't divide by zero.
    Vec3 pad = (mx - mn) * 0.02f + Vec3(0.01f, 0.01f, 0.01f);
    mn -= pad;
    mx += pad;
    lightViewProj = Mat4::Ortho(mn.x, mx.x, mn.y, mx.y, mn.z, mx.z) * lightView;
}

// The attribute pointers live in the mesh's vertex array and still hold the last draw's start, so
// they are set again for each draw.
void GlRenderer::BindInstances(const GpuMesh& g, size_t first) {
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // SetInstanceLayout uses bare float offsets 0, 16 and 25. This stops the build if the struct
    // changes without them.
    static_assert(sizeof(Instance) == kInstanceFloats * sizeof(float) &&
                  offsetof(Instance, normal) == 16 * sizeof(float) &&
                  offsetof(Instance, color) == 25 * sizeof(float));
    SetInstanceLayout(first * sizeof(Instance));
}

// Returns true when it has overwritten part of the back buffer, which tells Render to clear a
// picture that the first camera would otherwise keep.
bool GlRenderer::UpdateVisibility(Pass& pass, Visibility& vis, int width, int height) {
    // Opaque instances that showed no pixel on the last still frame stay hidden while the
    // camera and every opaque draw keep the same place: drawing them changes no pixel. The
    // frame after a change is measured anew once nothing moved for a frame.
    size_t total = 0;
    for (const Batch& b : pass.opaque)
        total += b.count;
    if (pass.opaqueHash == vis.measured && vis.hidden.size() == total) {
        pass.hidden = &vis.hidden;
        return false;
    }
    // A new view passes through three frames: the first stores its hash, the second finds it
    // unchanged and measures, and the third reuses the result above. While the camera moves, no
    // time goes into reading back.
    const bool still = pass.opaqueHash == vis.seen;
    vis.seen = pass.opaqueHash;
    // Numbers are stored plus one, with 0 for the background, and must fit in 24 bits.
    if (!still || !canMeasureCoverage_ || total == 0 || total >= (1u << 24) - 1) return false;

    // Each instance's number into the back buffer, which the real frame then overwrites.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(pass.vx, pass.vy, pass.vw, pass.vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(pass.vx, pass.vy, pass.vw, pass.vh);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Depth test, winding and culling repeat what DrawPass uses for opaque meshes. A difference
    // would mark an instance hidden that the real pass shows.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    glUseProgram(gl_->id);
    glUniformMatrix4fv(gl_->idViewProj, 1, GL_FALSE, pass.viewProj.m);
    size_t number = 0;
    for (const Batch& b : pass.opaque) {
        if (b.cull)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        // The shader counts instances from 0 in each draw, so the batch's start is added. After a
        // batch of 4, the next one's instances write 5, 6 and so on, which belong to hidden[4],
        // hidden[5].
        glUniform1i(gl_->idFirst, int(number));
        BindInstances(*b.mesh, b.first);
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
        number += b.count;
    }
    // Read in bands, so a big window needs no picture-sized buffer.
    vis.hidden.assign(total, 1);
    // About 65536 pixels at a time: a view 1920 wide is read 34 rows at once, into some 255 KB. A
    // very wide view still gets one row.
    const int band = std::max(1, (1 << 16) / pass.vw);
    std::vector<uint8_t> px(size_t(pass.vw) * size_t(band) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int y = 0; y < pass.vh; y += band) {
        const int rows = std::min(band, pass.vh - y);
        glReadPixels(pass.vx, pass.vy + y, pass.vw, rows, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        for (size_t i = 0; i < size_t(pass.vw) * size_t(rows) * 4; i += 4) {
            // The lowest byte is in red: the bytes 44, 1, 0 make 300, the instance at index 299.
            const size_t id = size_t(px[i]) | size_t(px[i + 1]) << 8 | size_t(px[i + 2]) << 16;
            if (id > 0 && id <= total) vis.hidden[id - 1] = 0;
        }
    }
    // Set only after the read-back, so the hash never vouches for flags that weren't measured.
    vis.measured = pass.opaqueHash;
    pass.hidden = &vis.hidden;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glBindVertexArray(0);
    return true;
}

// Draws one prepared camera: shadow map, opaque, transparent, outlines. Each step restores the
// depth and blend state that it changed, because the next step and the next camera count on it.
void GlRenderer::DrawPass(const Pass& pass, int index, const LightSetup& light, int width, int height) {
    const CameraDraw& cam = *pass.cam;
    // Has to come first: it switches the framebuffer and viewport, which are set for the camera
    // right after.
    if (pass.shadows) RenderShadowMap(pass);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(pass.vx, pass.vy, pass.vw, pass.vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(pass.vx, pass.vy, pass.vw, pass.vh);
    // The stencil is cleared for each camera, and depth goes along with colour, since a new
    // background with old depth would hide the new meshes.
    GLbitfield clear = GL_STENCIL_BUFFER_BIT;
    if (cam.clearColor) {
        glClearColor(cam.background.r, cam.background.g, cam.background.b, 1);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (cam.clearDepth || cam.clearColor) clear |= GL_DEPTH_BUFFER_BIT;
    // Clearing depth has no effect while depth writes are off.
    glDepthMask(GL_TRUE);
    glClearStencil(0);
    glClear(clear);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // meshes wind clockwise seen from the front
    glDisable(GL_BLEND);
    // The shadow map stays on unit 1 for the whole pass. Unit 0 is made active again because the
    // draws below bind their texture to whichever unit is active.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);

    // A light without a direction shines straight down, the same choice as in FitShadowMap, so
    // shading and shadows agree.
    const Vec3 toLight = -(light.direction.SqrLength() > 0 ? light.direction.Normalized() : Vec3::Down());
    const Vec3 lightColor = Vec3(light.color.r, light.color.g, light.color.b) * light.intensity;
    FrameRecord::CameraPass* rec = nullptr;
    if (recording_) {
        rec = &record_.cameras.emplace_back();
        *rec = {pass.vx,
                pass.vy,
                pass.vw,
                pass.vh,
                bool(clear & GL_COLOR_BUFFER_BIT),
                bool(clear & GL_DEPTH_BUFFER_BIT),
                cam.background,
                pass.viewProj,
                toLight,
                lightColor,
                Vec3(light.ambient.r, light.ambient.g, light.ambient.b),
                {}};
    }

    // The program of a variant, with this pass's uniforms set on first use.
    WorldProgram* current = nullptr;
    // These start at values that no real draw has, so the first draw sets every state itself.
    unsigned currentVariant = ~0u, boundTex = ~0u;
    int cullState = -1;
    // Returns false when the variant can't be built, and the draw is skipped. The uniforms are
    // written once per program and pass, so returning to a program within a pass costs just the
    // switch.
    auto use = [&](unsigned variant) {
        if (variant == currentVariant) return current != nullptr;
        currentVariant = variant;
        current = World(variant);
        if (!current) return false;
        glUseProgram(current->id);
        WorldProgram& w = *current;
        if (w.setForPass != index) {
            w.setForPass = index;
            glUniformMatrix4fv(w.viewProj, 1, GL_FALSE, pass.viewProj.m);
            if (variant & kParticle) {
                // The camera's right and up in the world: the first two rows of its view.
                const Mat4& v = cam.view;
                glUniform3f(w.camRight, v.at(0, 0), v.at(0, 1), v.at(0, 2));
                glUniform3f(w.camUp, v.at(1, 0), v.at(1, 1), v.at(1, 2));
            }
            if (variant & kLit) {
                glUniform3f(w.toLight, toLight.x, toLight.y, toLight.z);
                glUniform3f(w.lightColor, lightColor.x, lightColor.y, lightColor.z);
                glUniform3f(w.ambient, light.ambient.r, light.ambient.g, light.ambient.b);
            }
            if (variant & kShadowed) {
                glUniformMatrix4fv(w.shadowMat, 1, GL_FALSE, pass.lightViewProj.m);
                glUniform1f(w.shadowStrength, Clamp01(light.shadowStrength));
                glUniform2f(w.shadowTexel, 1.0f / kShadowSize, 1.0f / kShadowSize);
            }
        }
        return true;
    };
    // Takes first and count separately from the batch, since hidden instances split a batch into
    // runs and outlines draw single instances. blend goes only into the record; the caller sets
    // the GL state.
    auto draw = [&](const Batch& b, size_t first, size_t count, bool blend) {
        if (!use(b.variant)) return;
        const unsigned tex = b.texture ? b.texture : whiteTex_;
        if (tex != boundTex) glBindTexture(GL_TEXTURE_2D, boundTex = tex);
        // Mask and dirt colour are set for each such batch because no record is kept of what was
        // bound last. Unit 0 must be active again afterwards, or the next main texture would go to
        // unit 2.
        if (b.variant & kDirtMask) {
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, b.dirtMask);
            glActiveTexture(GL_TEXTURE0);
            glUniform3f(current->dirtColor, b.dirtColor.r, b.dirtColor.g, b.dirtColor.b);
        }
        if (int(b.cull) != cullState) {
            cullState = b.cull;
            if (b.cull)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
        }
        BindInstances(*b.mesh, first);
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
        ++stats_.drawCalls;
        stats_.meshesDrawn += int(count);
        stats_.triangles += b.mesh->triangles * int(count);
        if (rec && b.source) {
            FrameRecord::MeshBatch& r = rec->batches.emplace_back();
            r.mesh = *b.source;
            r.texture = b.texture;
            r.blend = blend;
            r.cull = b.cull;
            for (size_t k = first; k < first + count; ++k) {
                Mat4 m;
                std::memcpy(m.m, instances_[k].model, sizeof m.m);
                r.models.push_back(m);
                const float* c = instances_[k].color;
                r.colors.push_back({c[0], c[1], c[2], c[3]});
            }
        }
    };

    // Runs on across the batches, in the same order in which UpdateVisibility numbered the
    // instances.
    size_t number = 0;
    for (const Batch& b : pass.opaque) {
        if (!pass.hidden || pass.hidden->empty()) {
            draw(b, b.first, b.count, false);
            number += b.count;
            continue;
        }
        // The instances left to draw, in runs.
        for (size_t k = 0; k < b.count;) {
            // Flags of 1 0 0 1 0 skip one, draw two from index 1, skip one and draw one from index
            // 4: two draws, with two counted as hidden.
            while (k < b.count && (*pass.hidden)[number + k])
                ++k, ++stats_.meshesHidden;
            size_t end = k;
            while (end < b.count && !(*pass.hidden)[number + end])
                ++end;
            if (end > k) draw(b, b.first + k, end - k, false);
            k = end;
        }
        number += b.count;
    }

    if (!pass.transparent.empty()) {
        glEnable(GL_BLEND);
        // Colour is weighted by the source's alpha, but alpha itself is added unweighted;
        // otherwise it would be multiplied twice and glass would lower the alpha of an opaque
        // picture.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended meshes are tested against depth but don't write it, so one pane can't cut away
        // another that is drawn later.
        glDepthMask(GL_FALSE);
        for (const Batch& b : pass.transparent)
            draw(b, b.first, b.count, true);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    if (!pass.outlined.empty()) {
        // Mark each silhouette in the stencil, then draw a slightly larger copy only outside it.
        glEnable(GL_STENCIL_TEST);
        // Without the depth test an outline shows in full even where something stands in front of
        // the mesh.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        // Culling was switched off directly, so the value that draw compares with has to follow.
        cullState = 0;
        for (size_t i = 0; i < pass.outlined.size(); ++i) {
            const GpuMesh* g = Upload(pass.outlined[i]->mesh);
            if (!g) continue;
            const Batch b{g, 0, 0, false, 0, 1, nullptr, 0, {}};
            const size_t at = pass.outlineFirst + 2 * i;
            // Cleared for each mesh, so one object's silhouette doesn't cut a hole in the next
            // one's outline.
            glClear(GL_STENCIL_BUFFER_BIT);
            glStencilFunc(GL_ALWAYS, 1, 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            // The first copy writes the stencil alone. With colour on, it would paint a flat shape
            // over the finished mesh.
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            draw(b, at, 1, false);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilFunc(GL_NOTEQUAL, 1, 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            draw(b, at + 1, 1, false);
        }
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
}

// Draws the casters' depth from the light into the shared map, and leaves the window's framebuffer
// bound. The camera's viewport and scissor are set again by DrawPass.
void GlRenderer::RenderShadowMap(const Pass& pass) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE); // open meshes cast too
    // Pushes the stored depth slightly away from the light. Together with the bias in the shader,
    // this keeps a surface from shadowing itself in stripes.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(gl_->depth);
    glUniformMatrix4fv(gl_->depthViewProj, 1, GL_FALSE, pass.lightViewProj.m);
    for (const Batch& b : pass.casters) {
        BindInstances(*b.mesh, b.first);
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
        ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---------------------------------------------------------------- UI

void GlRenderer::UploadFont() {
    // Uploads when another atlas was set or the revision moved, as when new glyphs were added. An
    // atlas that isn't loaded leaves the earlier texture in place.
    if (font_ && (font_ != fontUploaded_ || font_->revision() != fontRevision_) && font_->loaded()) {
        if (!fontTex_) glGenTextures(1, &fontTex_);
        glBindTexture(GL_TEXTURE_2D, fontTex_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, font_->atlasSize(), font_->atlasSize(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, font_->atlas().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        fontUploaded_ = font_;
        fontRevision_ = font_->revision();
    }
}

// Draws the collected vertices under the batch's texture, mode and clip, so it must be called
// before any of these change. It relies on DrawUi having bound the program and the vertex buffer.
void GlRenderer::FlushUi() {
    if (uiVerts_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, uiBatchTex_);
    glUniform1i(gl_->uiMode, uiBatchMode_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVerts_.size() * sizeof(UiVertex)), uiVerts_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(uiVerts_.size()));
    ++stats_.drawCalls;
    if (recording_)
        record_.ui.push_back({uiVerts_, uiBatchTex_ == whiteTex_ ? 0u : uiBatchTex_, uiBatchMode_ == 1,
                              scissorW_ >= 0, scissorX_, scissorY_, scissorW_, scissorH_});
    uiVerts_.clear();
}

// Drops empty rects, which lets callers pass zero-width slices without a test. The uv rect isn't
// checked and may have a negative height, as glyphs use to flip theirs.
void GlRenderer::PushQuad(const Rect& r, const Rect& uv, const Color& c) {
    if (r.width <= 0 || r.height <= 0) return;
    UiVertex v[4];
    const float xs[4] = {r.xMin(), r.xMax(), r.xMax(), r.xMin()};
    const float ys[4] = {r.yMin(), r.yMin(), r.yMax(), r.yMax()};
    const float us[4] = {uv.xMin(), uv.xMax(), uv.xMax(), uv.xMin()};
    const float vs[4] = {uv.yMin(), uv.yMin(), uv.yMax(), uv.yMax()};
    for (int i = 0; i < 4; ++i)
        v[i] = {xs[i], ys[i], us[i], vs[i], ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (int i : {0, 1, 2, 0, 2, 3})
        uiVerts_.push_back(v[i]);
}

void GlRenderer::PushTriangle(Vec2 a, Vec2 b, Vec2 c, const Rect& rect, const Rect& uv, const Color& col) {
    // Texture coordinates follow the position inside the rect.
    for (Vec2 q : {a, b, c}) {
        // In a rect from x = 10 with width 20, the point x = 15 is a quarter across and takes the
        // uv a quarter across. A rect without width uses its start instead of dividing by zero.
        float tx = rect.width > 0 ? (q.x - rect.x) / rect.width : 0;
        float ty = rect.height > 0 ? (q.y - rect.y) / rect.height : 0;
        uiVerts_.push_back({q.x, q.y, uv.x + tx * uv.width, uv.y + ty * uv.height, ToByte(col.r),
                            ToByte(col.g), ToByte(col.b), ToByte(col.a)});
    }
}

// Walks the items in order, collecting vertices until texture, mode or clip changes. Items are
// never reordered, because later ones must cover earlier ones.
void GlRenderer::DrawUi(std::span<const UiDraw> ui, int width, int height) {
    if (ui.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(gl_->ui);
    glUniform2f(gl_->uiScreen, float(width), float(height));
    glUniform1i(gl_->uiTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glDisable(GL_SCISSOR_TEST);
    // A negative width means no clipping, in line with the scissor test being off here.
    scissorW_ = -1;
    uiVerts_.clear();
    uiBatchTex_ = whiteTex_;
    uiBatchMode_ = 0;

    // Flushes before it takes over new values, so vertices already collected are drawn with the
    // state they were pushed under.
    auto setState = [&](unsigned tex, int mode, bool clipped, const Rect& clip) {
        int sx = 0, sy = 0, sw = -1, sh = -1;
        if (clipped) {
            // Rounds outwards so partly covered pixels stay: a clip from 10.4 to 20.2 becomes 10
            // to 21, 11 wide. An empty clip gives width 0, which hides everything and is distinct
            // from -1.
            sx = int(std::floor(clip.xMin()));
            sy = int(std::floor(clip.yMin()));
            sw = std::max(0, int(std::ceil(clip.xMax())) - sx);
            sh = std::max(0, int(std::ceil(clip.yMax())) - sy);
        }
        bool scissorChange = sx != scissorX_ || sy != scissorY_ || sw != scissorW_ || sh != scissorH_;
        if (tex != uiBatchTex_ || mode != uiBatchMode_ || scissorChange) FlushUi();
        uiBatchTex_ = tex;
        uiBatchMode_ = mode;
        if (scissorChange) {
            scissorX_ = sx, scissorY_ = sy, scissorW_ = sw, scissorH_ = sh;
            if (sw < 0) {
                glDisable(GL_SCISSOR_TEST);
            } else {
                glEnable(GL_SCISSOR_TEST);
                glScissor(sx, sy, sw, sh);
            }
        }
    };

    for (const UiDraw& item : ui) {
        if (item.isText) {
            const UiText& t = item.text;
            if (!font_ || !fontTex_ || t.color.a <= 0) continue;
            for (const GlyphQuad& g : font_->Layout(t)) {
                // Asked for each glyph because a text may mix coverage and colour glyphs, which
                // need different modes. Runs of one kind still share a draw.
                setState(fontTex_, g.color ? 2 : 1, t.clipped, t.clip);
                // Atlas rows run top-down: the glyph's top edge takes the smaller v.
                const Color c = g.color ? Color(1, 1, 1, t.color.a) : t.color;
                PushQuad(g.rect, Rect(g.uv.x, g.uv.yMax(), g.uv.width, -g.uv.height), c);
                ++stats_.glyphs;
            }
            continue;
        }
        const UiQuad& q = item.quad;
        if (!item.triangles.empty()) {
            // Items that bring their own triangles skip the fill and slice handling below; rect
            // and uv come from their vertices.
            if (q.color.a <= 0 || (q.glyphs && !fontTex_)) continue;
            const unsigned tex = q.glyphs ? fontTex_ : q.texture ? TextureFor(q.texture) : whiteTex_;
            setState(tex, q.glyphs, q.clipped, q.clip);
            ++stats_.uiQuads;
            const uint8_t r = ToByte(q.color.r), g = ToByte(q.color.g), b = ToByte(q.color.b),
                          a = ToByte(q.color.a);
            // One or two vertices left over at the end don't make a triangle and are ignored.
            for (size_t i = 0; i + 2 < item.triangles.size(); i += 3)
                for (size_t k = i; k < i + 3; ++k) {
                    const UiVertex2D& v = item.triangles[k];
                    uiVerts_.push_back({v.position.x, v.position.y, v.uv.x, v.uv.y, r, g, b, a});
                }
            continue;
        }
        if (q.color.a <= 0 || q.rect.width <= 0 || q.rect.height <= 0 || (q.glyphs && !fontTex_)) continue;
        unsigned tex = q.glyphs ? fontTex_ : q.texture ? TextureFor(q.texture) : whiteTex_;
        setState(tex, q.glyphs, q.clipped, q.clip);
        ++stats_.uiQuads;
        const Rect& r = q.rect;
        const float amount = Clamp01(q.fillAmount);
        if (q.fill == UiFill::Horizontal || q.fill == UiFill::Vertical) {
            bool h = q.fill == UiFill::Horizontal;
            Rect rr = r, uv = q.uv;
            if (h) {
                // Rect and uv are cut by the same share, so the image is uncovered rather than
                // squeezed. A bar 200 wide at 0.25 shows the first 50; filling from the end moves
                // it right by 150.
                rr.width = r.width * amount;
                uv.width = q.uv.width * amount;
                if (q.fillFromEnd) {
                    rr.x = r.xMax() - rr.width;
                    uv.x = q.uv.xMax() - uv.width;
                }
            } else {
                rr.height = r.height * amount;
                uv.height = q.uv.height * amount;
                if (q.fillFromEnd) {
                    rr.y = r.yMax() - rr.height;
                    uv.y = q.uv.yMax() - uv.height;
                }
            }
            PushQuad(rr, uv, q.color);
        } else if (q.fill == UiFill::Radial360) {
            if (amount <= 0) continue;
            // A fan from the centre, starting at the top, clockwise unless filling from the end;
            // the rect's corners are breakpoints so every slice lies on one edge.
            Vec2 c = r.center();
            float hw = r.width * 0.5f, hh = r.height * 0.5f;
            auto edgePoint = [&](float ang) { // angle clockwise from up, radians
                float dx = std::sin(ang), dy = std::cos(ang);
                // The distance along the ray to the nearer of the vertical and horizontal edges. A
                // ray parallel to an edge never meets it, so that distance is made huge instead of
                // dividing by zero.
                float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                                   std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
                return Vec2(c.x + dx * t, c.y + dy * t);
            };
            const float total = amount * 2.0f * kPi;
            // The angle of the top right corner from straight up, 45 degrees in a square. Filled
            // to one half, the square gets angles 0, 45, 135 and 180, which make three triangles.
            const float cornerA = std::atan2(hw, hh);
            std::vector<float> angles = {0.0f};
            for (float corner : {cornerA, kPi - cornerA, kPi + cornerA, 2 * kPi - cornerA})
                if (corner < total) angles.push_back(corner);
            angles.push_back(total);
            // Negative angles mirror the fan left to right. The corners lie symmetrically, so the
            // same breakpoints fit both directions.
            const float sign = q.fillFromEnd ? -1.0f : 1.0f;
            for (size_t i = 0; i + 1 < angles.size(); ++i)
                PushTriangle(c, edgePoint(sign * angles[i]), edgePoint(sign * angles[i + 1]), r, q.uv,
                             q.color);
        } else if (q.sliced && (q.glyphs ? font_ != nullptr : q.texture && !q.texture->empty())) {
            // Nine-slice: corners keep their pixel size, edges and middle stretch.
            const float tw = q.glyphs ? float(font_->atlasSize()) : float(q.texture->width());
            const float th = q.glyphs ? float(font_->atlasSize()) : float(q.texture->height());
            float bl = q.border.x * q.borderScale, bb = q.border.y * q.borderScale;
            float br = q.border.z * q.borderScale, bt = q.border.w * q.borderScale;
            // Borders wider than the rect shrink in proportion.
            float sxk = bl + br > r.width && bl + br > 0 ? r.width / (bl + br) : 1.0f;
            // Two borders of 30 in a rect 40 wide are scaled by 2/3 to 20 each. The middle column
            // is then left with no width, and PushQuad drops it.
            float syk = bb + bt > r.height && bb + bt > 0 ? r.height / (bb + bt) : 1.0f;
            bl *= sxk, br *= sxk, bb *= syk, bt *= syk;
            const float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
            const float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
            // The image is cut at its unscaled borders, while the positions above use the scaled
            // ones. That is how borderScale makes corners larger or smaller without showing
            // another part of the image.
            const float us[4] = {q.uv.xMin(), q.uv.xMin() + q.border.x / tw, q.uv.xMax() - q.border.z / tw,
                                 q.uv.xMax()};
            const float vs[4] = {q.uv.yMin(), q.uv.yMin() + q.border.y / th, q.uv.yMax() - q.border.w / th,
                                 q.uv.yMax()};
            for (int yi = 0; yi < 3; ++yi)
                for (int xi = 0; xi < 3; ++xi)
                    PushQuad(Rect(xs[xi], ys[yi], xs[xi + 1] - xs[xi], ys[yi + 1] - ys[yi]),
                             Rect(us[xi], vs[yi], us[xi + 1] - us[xi], vs[yi + 1] - vs[yi]), q.color);
        } else {
            PushQuad(r, q.uv, q.color);
        }
    }
    // The last batch is still waiting and must be drawn before its scissor and blending are
    // switched off.
    FlushUi();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    scissorW_ = -1;
}

} // namespace eng
