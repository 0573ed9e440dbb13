// Frame time of the demo scene under load, and the time from nothing to the first presented
// frame, in a real window on a private X server (software GL under Xvfb).
#include <benchmark/benchmark.h>

#if TIDYUP_HAS_WINDOW

#include <GLES3/gl3.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/window_server.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/sdl/demo_scene.h"
#include "platform/sdl/sdl_backend.h"

namespace {

using bench_window::Server;

eng::WindowOptions BenchOptions() {
    eng::WindowOptions o;
    o.vsync = false;
    o.frameRateCap = 0;
    o.fixedDeltaTime = 1.0f / 60.0f;
    o.audio = false;
    return o;
}

void BM_DemoFrame500Meshes200Ui(benchmark::State& state) {
    std::string why;
    if (!Server(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    eng::Engine engine;
    eng::Input::Reset();
    eng::SdlBackend window(engine);
    if (!window.Open(BenchOptions(), &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    eng::DemoScene demo;
    eng::DemoOptions load;
    load.extraMeshes = 500;
    load.extraUiElements = 200;
    demo.Build(engine, load);
    window.SetFrameSource([&demo](eng::Engine& e, eng::RenderFrame& f) { demo.Fill(e, f); });
    window.Run(3); // uploads and shader builds out of the way
    for (auto _ : state) {
        window.Step();
        glFinish();
    }
    state.counters["meshes_drawn"] = window.renderer().stats().meshesDrawn;
    state.counters["ui_quads"] = window.renderer().stats().uiQuads;
    state.counters["draw_calls"] = window.renderer().stats().drawCalls;
    state.counters["width"] = window.drawableWidth();
    state.counters["height"] = window.drawableHeight();
}
BENCHMARK(BM_DemoFrame500Meshes200Ui)->Unit(benchmark::kMillisecond);

// SDL start, window, GLES context, shaders, font atlas, the demo scene and its first frame on screen.
void BM_StartToFirstPresentedFrame(benchmark::State& state) {
    std::string why;
    if (!Server(&why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        auto engine = std::make_unique<eng::Engine>();
        eng::Input::Reset();
        auto window = std::make_unique<eng::SdlBackend>(*engine);
        if (!window->Open(BenchOptions(), &why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        eng::DemoScene demo;
        demo.Build(*engine);
        window->SetFrameSource([&demo](eng::Engine& e, eng::RenderFrame& f) { demo.Fill(e, f); });
        window->Step();
        glFinish();
        state.PauseTiming();
        window.reset();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstPresentedFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

#else

void BM_WindowNotBuilt(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.SkipWithError("built without the window back end");
}
BENCHMARK(BM_WindowNotBuilt);

#endif

BENCHMARK_MAIN();
