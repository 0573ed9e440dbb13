#include "platform/sdl/gl_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace eng {

namespace {

constexpr int kShadowSize = 1024;

const char* kLitVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat4 uShadowMat;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vShadow = uShadowMat * w;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFs = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform bool uHasTex;
uniform bool uFontAlpha;
uniform bool uLit;
uniform bool uShadows;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
out vec4 fragColor;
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
void main() {
    vec4 c = uColor;
    if (uHasTex) c *= texture(uTex, vUv);
    if (uFontAlpha) c.a *= texture(uTex, vUv).r;
    if (uLit) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float nl = max(dot(n, uToLight), 0.0);
        float lightAmount = uShadows ? Shadow(n) : 1.0;
        // Shadowed parts keep some direct light and lose a little ambient, so stacks read from above.
        float direct = nl * mix(1.0 - uShadowStrength, 1.0, lightAmount);
        vec3 ambient = uAmbient * mix(1.0 - 0.35 * uShadowStrength, 1.0, lightAmount);
        c.rgb *= ambient + uLightColor * direct;
    }
    fragColor = c;
}
)";

const char* kDepthVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); }
)";

const char* kDepthFs = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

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

const char* kUiFs = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
uniform int uMode;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    fragColor = uMode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

unsigned Compile(GLenum type, const char* src, std::string* error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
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

unsigned Link(const char* vs, const char* fs, std::string* error) {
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

// Upper-left 3x3 of the inverse transpose, for normals under non-uniform scale.
void NormalMatrix(const Mat4& model, float out[9]) {
    Mat4 it = model.Inverse().Transposed();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out[c * 3 + r] = it.at(r, c);
}

struct Plane {
    float a, b, c, d;
};

// Frustum planes of a view-projection (clip z in [-1, 1]), pointing inwards.
void FrustumPlanes(const Mat4& m, Plane out[6]) {
    auto row = [&](int r) { return Vec4(m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        float len = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y + p[i].z * p[i].z);
        if (len < 1e-12f) len = 1;
        out[i] = {p[i].x / len, p[i].y / len, p[i].z / len, p[i].w / len};
    }
}

float MaxAxisScale(const Mat4& m) {
    float sx = Vec3(m.at(0, 0), m.at(1, 0), m.at(2, 0)).Length();
    float sy = Vec3(m.at(0, 1), m.at(1, 1), m.at(2, 1)).Length();
    float sz = Vec3(m.at(0, 2), m.at(1, 2), m.at(2, 2)).Length();
    return std::max(sx, std::max(sy, sz));
}

uint8_t ToByte(float v) {
    return uint8_t(std::lround(Clamp01(v) * 255.0f));
}

} // namespace

struct GlRenderer::GpuMesh {
    std::weak_ptr<const Mesh> source;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    Bounds bounds;
    int unusedFrames = 0;
};

struct GlRenderer::GpuTexture {
    std::weak_ptr<const Texture2D> source;
    GLuint tex = 0;
    uint64_t version = 0;
    int unusedFrames = 0;
};

struct GlRenderer::Programs {
    GLuint lit = 0, depth = 0, ui = 0;
    GLint litModel, litViewProj, litNormalMat, litShadowMat, litColor, litTex, litShadowMap, litHasTex,
        litFontAlpha, litLit, litShadows, litToLight, litLightColor, litAmbient, litShadowStrength,
        litShadowTexel;
    GLint depthMvp;
    GLint uiScreen, uiTex, uiMode;
};

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
    // GL objects die with the context; Shutdown frees them earlier when the context is still current.
}

bool GlRenderer::Init(std::string* error) {
    if (ready_) return true;
    gl_ = std::make_unique<Programs>();
    Programs& p = *gl_;
    p.lit = Link(kLitVs, kLitFs, error);
    p.depth = p.lit ? Link(kDepthVs, kDepthFs, error) : 0;
    p.ui = p.depth ? Link(kUiVs, kUiFs, error) : 0;
    if (!p.ui) return false;
    auto loc = [](GLuint prog, const char* name) { return glGetUniformLocation(prog, name); };
    p.litModel = loc(p.lit, "uModel");
    p.litViewProj = loc(p.lit, "uViewProj");
    p.litNormalMat = loc(p.lit, "uNormalMat");
    p.litShadowMat = loc(p.lit, "uShadowMat");
    p.litColor = loc(p.lit, "uColor");
    p.litTex = loc(p.lit, "uTex");
    p.litShadowMap = loc(p.lit, "uShadowMap");
    p.litHasTex = loc(p.lit, "uHasTex");
    p.litFontAlpha = loc(p.lit, "uFontAlpha");
    p.litLit = loc(p.lit, "uLit");
    p.litShadows = loc(p.lit, "uShadows");
    p.litToLight = loc(p.lit, "uToLight");
    p.litLightColor = loc(p.lit, "uLightColor");
    p.litAmbient = loc(p.lit, "uAmbient");
    p.litShadowStrength = loc(p.lit, "uShadowStrength");
    p.litShadowTexel = loc(p.lit, "uShadowTexel");
    p.depthMvp = loc(p.depth, "uMvp");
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shadowOk) {
        Log::Warning("Shadow map framebuffer is incomplete; shadows are off");
        glDeleteFramebuffers(1, &shadowFbo_);
        shadowFbo_ = 0;
    }

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, u));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), (void*)offsetof(UiVertex, r));
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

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
    glDeleteProgram(gl_->lit);
    glDeleteProgram(gl_->depth);
    glDeleteProgram(gl_->ui);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteTextures(1, &whiteTex_);
    if (fontTex_) glDeleteTextures(1, &fontTex_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteVertexArrays(1, &uiVao_);
    fontTex_ = 0;
    fontUploaded_ = nullptr;
    ready_ = false;
}

void GlRenderer::SetFont(const FontAtlas* font) {
    font_ = font;
}

const GlRenderer::GpuMesh* GlRenderer::Upload(const MeshPtr& mesh) {
    if (!mesh || mesh->vertices.empty() || mesh->indices.empty()) return nullptr;
    auto it = meshes_.find(mesh.get());
    // The same address may be a new mesh after the old one was freed: check the owner too.
    if (it != meshes_.end() && it->second->source.lock() == mesh) {
        it->second->unusedFrames = 0;
        return it->second.get();
    }
    const Mesh& m = *mesh;
    const size_t n = m.vertices.size();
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
            Vec3 fn = Vec3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
            normals[a] += fn;
            normals[b] += fn;
            normals[c] += fn;
        }
        for (auto& v : normals)
            v = v.SqrLength() > 0 ? v.Normalized() : Vec3::Up();
    }
    std::vector<float> data;
    data.reserve(n * 8);
    for (size_t i = 0; i < n; ++i) {
        const Vec3& p = m.vertices[i];
        const Vec3& nn = normals[i];
        Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2();
        data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y});
    }
    std::unique_ptr<GpuMesh> g;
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
    g->bounds = m.bounds();
    g->unusedFrames = 0;
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)(6 * sizeof(float)));
    glBindVertexArray(0);
    GpuMesh* raw = g.get();
    meshes_[mesh.get()] = std::move(g);
    return raw;
}

unsigned GlRenderer::TextureFor(const TexturePtr& image) {
    if (!image || image->empty()) return whiteTex_;
    const auto& px = image->GetPixels32();
    if (px.size() != size_t(image->width()) * size_t(image->height())) return whiteTex_;
    // Images can be painted on in place: upload again when the pixels change.
    uint64_t version = 1469598103934665603ull ^ (uint64_t(image->width()) << 32 | uint32_t(image->height()));
    const auto* words = reinterpret_cast<const uint32_t*>(px.data());
    for (size_t i = 0; i < px.size(); ++i)
        version = (version ^ words[i]) * 1099511628211ull;
    auto& slot = textures_[image.get()];
    if (!slot) {
        slot = std::make_unique<GpuTexture>();
        glGenTextures(1, &slot->tex);
    } else if (slot->source.lock() == image && slot->version == version) {
        slot->unusedFrames = 0;
        return slot->tex;
    }
    slot->source = image;
    slot->version = version;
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

void GlRenderer::Render(const RenderFrame& frame, int width, int height) {
    stats_ = {};
    if (recording_) record_ = {};
    if (!ready_ || width <= 0 || height <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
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
    if (!anyClears) {
        const Color& b = frame.clearColor;
        glClearColor(b.r, b.g, b.b, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    UploadFont(); // 3-D labels and UI texts both read it
    for (const CameraDraw& cam : frame.cameras)
        DrawCamera(cam, frame.light, width, height);
    DrawUi(frame.ui, width, height);
    if (++framesSinceSweep_ >= 120) {
        framesSinceSweep_ = 0;
        Sweep();
    }
}

void GlRenderer::RenderShadowMap(const CameraDraw& cam, const std::vector<const MeshDraw*>& casters,
                                 const LightSetup& light, Mat4& lightViewProj) {
    (void)cam;
    // Fit an orthographic light view around every caster.
    Vec3 dir = light.direction.SqrLength() > 0 ? light.direction.Normalized() : Vec3::Down();
    Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3::Forward() : Vec3::Up();
    Mat4 lightView = Mat4::TRS(Vec3(), Quat::LookRotation(dir, up), Vec3::One()).Inverse();
    Vec3 mn(1e30f, 1e30f, 1e30f), mx(-1e30f, -1e30f, -1e30f);
    for (const MeshDraw* d : casters) {
        Bounds b = d->mesh->bounds();
        Vec3 lo = b.min(), hi = b.max();
        for (int k = 0; k < 8; ++k) {
            Vec3 corner((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
            Vec3 p = lightView.MultiplyPoint3x4(d->model.MultiplyPoint3x4(corner));
            mn = Vec3::Min(mn, p);
            mx = Vec3::Max(mx, p);
        }
    }
    Vec3 pad = (mx - mn) * 0.02f + Vec3(0.01f, 0.01f, 0.01f);
    mn -= pad;
    mx += pad;
    lightViewProj = Mat4::Ortho(mn.x, mx.x, mn.y, mx.y, mn.z, mx.z) * lightView;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE); // open meshes cast too
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(gl_->depth);
    for (const MeshDraw* d : casters) {
        const GpuMesh* g = Upload(d->mesh);
        if (!g) continue;
        Mat4 mvp = lightViewProj * d->model;
        glUniformMatrix4fv(gl_->depthMvp, 1, GL_FALSE, mvp.m);
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::DrawCamera(const CameraDraw& cam, const LightSetup& light, int width, int height) {
    const Rect& vr = cam.viewport;
    int vx = int(std::lround(Clamp01(vr.x) * width)), vy = int(std::lround(Clamp01(vr.y) * height));
    int vw = int(std::lround(Clamp01(vr.xMax()) * width)) - vx;
    int vh = int(std::lround(Clamp01(vr.yMax()) * height)) - vy;
    if (vw <= 0 || vh <= 0) return;

    // Pick what this camera sees: its layers, inside its frustum.
    const Mat4 viewProj = cam.projection * cam.view;
    Plane planes[6];
    FrustumPlanes(viewProj, planes);
    std::vector<const MeshDraw*> opaque, transparent, outlined, casters;
    for (const MeshDraw& d : cam.meshes) {
        if (!d.mesh || d.mesh->vertices.empty() || d.layer < 0 || d.layer > 31) continue;
        if (!(cam.cullingMask & (1u << d.layer))) continue;
        const GpuMesh* g = Upload(d.mesh);
        if (!g) continue;
        Vec3 c = d.model.MultiplyPoint3x4(g->bounds.center);
        float radius = g->bounds.extents.Length() * MaxAxisScale(d.model);
        bool inside = true;
        for (const Plane& p : planes)
            if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -radius) inside = false;
        if (d.castShadows && !d.transparent) casters.push_back(&d); // off-screen objects still shade
        if (!inside) {
            ++stats_.meshesCulled;
            continue;
        }
        (d.transparent || d.color.a < 1.0f ? transparent : opaque).push_back(&d);
        if (d.outline) outlined.push_back(&d);
    }

    Mat4 lightViewProj;
    const bool shadows = light.shadows && shadowFbo_ && !casters.empty() && !opaque.empty();
    if (shadows) RenderShadowMap(cam, casters, light, lightViewProj);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    GLbitfield clear = GL_STENCIL_BUFFER_BIT;
    if (cam.clearColor) {
        glClearColor(cam.background.r, cam.background.g, cam.background.b, 1);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (cam.clearDepth || cam.clearColor) clear |= GL_DEPTH_BUFFER_BIT;
    glDepthMask(GL_TRUE);
    glClearStencil(0);
    glClear(clear);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // meshes wind clockwise seen from the front
    glDisable(GL_BLEND);

    const Programs& p = *gl_;
    glUseProgram(p.lit);
    glUniformMatrix4fv(p.litViewProj, 1, GL_FALSE, viewProj.m);
    glUniformMatrix4fv(p.litShadowMat, 1, GL_FALSE, lightViewProj.m);
    Vec3 toLight = -(light.direction.SqrLength() > 0 ? light.direction.Normalized() : Vec3::Down());
    glUniform3f(p.litToLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(p.litLightColor, light.color.r * light.intensity, light.color.g * light.intensity,
                light.color.b * light.intensity);
    glUniform3f(p.litAmbient, light.ambient.r, light.ambient.g, light.ambient.b);
    glUniform1f(p.litShadowStrength, Clamp01(light.shadowStrength));
    glUniform2f(p.litShadowTexel, 1.0f / kShadowSize, 1.0f / kShadowSize);
    glUniform1i(p.litShadows, shadows ? 1 : 0);
    glUniform1i(p.litTex, 0);
    glUniform1i(p.litShadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);
    FrameRecord::CameraPass* pass = nullptr;
    if (recording_) {
        pass = &record_.cameras.emplace_back();
        *pass = {vx, vy, vw, vh, bool(clear & GL_COLOR_BUFFER_BIT), bool(clear & GL_DEPTH_BUFFER_BIT),
                 cam.background, viewProj, toLight,
                 Vec3(light.color.r, light.color.g, light.color.b) * light.intensity,
                 Vec3(light.ambient.r, light.ambient.g, light.ambient.b), {}};
    }

    auto draw = [&](const MeshDraw& d, const Mat4& model, const Color& color, bool lit, bool textured) {
        const GpuMesh* g = Upload(d.mesh);
        if (!g) return;
        float nm[9];
        NormalMatrix(model, nm);
        glUniformMatrix4fv(p.litModel, 1, GL_FALSE, model.m);
        glUniformMatrix3fv(p.litNormalMat, 1, GL_FALSE, nm);
        glUniform4f(p.litColor, color.r, color.g, color.b, color.a);
        glUniform1i(p.litLit, lit ? 1 : 0);
        const bool fontAlpha = textured && d.fontAlpha && fontTex_;
        const bool hasTex = textured && d.texture && !fontAlpha;
        glUniform1i(p.litHasTex, hasTex ? 1 : 0);
        glUniform1i(p.litFontAlpha, fontAlpha ? 1 : 0);
        const unsigned tex = fontAlpha ? fontTex_ : hasTex ? TextureFor(d.texture) : whiteTex_;
        glBindTexture(GL_TEXTURE_2D, tex);
        if (pass && textured) {
            GLboolean blend = glIsEnabled(GL_BLEND);
            pass->batches.push_back({d.mesh, {model}, {color}, tex == whiteTex_ ? 0u : tex, blend == GL_TRUE,
                                     !d.doubleSided});
        }
        if (d.doubleSided) glDisable(GL_CULL_FACE);
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
        if (d.doubleSided) glEnable(GL_CULL_FACE);
        ++stats_.drawCalls;
        ++stats_.meshesDrawn;
    };

    for (const MeshDraw* d : opaque)
        draw(*d, d->model, d->color, d->lit, true);

    if (!transparent.empty()) {
        // Far to near so nearer glass blends over what is behind it.
        std::vector<std::pair<float, const MeshDraw*>> order;
        for (const MeshDraw* d : transparent) {
            Vec3 c = d->model.MultiplyPoint3x4(d->mesh->bounds().center);
            order.push_back({cam.view.MultiplyPoint3x4(c).z, d});
        }
        std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (auto& [z, d] : order)
            draw(*d, d->model, d->color, d->lit, true);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    if (!outlined.empty()) {
        // Mark each silhouette in the stencil, then draw a slightly larger copy only outside it.
        glEnable(GL_STENCIL_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        for (const MeshDraw* d : outlined) {
            glClear(GL_STENCIL_BUFFER_BIT);
            glStencilFunc(GL_ALWAYS, 1, 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            draw(*d, d->model, d->color, false, false);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilFunc(GL_NOTEQUAL, 1, 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            Bounds b = d->mesh->bounds();
            Vec3 k;
            for (int a = 0; a < 3; ++a) {
                float axisScale = Vec3(d->model.at(0, a), d->model.at(1, a), d->model.at(2, a)).Length();
                float ext = b.extents[a] * axisScale;
                k[a] = ext > 1e-6f ? (ext + d->outlineWidth) / ext : 1.0f;
            }
            Mat4 grow = Mat4::Translate(b.center) * Mat4::TRS(Vec3(), Quat::Identity(), k) *
                        Mat4::Translate(-b.center);
            draw(*d, d->model * grow, d->outlineColor, false, false);
        }
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
}

// ---------------------------------------------------------------- UI

void GlRenderer::UploadFont() {
    if (font_ && font_ != fontUploaded_ && font_->loaded()) {
        if (!fontTex_) glGenTextures(1, &fontTex_);
        glBindTexture(GL_TEXTURE_2D, fontTex_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_->atlasSize(), font_->atlasSize(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, font_->atlas().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        fontUploaded_ = font_;
    }
}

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
        float tx = rect.width > 0 ? (q.x - rect.x) / rect.width : 0;
        float ty = rect.height > 0 ? (q.y - rect.y) / rect.height : 0;
        uiVerts_.push_back({q.x, q.y, uv.x + tx * uv.width, uv.y + ty * uv.height, ToByte(col.r),
                            ToByte(col.g), ToByte(col.b), ToByte(col.a)});
    }
}

void GlRenderer::DrawUi(const std::vector<UiDraw>& ui, int width, int height) {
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
    scissorW_ = -1;
    uiVerts_.clear();
    uiBatchTex_ = whiteTex_;
    uiBatchMode_ = 0;

    auto setState = [&](unsigned tex, int mode, bool clipped, const Rect& clip) {
        int sx = 0, sy = 0, sw = -1, sh = -1;
        if (clipped) {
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
            setState(fontTex_, 1, t.clipped, t.clip);
            for (const GlyphQuad& g : font_->Layout(t)) {
                // Atlas rows run top-down: the glyph's top edge takes the smaller v.
                PushQuad(g.rect, Rect(g.uv.x, g.uv.yMax(), g.uv.width, -g.uv.height), t.color);
                ++stats_.glyphs;
            }
            continue;
        }
        const UiQuad& q = item.quad;
        if (!item.triangles.empty()) {
            if (q.color.a <= 0) continue;
            setState(q.texture ? TextureFor(q.texture) : whiteTex_, 0, q.clipped, q.clip);
            ++stats_.uiQuads;
            const uint8_t r = ToByte(q.color.r), g = ToByte(q.color.g), b = ToByte(q.color.b),
                          a = ToByte(q.color.a);
            for (size_t i = 0; i + 2 < item.triangles.size(); i += 3)
                for (size_t k = i; k < i + 3; ++k) {
                    const UiVertex2D& v = item.triangles[k];
                    uiVerts_.push_back({v.position.x, v.position.y, v.uv.x, v.uv.y, r, g, b, a});
                }
            continue;
        }
        if (q.color.a <= 0 || q.rect.width <= 0 || q.rect.height <= 0) continue;
        unsigned tex = q.texture ? TextureFor(q.texture) : whiteTex_;
        setState(tex, 0, q.clipped, q.clip);
        ++stats_.uiQuads;
        const Rect& r = q.rect;
        const float amount = Clamp01(q.fillAmount);
        if (q.fill == UiFill::Horizontal || q.fill == UiFill::Vertical) {
            bool h = q.fill == UiFill::Horizontal;
            Rect rr = r, uv = q.uv;
            if (h) {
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
                float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                                   std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
                return Vec2(c.x + dx * t, c.y + dy * t);
            };
            const float total = amount * 2.0f * kPi;
            const float cornerA = std::atan2(hw, hh);
            std::vector<float> angles = {0.0f};
            for (float corner : {cornerA, kPi - cornerA, kPi + cornerA, 2 * kPi - cornerA})
                if (corner < total) angles.push_back(corner);
            angles.push_back(total);
            const float sign = q.fillFromEnd ? -1.0f : 1.0f;
            for (size_t i = 0; i + 1 < angles.size(); ++i)
                PushTriangle(c, edgePoint(sign * angles[i]), edgePoint(sign * angles[i + 1]), r, q.uv,
                             q.color);
        } else if (q.sliced && q.texture && !q.texture->empty()) {
            // Nine-slice: corners keep their pixel size, edges and middle stretch.
            const float tw = float(q.texture->width()), th = float(q.texture->height());
            float bl = q.border.x * q.borderScale, bb = q.border.y * q.borderScale;
            float br = q.border.z * q.borderScale, bt = q.border.w * q.borderScale;
            // Borders wider than the rect shrink in proportion.
            float sxk = bl + br > r.width && bl + br > 0 ? r.width / (bl + br) : 1.0f;
            float syk = bb + bt > r.height && bb + bt > 0 ? r.height / (bb + bt) : 1.0f;
            bl *= sxk, br *= sxk, bb *= syk, bt *= syk;
            const float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
            const float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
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
    FlushUi();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    scissorW_ = -1;
}

} // namespace eng
