// The whole game in a real window on a private X server (software GL under Xvfb):
// - frame: the game's frame (input, logic, scene collection, rendering, swap) beside a
//   bare OpenGL ES 3.0 loop that replays the very draws the game's renderer issued for
//   that frame (the same meshes, instances, interface triangles and textures, in the
//   same order) through the game's own Lambert and interface shaders, all uploaded once,
//   and nothing else: no logic, collection, sorting or buffers made per frame. Frames
//   alternate between the two; the
//   counters give both medians and their ratio, per level and window size, and how many
//   opaque fragments pass the depth test per covered pixel in the game's drawing order
//   (what the software rasteriser shades);
// - start-up: from nothing to the window, the first presented frame, the first level
//   loaded and the first touch taken (taps queued from the first frame on), at the
//   default window options;
// - memory: the peak resident size of a child process playing the first level in the
//   window, and of one that only opens the window and swaps cleared frames.

#include <benchmark/benchmark.h>

#if TIDYUP_HAS_WINDOW

#include <GLES3/gl3.h>
#include <SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/game_fixture.h"
#include "bench/window_server.h"
#include "game/framework/input_system.h"
#include "platform/sdl/sdl_backend.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

using bench_window::Server;

eng::WindowOptions Unpaced(int w, int h) {
    eng::WindowOptions o;
    o.width = w;
    o.height = h;
    o.vsync = false;
    o.frameRateCap = 0;
    o.fixedDeltaTime = 1.0f / 60.0f;
    o.audio = false;
    return o;
}

// ---------------------------------------------------------------- the bare loop

GLuint Program(const std::string& vs, const std::string& fs) {
    std::string error;
    return eng::LinkGlProgram(vs, fs, &error);
}

// Counts the fragments that pass the depth test: each adds one step of red.
const char* kCountFs = R"(#version 300 es
precision highp float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0 / 255.0, 0.0, 0.0, 1.0); }
)";

// Replays a recorded frame: everything uploaded once, then per frame only the draws.
class BareLoop {
public:
    BareLoop(const eng::GlRenderer::FrameRecord& record, int width, int height)
        : record_(record), width_(width), height_(height) {
        // The game's own lit shader: ambient and one directional light, nothing more.
        lambert_[0] = Program(eng::WorldVertexShader(eng::kLit), eng::WorldFragmentShader(eng::kLit));
        lambert_[1] = Program(eng::WorldVertexShader(eng::kLit | eng::kTextured),
                              eng::WorldFragmentShader(eng::kLit | eng::kTextured));
        // The interface's triangles go through the game's own interface shaders.
        ui_ = Program(eng::UiVertexShader(), eng::UiFragmentShader());
        count_ = Program(eng::WorldVertexShader(0), kCountFs);
        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        for (const auto& cam : record_.cameras)
            for (const auto& b : cam.batches)
                batches_.push_back(UploadBatch(b));
        for (const auto& u : record_.ui) {
            GLuint vao, vbo;
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(u.vertices.size() * sizeof(u.vertices[0])),
                         u.vertices.data(), GL_STATIC_DRAW);
            using V = eng::GlRenderer::UiVertex;
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), (void*)offsetof(V, x));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), (void*)offsetof(V, u));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), (void*)offsetof(V, r));
            uiVaos_.push_back(vao);
            buffers_.push_back(vbo);
        }
        glBindVertexArray(0);
    }
    ~BareLoop() {
        for (auto& b : batches_)
            glDeleteVertexArrays(1, &b.vao);
        for (GLuint v : uiVaos_)
            glDeleteVertexArrays(1, &v);
        glDeleteBuffers(GLsizei(buffers_.size()), buffers_.data());
        glDeleteTextures(1, &white_);
        glDeleteProgram(lambert_[0]);
        glDeleteProgram(lambert_[1]);
        glDeleteProgram(ui_);
        glDeleteProgram(count_);
    }
    bool ok() const { return lambert_[0] && lambert_[1] && ui_ && count_; }

    // Opaque fragments that pass the depth test per pixel the opaque meshes cover, in the
    // frame's own order (the ones a software rasteriser shades), off screen.
    double OpaqueFragmentsPerPixel() {
        GLuint fbo, colour, depth;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        glViewport(0, 0, width_, height_);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(count_);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW);
        size_t next = 0;
        for (const auto& cam : record_.cameras) {
            glViewport(cam.x, cam.y, cam.width, cam.height);
            if (cam.clearDepth) glClear(GL_DEPTH_BUFFER_BIT);
            glUniformMatrix4fv(glGetUniformLocation(count_, "uViewProj"), 1, GL_FALSE, cam.viewProj.m);
            for (size_t i = 0; i < cam.batches.size(); ++i, ++next) {
                const auto& src = cam.batches[i];
                if (src.blend) continue;
                if (src.cull)
                    glEnable(GL_CULL_FACE);
                else
                    glDisable(GL_CULL_FACE);
                glBindVertexArray(batches_[next].vao);
                glDrawElementsInstanced(GL_TRIANGLES, batches_[next].indexCount, GL_UNSIGNED_INT, nullptr,
                                        batches_[next].instances);
            }
        }
        std::vector<uint8_t> px(size_t(width_) * size_t(height_) * 4);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        size_t fragments = 0, covered = 0;
        for (size_t i = 0; i < px.size(); i += 4) {
            fragments += px[i];
            covered += px[i] > 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &colour);
        glDeleteRenderbuffers(1, &depth);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
        return covered ? double(fragments) / double(covered) : 0;
    }

    void Draw() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        if (record_.clearsFirst) {
            glClearColor(record_.clear.r, record_.clear.g, record_.clear.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        glActiveTexture(GL_TEXTURE0);
        size_t next = 0;
        for (const auto& cam : record_.cameras) {
            glViewport(cam.x, cam.y, cam.width, cam.height);
            glEnable(GL_SCISSOR_TEST);
            glScissor(cam.x, cam.y, cam.width, cam.height);
            GLbitfield clear = 0;
            if (cam.clearColor) {
                glClearColor(cam.background.r, cam.background.g, cam.background.b, 1);
                clear |= GL_COLOR_BUFFER_BIT;
            }
            if (cam.clearDepth) clear |= GL_DEPTH_BUFFER_BIT;
            glDepthMask(GL_TRUE);
            if (clear) glClear(clear);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glFrontFace(GL_CW);
            for (GLuint p : lambert_) {
                glUseProgram(p);
                glUniform1i(glGetUniformLocation(p, "uTex"), 0);
                glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE, cam.viewProj.m);
                glUniform3f(glGetUniformLocation(p, "uToLight"), cam.toLight.x, cam.toLight.y, cam.toLight.z);
                glUniform3f(glGetUniformLocation(p, "uLightColor"), cam.lightColor.x, cam.lightColor.y,
                            cam.lightColor.z);
                glUniform3f(glGetUniformLocation(p, "uAmbient"), cam.ambient.x, cam.ambient.y, cam.ambient.z);
            }
            int program = -1;
            for (size_t i = 0; i < cam.batches.size(); ++i, ++next) {
                const auto& src = cam.batches[i];
                const Batch& b = batches_[next];
                if (src.cull)
                    glEnable(GL_CULL_FACE);
                else
                    glDisable(GL_CULL_FACE);
                if (src.blend) {
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                    glDepthMask(GL_FALSE);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
                if (program != (src.texture ? 1 : 0)) {
                    program = src.texture ? 1 : 0;
                    glUseProgram(lambert_[program]);
                }
                glBindTexture(GL_TEXTURE_2D, src.texture ? src.texture : white_);
                glBindVertexArray(b.vao);
                glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr, b.instances);
            }
        }
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width_, height_);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(ui_);
        glUniform2f(glGetUniformLocation(ui_, "uScreen"), float(width_), float(height_));
        glUniform1i(glGetUniformLocation(ui_, "uTex"), 0);
        const GLint mode = glGetUniformLocation(ui_, "uMode");
        for (size_t i = 0; i < record_.ui.size(); ++i) {
            const auto& u = record_.ui[i];
            if (u.scissor) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(u.sx, u.sy, u.sw, u.sh);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glUniform1i(mode, u.fontAlpha ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, u.texture ? u.texture : white_);
            glBindVertexArray(uiVaos_[i]);
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(u.vertices.size()));
        }
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }

private:
    struct Batch {
        GLuint vao = 0;
        GLsizei indexCount = 0, instances = 0;
    };
    struct MeshBuffers {
        GLuint vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };

    const MeshBuffers& MeshFor(const eng::MeshPtr& mesh) {
        MeshBuffers& m = meshes_[mesh.get()];
        if (m.vbo) return m;
        std::vector<float> data;
        for (size_t i = 0; i < mesh->vertices.size(); ++i) {
            const eng::Vec3 p = mesh->vertices[i];
            const eng::Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : eng::Vec3::Up();
            const eng::Vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : eng::Vec2();
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        }
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)),
                     mesh->indices.data(), GL_STATIC_DRAW);
        m.indexCount = GLsizei(mesh->indices.size());
        buffers_.push_back(m.vbo);
        buffers_.push_back(m.ibo);
        return m;
    }

    Batch UploadBatch(const eng::GlRenderer::FrameRecord::MeshBatch& src) {
        Batch b;
        const MeshBuffers& m = MeshFor(src.mesh);
        b.indexCount = m.indexCount;
        b.instances = GLsizei(src.models.size());
        // As the game lays instances out: model matrix, normal matrix, colour.
        std::vector<float> inst;
        for (size_t i = 0; i < src.models.size(); ++i) {
            float normal[9];
            src.models[i].NormalMatrix(normal);
            inst.insert(inst.end(), src.models[i].m, src.models[i].m + 16);
            inst.insert(inst.end(), normal, normal + 9);
            const eng::Color c = src.colors[i];
            inst.insert(inst.end(), {c.r, c.g, c.b, c.a});
        }
        GLuint ivbo;
        glGenBuffers(1, &ivbo);
        buffers_.push_back(ivbo);
        glGenVertexArrays(1, &b.vao);
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        eng::SetWorldVertexLayout();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBindBuffer(GL_ARRAY_BUFFER, ivbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(inst.size() * sizeof(float)), inst.data(), GL_STATIC_DRAW);
        eng::EnableInstanceLayout();
        eng::SetInstanceLayout(0);
        glBindVertexArray(0);
        return b;
    }

    const eng::GlRenderer::FrameRecord& record_;
    int width_, height_;
    GLuint lambert_[2] = {0, 0}, ui_ = 0, count_ = 0, white_ = 0;
    std::map<const eng::Mesh*, MeshBuffers> meshes_;
    std::vector<Batch> batches_;
    std::vector<GLuint> uiVaos_, buffers_;
};

// ---------------------------------------------------------------- frame ratio

void BM_GameFrameBesideBareLoop(benchmark::State& state, bench_fixture::Scenario scenario, int w, int h) {
    std::string why;
    if (!Server(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    eng::LogCapture quiet;
    bench_fixture::GameSession session;
    eng::SdlBackend window(session.engine());
    if (!window.Open(Unpaced(w, h), &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    if (!session.Start([&window] { return window.Step(); }) ||
        !bench_fixture::Reach(session, scenario, &why)) {
        state.SkipWithError(why.empty() ? "the game did not start" : why.c_str());
        return;
    }
    window.renderer().SetRecording(true);
    window.RequestCapture();
    window.Step();
    window.renderer().SetRecording(false);
    // TIDYUP_BENCH_PICTURES=DIR keeps a picture of every measured frame, to see what was measured.
    if (const char* dir = std::getenv("TIDYUP_BENCH_PICTURES"))
        window.SaveScreenshot(std::string(dir) + "/" + scenario.name + "_" + std::to_string(w) + "x" +
                                  std::to_string(h) + ".png",
                              nullptr);
    const eng::GlRenderer::FrameRecord record = window.renderer().record();
    const eng::GlRenderer::Stats stats = window.renderer().stats();
    BareLoop bare(record, window.drawableWidth(), window.drawableHeight());
    if (!bare.ok()) {
        state.SkipWithError("the bare loop's shaders did not build");
        return;
    }
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    auto gameFrame = [&] {
        const auto t0 = Clock::now();
        window.Step();
        glFinish();
        return Ms(Clock::now() - t0);
    };
    auto bareFrame = [&] {
        const auto t0 = Clock::now();
        bare.Draw();
        SDL_GL_SwapWindow(sdl);
        glFinish();
        return Ms(Clock::now() - t0);
    };
    for (int i = 0; i < 5; ++i)
        gameFrame(), bareFrame();
    std::vector<double> game, raw;
    for (auto _ : state) {
        game.push_back(gameFrame());
        raw.push_back(bareFrame());
        state.SetIterationTime(game.back() / 1000.0);
    }
    size_t triangles = 0, instances = 0;
    for (const auto& cam : record.cameras)
        for (const auto& b : cam.batches) {
            triangles += b.mesh->triangleCount() * b.models.size();
            instances += b.models.size();
        }
    const double overdraw = bare.OpaqueFragmentsPerPixel();
    const double g = Median(game), r = Median(raw);
    state.counters["game_ms"] = g;
    state.counters["bare_ms"] = r;
    state.counters["ratio"] = r > 0 ? g / r : 0;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["meshes"] = double(instances);
    state.counters["triangles"] = double(triangles);
    state.counters["opaque_fragments_per_pixel"] = overdraw;
    std::printf("%s %dx%d: game %.2f ms, bare loop %.2f ms, ratio %.2f (%d draw calls, %zu meshes, %zu "
                "triangles, %.2f opaque fragments per pixel)\n",
                scenario.name, w, h, g, r, r > 0 ? g / r : 0, stats.drawCalls, instances, triangles,
                overdraw);
}

void RegisterFrames() {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}})
        for (const bench_fixture::Scenario& sc :
             {bench_fixture::kLevel1, bench_fixture::kLevel1Shop, bench_fixture::kLevel16,
              bench_fixture::kFilled161, bench_fixture::Synthetic(16)})
            benchmark::RegisterBenchmark(
                (std::string("BM_GameFrameBesideBareLoop/") + sc.name + "/" + std::to_string(w) + "x" +
                 std::to_string(h))
                    .c_str(),
                [sc, w = w, h = h](benchmark::State& s) { BM_GameFrameBesideBareLoop(s, sc, w, h); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(40);
}

// ---------------------------------------------------------------- memory

// Peak resident memory of a child running `body`, in megabytes; negative when it failed.
template <class F> double ChildPeakMb(F body) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const bool ok = body();
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        const long kb = ok ? u.ru_maxrss : -1;
        (void)!write(fds[1], &kb, sizeof kb);
        _exit(0);
    }
    close(fds[1]);
    long kb = -1;
    if (read(fds[0], &kb, sizeof kb) != sizeof kb) kb = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return kb < 0 ? -1 : double(kb) / 1024.0;
}

void BM_WindowPeakMemory(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    std::string why;
    if (!Server(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    bench_fixture::Content::Get(); // made here, so the parent removes it
    double game = 0, bare = 0;
    for (auto _ : state) {
        game = ChildPeakMb([&] {
            eng::LogCapture quiet;
            bench_fixture::GameSession session(false);
            eng::SdlBackend window(session.engine());
            std::string err;
            if (!window.Open(Unpaced(w, h), &err)) return false;
            if (!session.Start([&window] { return window.Step(); })) return false;
            return bench_fixture::Reach(session, bench_fixture::kLevel1, &err) && window.Run(60) == 60;
        });
        bare = ChildPeakMb([&] {
            eng::Engine engine;
            eng::SdlBackend window(engine);
            std::string err;
            if (!window.Open(Unpaced(w, h), &err)) return false;
            window.SetFrameSource([](eng::Engine&, eng::RenderFrame&) {});
            return window.Run(240) == 240;
        });
    }
    if (game < 0 || bare < 0) {
        state.SkipWithError("a child did not report");
        return;
    }
    state.counters["game_peak_mb"] = game;
    state.counters["bare_window_peak_mb"] = bare;
}
// Runs before anything here opens a window, so the children start clean.
BENCHMARK(BM_WindowPeakMemory)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// ---------------------------------------------------------------- start-up

// The default run's start: the window and its context, the first frame, the first level
// loaded and ready, the first touch taken. A tap in the middle of the screen is queued
// every other frame from the first one on.
void BM_StartUpToFirstTouch(benchmark::State& state) {
    std::string why;
    if (!Server(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    eng::LogCapture quiet;
    std::vector<double> windowMs, firstFrameMs, loadedMs, touchMs;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bench_fixture::GameSession session(false);
        eng::SdlBackend window(session.engine());
        eng::WindowOptions defaults;
        defaults.audio = false;
        if (!window.Open(defaults, &why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        windowMs.push_back(Ms(Clock::now() - t0));
        session.Boot();
        double loaded = 0, touched = 0;
        for (int frame = 0; frame < 600 && touched == 0; ++frame) {
            const eng::Vec2 middle(float(window.drawableWidth()) / 2, float(window.drawableHeight()) / 2);
            eng::Input::Queue(
                {frame % 2 ? eng::PointerEventType::Up : eng::PointerEventType::Down, 0, middle});
            window.Step();
            if (frame == 0) firstFrameMs.push_back(Ms(Clock::now() - t0));
            auto* levels = game::Tovan::FindRegistered<game::LevelSystem>();
            game::ILevelController* controller = levels ? levels->CurrentLevelController() : nullptr;
            if (loaded == 0 && levels && levels->currentLevel && controller && !controller->IsLoading())
                loaded = Ms(Clock::now() - t0);
            auto* input = game::Tovan::FindRegistered<game::InputSystem>();
            if (input && input->IsFirstInputGiven()) touched = Ms(Clock::now() - t0);
        }
        if (touched == 0) {
            state.SkipWithError("no touch was taken within 600 frames");
            return;
        }
        loadedMs.push_back(loaded);
        touchMs.push_back(touched);
    }
    state.counters["window_ms"] = Median(windowMs);
    state.counters["first_frame_ms"] = Median(firstFrameMs);
    state.counters["level_loaded_ms"] = Median(loadedMs);
    state.counters["first_touch_ms"] = Median(touchMs);
}
BENCHMARK(BM_StartUpToFirstTouch)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    RegisterFrames();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#else

void BM_WindowNotBuilt(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.SkipWithError("built without the window back end");
}
BENCHMARK(BM_WindowNotBuilt);
BENCHMARK_MAIN();

#endif
