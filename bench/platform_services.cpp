// Costs of the service stand-ins on paths the game takes often: remote values
// read at every use, and analytics lines appended to the data folder.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/services/analytics.h"
#include "platform/services/remote_values.h"

using namespace eng::services;

namespace {

// A store about as full as the game's key table.
LocalRemoteValueStore& FullStore() {
    static LocalRemoteValueStore store = [] {
        LocalRemoteValueStore s;
        for (int i = 0; i < 145; ++i)
            s.SetValue("key_" + std::to_string(i), i % 2 == 0);
        s.SetValue("pass_conditon2", "{\"PassRatios\":[60,80,100],\"IsIncramentalActive\":false}");
        return s;
    }();
    return store;
}

void BM_RemoteBoolRead(benchmark::State& state) {
    LocalRemoteValueStore& s = FullStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.GetBool("key_72", false));
}
BENCHMARK(BM_RemoteBoolRead);

void BM_RemoteAbsentKeyRead(benchmark::State& state) {
    LocalRemoteValueStore& s = FullStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.GetInt("interstitial_frequency", 30));
}
BENCHMARK(BM_RemoteAbsentKeyRead);

void BM_RemoteJsonTextRead(benchmark::State& state) {
    LocalRemoteValueStore& s = FullStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.Get("pass_conditon2", ""));
}
BENCHMARK(BM_RemoteJsonTextRead);

void BM_AnalyticsEventToFile(benchmark::State& state) {
    char pattern[] = "/tmp/tidyup_bench_analytics_XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::path dir = pattern;
    {
        LocalAnalyticsService a;
        a.SetFilePath(dir / LocalAnalyticsService::kFileName);
        int i = 0;
        for (auto _ : state) {
            a.Event("box_check", 12,
                    AnalyticsParams()
                        .Add("action", "opened")
                        .Add("volume", 24)
                        .Add("remaining_volume", i++ % 24));
            if (a.records().size() >= 4096) a.ClearRecords();
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsEventToFile);

} // namespace

BENCHMARK_MAIN();
