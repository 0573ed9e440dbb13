// Remote values: a ConfigVars read (features read several per placement or frame), a read
// whose default is a record's text made at every read, and the publisher frame's whole
// start-up (warm-up of the 21 handlers and the frame's start).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/framework/framework_state.h"
#include "game/framework/tovan.h"
#include "game/publishing/framework_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/services/services.h"

namespace {

// A reader holding a realistic number of overrides.
void InstallOverrides() {
    // Starts from fresh local services, then puts in a store of 61 values: 60 under keys that no
    // benchmark here names, and one for the level loop. Call it before `ConfigVars` is made again,
    // so no instance outlives a change of store.
    eng::services::ResetToLocalStandIns();
    auto store = std::make_shared<eng::services::LocalRemoteValueStore>();
    for (int i = 0; i < 60; ++i)
        store->SetValue("unrelated_key_" + std::to_string(i), i);
    store->SetValue("level_loop_index", 12);
    eng::services::RemoteValueStore::SetInstance(store);
}

// The instance is fetched once outside the loop, so the figure is the read alone.
void BM_ConfigVarsIntRead(benchmark::State& state) {
    InstallOverrides();
    game::ConfigVars::ResetInstance();
    const game::ConfigVars& vars = game::ConfigVars::Instance();
    long sum = 0;
    for (auto _ : state)
        sum += vars.levelLoopFromIndex();
    // The sum is used here so that the compiler cannot drop the reads as dead work.
    benchmark::DoNotOptimize(sum);
    game::ConfigVars::ResetInstance();
}
BENCHMARK(BM_ConfigVarsIntRead);

// Adding up the sizes makes each returned text count, so building it stays in the measured work.
void BM_ConfigVarsMadeDefaultRead(benchmark::State& state) {
    InstallOverrides();
    game::ConfigVars::ResetInstance();
    const game::ConfigVars& vars = game::ConfigVars::Instance();
    size_t total = 0;
    for (auto _ : state)
        total += vars.HalloweenCameraAngle().size();
    benchmark::DoNotOptimize(total);
    game::ConfigVars::ResetInstance();
}
BENCHMARK(BM_ConfigVarsMadeDefaultRead);

void BM_FrameStartUp(benchmark::State& state) {
    // The process id keeps two runs at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("tidyup_bench_config_" + std::to_string(::getpid()));
    eng::SetPersistentDataPath(dir);
    // Drops the log lines, whose printing would otherwise be timed.
    eng::Log::SetSink([](eng::LogLevel, const std::string&) {});
    InstallOverrides();
    for (auto _ : state) {
        // Each pass needs a clean framework, or the systems of the pass before would still be
        // registered. This reset and the engine's destruction at the end of the pass are both
        // inside the timing.
        game::ResetFrameworkState();
        eng::Engine engine;
        eng::GameObject* go = engine.CreateGameObject("Framework");
        // Kept inactive while the three components are added, so they come up together at the
        // second `SetActive`.
        go->SetActive(false);
        go->AddComponent<game::Tovan>();
        go->AddComponent<game::FrameworkSystem>();
        go->AddComponent<game::RemoteConfigurationSystem>();
        go->SetActive(true);
        benchmark::DoNotOptimize(go);
    }
    game::ResetFrameworkState();
    eng::Log::SetSink(nullptr);
    eng::SetPersistentDataPath({});
    // With an error code, a failed delete does not throw out of the benchmark.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_FrameStartUp)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
