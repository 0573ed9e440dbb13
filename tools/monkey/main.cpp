// monkey --commands N --seed S [--per-run M] [--jobs J] [--exe PATH] [--keep]
//
// Plays N random commands against the tidyup executable, in runs of M commands (default
// 2000) with the seeds S, S + 1, ...; J runs at a time (default 1), each job on a data
// folder of its own that its runs share, so every run starts from where the last one left
// the save. Prints the figures and every failure; exits 1 when there is any.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "monkey/monkey.h"

namespace {

bool Whole(const char* s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s, &end, 10);
    return *s && *end == '\0' && out >= 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: monkey --commands N --seed S [--per-run M] [--jobs J] [--exe PATH] [--keep]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    long long commands = -1, seed = -1, perRun = 2000, jobs = 1;
    std::string exe = TIDYUP_EXE;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        const bool value = i + 1 < argc;
        if (a == "--commands" && value) {
            if (!Whole(argv[++i], commands)) return Usage();
        } else if (a == "--seed" && value) {
            if (!Whole(argv[++i], seed)) return Usage();
        } else if (a == "--per-run" && value) {
            if (!Whole(argv[++i], perRun) || perRun < 1) return Usage();
        } else if (a == "--jobs" && value) {
            if (!Whole(argv[++i], jobs) || jobs < 1) return Usage();
        } else if (a == "--exe" && value) {
            exe = argv[++i];
        } else if (a == "--keep") {
            keep = true;
        } else {
            return Usage();
        }
    }
    if (commands < 0 || seed < 0) return Usage();

    const long long runs = (commands + perRun - 1) / perRun;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("tidyup_monkey_" + std::to_string(::getpid()));
    std::atomic<long long> next{0};
    std::mutex mutex;
    long long done = 0, played = 0, driveFailures = 0;
    std::vector<std::string> failures;
    const auto started = std::chrono::steady_clock::now();

    auto job = [&](int index) {
        const std::filesystem::path data = root / ("job" + std::to_string(index)) / "data";
        for (long long k; (k = next.fetch_add(1)) < runs;) {
            const int n = int(std::min(perRun, commands - k * perRun));
            // Slow commands wait at most a few seconds each; a hang is far beyond that.
            monkey::RunReport r = monkey::Run(exe, data, uint64_t(seed + k), n, 120.0 + n * 1.0);
            std::lock_guard<std::mutex> lock(mutex);
            ++done;
            played += r.states;
            driveFailures += r.driveFailures;
            failures.insert(failures.end(), r.failures.begin(), r.failures.end());
            for (const std::string& f : r.failures)
                std::printf("FAIL %s\n", f.c_str());
            std::printf("run %lld/%lld seed %lld: %d commands, %.1f s, %zu failures\n", done, runs, seed + k,
                        n, r.seconds, r.failures.size());
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < int(std::min(jobs, runs)); ++j)
        threads.emplace_back(job, j);
    for (auto& t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("monkey: %lld commands played in %lld runs (seeds %lld to %lld), %.0f s; %lld commands the "
                "driver could not carry out; %zu failures\n",
                played, runs, seed, seed + runs - 1, seconds, driveFailures, failures.size());
    std::error_code ec;
    if (!keep) std::filesystem::remove_all(root, ec);
    return failures.empty() ? 0 : 1;
}
