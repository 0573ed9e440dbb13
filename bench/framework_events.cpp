// Sending one event to 50 member-function handlers.

#include <benchmark/benchmark.h>

#include <vector>

#include "game/framework/event_manager.h"
#include "game/framework/framework_state.h"
#include "platform/core/engine.h"

namespace {

struct TickEvent : game::Event<TickEvent> {
    int frame;
};

class Counter : public eng::Component {
public:
    long sum = 0;
    // Does next to no work, so the figure is mostly the cost of dispatch. Frames 1, 2 and 3 leave
    // a sum of 6.
    void OnTick(const TickEvent& e) { sum += e.frame; }
};

// Handlers are registered before the loop, so only creating and sending the event is timed.
void BM_SendTo50Handlers(benchmark::State& state) {
    game::ResetFrameworkState();
    eng::Engine engine;
    std::vector<Counter*> counters;
    for (int i = 0; i < 50; ++i) {
        auto* c = engine.CreateGameObject()->AddComponent<Counter>();
        game::EventManager::RegisterHandler(c, &Counter::OnTick);
        counters.push_back(c);
    }
    int frame = 0;
    for (auto _ : state) {
        game::EventManager::Send(TickEvent::Create(++frame));
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counters[0]->sum);
    // Counts one item per handler call: 1000 sends report 50000 items.
    state.SetItemsProcessed(state.iterations() * 50);
    game::ResetFrameworkState();
}
BENCHMARK(BM_SendTo50Handlers);

} // namespace

BENCHMARK_MAIN();
