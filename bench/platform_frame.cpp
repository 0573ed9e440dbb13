// One headless engine frame with a busy scene: 2,000 components with a
// trivial Update and 200 looping tweens (plus the routine passes).

#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"

namespace {

class Counter : public eng::Component {
public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

void BM_EngineFrame(benchmark::State& state) {
    const int components = int(state.range(0));
    const int tweens = int(state.range(1));
    eng::Engine engine;
    for (int i = 0; i < components; ++i)
        engine.CreateGameObject("c")->AddComponent<Counter>();
    for (int i = 0; i < tweens; ++i) {
        eng::Transform* t = engine.CreateGameObject("t")->transform();
        eng::tween::Move(t, {float(i), 1, 2}, 0.5f + 0.001f * float(i)).SetLoops(-1, eng::LoopType::Yoyo);
    }
    eng::RoutineScheduler::Main(engine); // its passes run every frame too
    engine.Tick(1.0f / 60);              // starts everything
    for (auto _ : state)
        engine.Tick(1.0f / 60);
    state.counters["live_tweens"] = double(eng::TweenManager::Main(engine).liveTweens());
}
BENCHMARK(BM_EngineFrame)->Args({2000, 200})->Args({2000, 0})->Args({0, 200})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
