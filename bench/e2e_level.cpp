// A whole level played headless as a script plays it: the game booted, its first level
// loaded, then every pick, box and touch of the shipped first-level script until the win.
// Frames are fixed 1/60 s steps, so the figure is the machine time of those frames.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "game/config/config_vars.h"
#include "game/debug/script_driver.h"
#include "game/flow/boot_scene.h"
#include "game/flow/level_controller.h"
#include "game/framework/framework_state.h"
#include "game/framework/game_state_system.h"
#include "game/framework/tovan.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/input/input.h"
#include "platform/prefs/preferences.h"
#include "platform/services/services.h"

namespace {

namespace fs = std::filesystem;

// Finds the script beside the assets folder, under its parent. A file that cannot be opened gives
// an empty string, which the caller catches as a script without commands.
std::string Script() {
    const fs::path p = fs::path(TIDYUP_DEFAULT_ASSETS_DIR).parent_path() / "tests/e2e/scripts/level1.drive";
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Clears the process-wide state that would outlive an engine: framework, services, config values
// and input. Call it while no engine is alive, as both callers here do.
void ResetProcess() {
    game::ResetFrameworkState();
    eng::services::ResetToLocalStandIns();
    game::ConfigVars::ResetInstance();
    eng::Input::Reset();
}

// Parses the script once, then plays it from a new save on each pass. Boot, level load and the
// engine's teardown are timed; the clearing between passes is not.
void BM_ScriptedFirstLevelToTheWin(benchmark::State& state) {
    eng::LogCapture quiet;
    const game::DriveScript script = game::ParseDriveScript(Script());
    if (!script.ok() || script.commands.empty()) {
        state.SkipWithError("the first-level script is missing or malformed");
        return;
    }
    const fs::path data = fs::temp_directory_path() / ("tidyup_bench_drive_" + std::to_string(getpid()));
    eng::Assets::SetRoot(TIDYUP_DEFAULT_ASSETS_DIR);
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The old save goes first, then the path and the reload, so the preferences start empty
        // and the game opens on its first level again.
        fs::remove_all(data);
        eng::SetPersistentDataPath(data);
        eng::Preferences::Instance().Reload();
        ResetProcess();
        game::GameBoot::StartServices({}, nullptr);
        state.ResumeTiming();
        {
            eng::Engine engine;
            game::GameBoot boot(engine);
            boot.Start();
            std::ostringstream out, err;
            game::ScriptDriver driver(
                engine,
                [&engine, &frames] {
                    // The step is fixed, so the game's time does not depend on how fast the
                    // machine runs.
                    engine.Tick(1.0f / 60.0f);
                    ++frames;
                    return !engine.quitting();
                },
                out, err);
            driver.WaitForFirstLevel();
            driver.Run(script.commands);
            auto* states = game::Tovan::FindRegistered<game::GameStateSystem>();
            // A run that failed a command or did not win would give a meaningless time, so it is
            // reported as an error with the driver's own messages. Leaving by break rather than
            // return lets the cleanup below still run.
            if (driver.failures() > 0 || !states || !states->IsGameWon()) {
                state.SkipWithError(("the script did not win the level: " + err.str()).c_str());
                break;
            }
        }
    }
    // Divides the total by the number of passes: 3 passes of 1000 frames each show as 1000.
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    ResetProcess();
    std::error_code ec;
    fs::remove_all(data, ec);
    // Restores the default path before the reload, so later code does not read from the deleted
    // folder.
    eng::SetPersistentDataPath({});
    eng::Preferences::Instance().Reload();
}
BENCHMARK(BM_ScriptedFirstLevelToTheWin)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
