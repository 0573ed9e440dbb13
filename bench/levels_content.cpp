// Start-up cost of the level content: reading and checking every shipped
// template and level file, and the touch replay of every layout.

#include <benchmark/benchmark.h>

#include "game/levels/level_loader.h"
#include "game/levels/level_solution.h"
#include "platform/core/log.h"

namespace {

const std::filesystem::path kAssets = TIDYUP_DEFAULT_ASSETS_DIR;

void BM_LoadShippedLevels(benchmark::State& state) {
    eng::LogCapture quiet;
    size_t levels = 0;
    for (auto _ : state) {
        game::LevelContent content = game::LevelContent::Load(kAssets);
        levels = content.levels.size();
        benchmark::DoNotOptimize(content);
    }
    state.counters["levels"] = double(levels);
}
BENCHMARK(BM_LoadShippedLevels)->Unit(benchmark::kMillisecond);

void BM_TouchReplayAllLayouts(benchmark::State& state) {
    eng::LogCapture quiet;
    game::LevelContent content = game::LevelContent::Load(kAssets);
    for (auto _ : state)
        for (const auto& level : content.levels)
            benchmark::DoNotOptimize(
                game::CheckTouchPlay(dynamic_cast<const game::LevelData&>(*level), content.templates));
}
BENCHMARK(BM_TouchReplayAllLayouts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
