// Headless frames of the whole game, each one timed on its own:
// - boot: the boot scene's load (the systems start; it runs before the first frame and
//   counts as one), then every frame until the first level stands (the scenes, the
//   first level's build), and then level changes to the two biggest shipped levels;
//   the counters are the longest frame of each part;
// - logic: one frame (Engine::Tick) on the synthetic levels of 1, 4 and 16 times the
//   cells of the biggest fridge level, filled, with the basket strip full;
// - the peak memory of a headless run (in a child process, so nothing else counts).
// Frames are fixed 1/60 s steps.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench/game_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_BootAndLevelLoadFrames(benchmark::State& state) {
    eng::LogCapture quiet;
    double bootMax = 0, loadMax = 0, bootTotal = 0;
    int bootFrames = 0;
    for (auto _ : state) {
        bench_fixture::GameSession s(false);
        double* worst = &bootMax;
        auto step = [&] {
            const auto t0 = Clock::now();
            s.engine().Tick(1.0f / 60.0f);
            const double ms = Ms(Clock::now() - t0);
            *worst = std::max(*worst, ms);
            if (worst == &bootMax) bootTotal += ms, ++bootFrames;
            return !s.engine().quitting();
        };
        const auto t0 = Clock::now();
        s.Boot();
        const double start = Ms(Clock::now() - t0);
        bootMax = std::max(bootMax, start);
        bootTotal += start;
        if (!s.Start(step)) {
            state.SkipWithError("the first level did not load");
            return;
        }
        worst = &loadMax;
        std::string why;
        for (int id : {16, 161})
            if (!s.Play("level " + std::to_string(bench_fixture::Content::Get().NumberOf(id)) + "\n", &why)) {
                state.SkipWithError(why.c_str());
                return;
            }
    }
    state.counters["boot_frame_max_ms"] = bootMax;
    state.counters["level_load_frame_max_ms"] = loadMax;
    state.counters["boot_frames"] = benchmark::Counter(bootFrames, benchmark::Counter::kAvgIterations);
    state.counters["boot_ms"] = benchmark::Counter(bootTotal, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BootAndLevelLoadFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LogicPerTick(benchmark::State& state) {
    eng::LogCapture quiet;
    const int k = int(state.range(0));
    bench_fixture::GameSession s;
    auto step = [&s] {
        s.engine().Tick(1.0f / 60.0f);
        return !s.engine().quitting();
    };
    std::string why;
    if (!s.Start(step) || !bench_fixture::Reach(s, bench_fixture::Synthetic(k), &why)) {
        state.SkipWithError(why.empty() ? "the game did not start" : why.c_str());
        return;
    }
    for (auto _ : state)
        s.engine().Tick(1.0f / 60.0f);
    state.counters["objects"] = double(s.engine().objectCount());
}
BENCHMARK(BM_LogicPerTick)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

// Peak resident memory of a child that boots headless and plays the first level.
void BM_HeadlessPeakMemory(benchmark::State& state) {
    double mb = 0;
    bench_fixture::Content::Get(); // made here, so the parent removes it
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            {
                eng::LogCapture quiet;
                bench_fixture::GameSession s;
                auto step = [&s] {
                    s.engine().Tick(1.0f / 60.0f);
                    return !s.engine().quitting();
                };
                std::string why;
                if (s.Start(step)) bench_fixture::Reach(s, bench_fixture::kLevel1, &why);
            }
            rusage u{};
            getrusage(RUSAGE_SELF, &u);
            const long kb = u.ru_maxrss;
            (void)!write(fds[1], &kb, sizeof kb);
            _exit(0);
        }
        close(fds[1]);
        long kb = 0;
        const bool got = read(fds[0], &kb, sizeof kb) == sizeof kb;
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!got) {
            state.SkipWithError("the child did not report");
            return;
        }
        mb = double(kb) / 1024.0;
    }
    state.counters["peak_mb"] = mb;
}
BENCHMARK(BM_HeadlessPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
