// Building a level's scene: every template of the shipped records from scratch
// (the first level of a run), and one level change once they are built: the
// previous level's platform, floors and boxes away, the next level's up. The
// level is the shipped one with the most boxes.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "game/flow/level_spawn.h"
#include "game/flow/level_spawn_boxes.h"
#include "game/flow/level_spawn_scene.h"
#include "game/flow/template_builders.h"
#include "game/framework/framework_state.h"
#include "game/levels/level_loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

using namespace game;

namespace {

// Declare this before the engine: locals die in reverse order, so the engine is gone before the
// data folder is removed. The process id in the folder name keeps parallel runs apart.
struct Quiet {
    Quiet() {
        eng::SetPersistentDataPath(std::filesystem::temp_directory_path() /
                                   ("tidyup_bench_levels_" + std::to_string(getpid())));
    }
    ~Quiet() {
        std::error_code ec;
        // Reads the folder from the current path, so it has to run before the reset below. The
        // error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(eng::PersistentDataPath(), ec);
        eng::SetPersistentDataPath({});
    }
    eng::LogCapture log; // keeps the output to the figures
};

std::shared_ptr<const LevelContent> Content() {
    static auto content = std::make_shared<const LevelContent>(LevelContent::Load(TIDYUP_DEFAULT_ASSETS_DIR));
    return content;
}

// The strict comparison keeps the first of equally large levels. The content must hold at least
// one LevelData; the reference stays valid because the static in Content() owns the levels.
const LevelData& BiggestLevel() {
    const LevelData* best = nullptr;
    for (const auto& l : Content()->levels)
        if (auto* d = dynamic_cast<const LevelData*>(l.get());
            d && (!best || d->BoxDatas.size() > best->BoxDatas.size()))
            best = d;
    return *best;
}

void BM_BuildEveryTemplate(benchmark::State& state) {
    Quiet quiet;
    ResetFrameworkState();
    eng::Engine engine;
    // Points at the templates but shares ownership of the whole content. Calling Content() here
    // also keeps the file loading out of the timed loop.
    auto records = std::shared_ptr<const LevelTemplates>(Content(), &Content()->templates);
    for (auto _ : state) {
        // The library is local to the pass, so its destruction is timed along with the building.
        SceneTemplates lib(engine, records);
        for (const auto& [name, r] : records->Platforms())
            benchmark::DoNotOptimize(lib.Platform(name));
        for (const auto& [name, r] : records->Boxes())
            benchmark::DoNotOptimize(lib.Box(name));
        for (const auto& [name, r] : records->Objects())
            benchmark::DoNotOptimize(lib.Object(name));
        for (const auto& [name, r] : records->Baskets())
            benchmark::DoNotOptimize(lib.Basket(name));
        benchmark::DoNotOptimize(lib.Floors());
    }
    ResetFrameworkState();
}
BENCHMARK(BM_BuildEveryTemplate)->Unit(benchmark::kMillisecond);

void BM_LevelChange(benchmark::State& state) {
    Quiet quiet;
    ResetFrameworkState();
    {
        // The inner block destroys the engine before the last framework reset.
        eng::Engine engine;
        auto records = std::shared_ptr<const LevelTemplates>(Content(), &Content()->templates);
        auto lib = std::make_shared<SceneTemplates>(engine, records);
        LevelSpawners s = AddLevelSpawners(*engine.CreateGameObject("Level"), lib);
        const LevelData& level = BiggestLevel();
        auto spawn = [&] {
            s.platform->Spawn(level);
            s.floors->Spawn(level);
            s.boxes->Spawn(level);
        };
        auto despawn = [&] {
            s.platform->Despawn();
            s.floors->Despawn();
            s.boxes->Despawn();
        };
        // A pass starts with a despawn, so one level must already be up; it ends with a spawn,
        // hence the extra despawn after the loop.
        spawn();
        for (auto _ : state) {
            despawn();
            spawn();
        }
        state.counters["boxes"] = double(level.BoxDatas.size());
        despawn();
        // Clears the process-wide current library while the engine is still alive.
        SceneTemplates::SetCurrent(nullptr);
    }
    ResetFrameworkState();
}
BENCHMARK(BM_LevelChange)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
