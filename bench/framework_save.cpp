// Writing a save store of 2,000 keys of mixed kinds: the whole persist (file and
// backup) and the serialisation alone.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/framework/framework_state.h"
#include "game/framework/save_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/prefs/preferences.h"

namespace {

struct Record {
    int id = 0;
    std::string name;
    std::vector<int> items;
    // Names each field once for whatever visitor is passed in, which is how the save code can
    // reach a type it does not know.
    template <class V> void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("items", items);
    }
};

// Spreads the keys evenly over five kinds of value: 2000 keys give 400 each of int, double, bool,
// string and record. Key 7, for example, falls in case 2 and stores false.
void Fill(game::SaveSystem& save, int keys) {
    for (int i = 0; i < keys; ++i) {
        std::string key = "Bench.Key." + std::to_string(i);
        switch (i % 5) {
        case 0:
            save.Set(key, i);
            break;
        case 1:
            save.Set(key, i * 0.25);
            break;
        case 2:
            save.Set(key, i % 2 == 0);
            break;
        case 3:
            save.Set(key, "value " + std::to_string(i));
            break;
        case 4:
            save.Set(key, Record{i, "record", {1, 2, 3, i}});
            break;
        }
    }
}

struct Fixture {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tidyup_bench_save_" + std::to_string(::getpid()));
    std::unique_ptr<eng::Engine> engine;
    game::SaveSystem* save = nullptr;

    // The order matters: the path is set before the preferences are reloaded from it, and the
    // framework is cleared before the new engine exists. The save system is looked up last and
    // belongs to the framework, so `save` is a plain pointer.
    Fixture() {
        eng::Log::SetMinimumLevel(eng::LogLevel::Warning); // one info line per write otherwise
        eng::SetPersistentDataPath(dir);
        eng::Preferences::Instance().Reload();
        game::ResetFrameworkState();
        engine = std::make_unique<eng::Engine>();
        save = game::Tovan::GetSystem<game::SaveSystem>();
        Fill(*save, 2000);
    }
    // The engine goes first, while the framework and folder it may use are still there; `save`
    // must not be used after that. The folder is deleted last, once the path no longer points to
    // it.
    ~Fixture() {
        engine.reset();
        game::ResetFrameworkState();
        eng::SetPersistentDataPath({});
        eng::Preferences::Instance().Reload();
        std::filesystem::remove_all(dir);
    }
};

// The store is filled once, outside the timing, and not changed between passes.
void BM_PersistAllSavedData2000Keys(benchmark::State& state) {
    Fixture f;
    for (auto _ : state)
        f.save->PersistAllSavedData();
}
BENCHMARK(BM_PersistAllSavedData2000Keys)->Unit(benchmark::kMillisecond);

// Encodes the same data without touching the disk, so the gap between the two figures shows what
// the files cost.
void BM_EncodeSaveData2000Keys(benchmark::State& state) {
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(game::EncodeSaveData(*f.save->saveData()));
}
BENCHMARK(BM_EncodeSaveData2000Keys)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
