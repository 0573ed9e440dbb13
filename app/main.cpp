/*
 * Runs the game from the command line, in a window or without one. The options are parsed and
 * checked first, then the drive script is read, so a bad command line or script ends the run with
 * code 2 before an engine exists. After that, assets, random seed, services and the data folder
 * are settled in turn, and only then are the engine and the boot object made on top of them.
 * Headless and windowed runs share the script player and the shutdown step through the back end's
 * one-frame `Step`. Once the game has run, exit codes pass through `finish`, which also writes the
 * audio log.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include <utility>
#include <vector>

#include "game/debug/debug_tools.h"
#include "game/debug/script_driver.h"
#include "game/flow/boot_scene.h"
#include "platform/assets/asset_root.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio.h"
#include "platform/core/backend.h"
#include "platform/core/debug_panel.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/random.h"
#include "platform/headless/headless.h"
#include "platform/prefs/preferences.h"
#include "platform/services/services.h"

#if TIDYUP_HAS_WINDOW
#include "platform/sdl/demo_scene.h"
#include "platform/sdl/sdl_backend.h"
#endif

namespace {

// Takes the stream because help that was asked for goes to standard output, while help after a bad
// option goes to standard error. The service options' text is appended through the last %s, so it
// comes from the services themselves.
void Usage(FILE* out) {
    std::fprintf(out,
                 "usage: tidyup [--headless] [--frames N] [--size WxH] [--screenshot PATH] [--demo]\n"
                 "              [--fps N] [--no-vsync] [--debug-panel] [--data DIR] [--seed N]\n"
                 "              [--remote FILE] [--ads SPEC] [--store SPEC] [--drive FILE]\n"
                 "              [--audio-log FILE] [--assets DIR]\n"
                 "  --headless         run without a window\n"
                 "  --frames N         run N frames, then exit\n"
                 "  --size WxH         window size in points (default 540x960)\n"
                 "  --screenshot PATH  save the last frame as PNG (or JPEG for .jpg), then exit\n"
                 "  --demo             show the demo scene\n"
                 "  --fps N            frame-rate cap, 0 for none (default 60)\n"
                 "  --no-vsync         do not wait for the display\n"
                 "  --debug-panel      allow the debug panel (F1, backquote or a three-finger tap)\n"
                 "  --data DIR         folder for saves and preferences\n"
                 "  --seed N           seed of the game's random numbers\n"
                 "  --drive FILE       play the script FILE (- for standard input) once the first level\n"
                 "                     has loaded, then exit; with --screenshot, the picture is taken\n"
                 "                     after the script. Commands, one a line, # starts a comment:\n"
                 "                       level N | frames N | wait SECONDS | pick BASKET | open BOX\n"
                 "                       touch ROW COL | drag ROW1 COL1 ROW2 COL2 | close | undo\n"
                 "                       button NAME | tap X Y | key NAME\n"
                 "                       debug CATEGORY NAME [VALUE] | state (prints one JSON line)\n"
                 "                       reach | divider ROW | wipe | slot I | hold\n"
                 "                     A malformed line ends the run with exit code 2.\n"
                 "  --audio-log FILE   at exit, write the clip of every sound played, one a line\n"
                 "  --assets DIR       the game's assets folder (also TIDYUP_ASSETS); by default the\n"
                 "                     one beside the executable or in the install folder\n"
                 "%s",
                 eng::services::ServiceOptionsUsage().c_str());
}

// Accepts whole numbers from 0 to 1000000000, so -1 stays free to mean "not given" in main. Text
// left after the digits fails, as in "12a", where `end` stops at the 'a'. A number too big for
// long is clamped by strtol to its largest value, which the upper limit then rejects. `out` is
// written only on success.
bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol needs a terminated string, which a string_view such as the "540" cut from "540x960"
    // does not give.
    std::string tmp(s);
    long v = std::strtol(tmp.c_str(), &end, 10);
    if (*end != '\0' || v < 0 || v > 1000000000) return false;
    out = int(v);
    return true;
}

// Splits at the first 'x': "540x960" gives 540 and 960, while "540x960x2" fails because "960x2" is
// not a number. The limits are tested after both parts are parsed, so `w` and `h` may already be
// changed when this returns false.
bool ParseSize(std::string_view s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string_view::npos) return false;
    return ParseInt(s.substr(0, x), w) && ParseInt(s.substr(x + 1), h) && w >= 64 && h >= 64 && w <= 8192 &&
           h <= 8192;
}

// Plays the script through `step`, the back end's one frame.
void Drive(eng::Engine& engine, const std::vector<game::DriveCommand>& commands, std::function<bool()> step) {
    // The driver owns `step` and calls it for its frames, so the same script runs with or without
    // a window. Results go to standard output and errors to standard error, which keeps the two
    // apart for a program reading them. A first level that fails to load is reported, and the
    // commands are still run.
    game::ScriptDriver driver(engine, std::move(step), std::cout, std::cerr);
    if (!driver.WaitForFirstLevel()) std::fprintf(stderr, "drive: the first level did not load\n");
    driver.Run(commands);
}

// The same frame loop without a window.
class HeadlessLoop : public eng::Backend {
public:
    explicit HeadlessLoop(eng::Engine& engine) : headless_(engine) {}
    // Returns false once the engine is quitting, the same signal the script driver gets from a
    // window's `Step`.
    bool Step() override {
        headless_.RunFrames(1);
        return !headless_.engine().quitting();
    }

private:
    eng::Headless headless_;
};

// As a phone ends an app: to the background first, then quit.
void End(eng::Engine& engine) {
    // A script or the player may already have quit the engine, and then the pause and quit are not
    // sent a second time.
    if (engine.quitting()) return;
    engine.SendApplicationPause(true);
    engine.Quit();
}

// Without a script: `frames` frames (60 when unset). With one: the script, then `frames` (0 when unset).
int RunHeadless(eng::Engine& engine, int frames, const game::DriveScript* script) {
    HeadlessLoop loop(engine);
    eng::Backend& backend = loop;
    if (script) {
        // The lambda holds `backend` by reference, which is fine because the driver lives only
        // inside this call.
        Drive(engine, script->commands, [&backend] { return backend.Step(); });
        if (frames > 0) backend.Run(frames);
    } else {
        backend.Run(frames < 0 ? 60 : frames);
    }
    End(engine);
    return 0;
}

// Writes the clip of every play the recorder heard, in order.
bool WriteAudioLog(const eng::AudioRecorder& recorder, const std::string& path) {
    // The file is opened anew, so an earlier log of that name is replaced. With no plays recorded
    // it is left empty.
    std::ofstream out(path);
    for (const auto& e : recorder.entries())
        if (e.kind == eng::AudioPlayKind::Play || e.kind == eng::AudioPlayKind::OneShot)
            out << e.clip << '\n';
    // Writes are buffered, so a full disk may show only at the flush. Flushing before the stream
    // is tested lets the result cover that as well as a failed open.
    out.flush();
    return bool(out);
}

// Points the engine at the assets of this run (platform/assets/asset_root.h).
bool UseAssets(const std::string& option, std::string* error) {
    // getenv gives null for an unset variable, and a string must not be built from null, hence the
    // empty text below.
    const char* env = std::getenv(eng::kAssetsEnvironmentVariable);
    const eng::AssetRootChoice choice = eng::ChooseAssetRoot(
        {option, env ? env : "", eng::ExecutableDir(), TIDYUP_INSTALLED_ASSETS, TIDYUP_DEFAULT_ASSETS_DIR});
    // An empty root is the sign of failure. The engine's root is left alone then, and `error` must
    // point to a string.
    if (choice.root.empty()) {
        *error = choice.error;
        return false;
    }
    eng::Assets::SetRoot(choice.root);
    eng::Log::Info("Assets from " + choice.root.string() + " (" + choice.from + ")");
    return true;
}

// Returns the exit code so that main can report and leave in one statement.
int BadOption(const char* message) {
    std::fprintf(stderr, "tidyup: %s\n", message);
    Usage(stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool headless = false, demo = false;
    // Negative means not given. What that becomes depends on the mode: 60 frames headless, none
    // after a script, at least one for a screenshot.
    int frames = -1;
    int width = 540, height = 960, fps = 60;
    int seed = -1;
    bool vsync = true, debugPanel = false;
    std::string screenshot, dataDir, drivePath, audioLog, assetsDir;
    std::vector<std::pair<std::string, std::string>> serviceOptions;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // An option that needs a value but stands last matches none of its branches and ends up
        // reported as unknown.
        const bool hasValue = i + 1 < argc;
        if (a == "--headless") {
            headless = true;
        } else if (a == "--frames" && hasValue) {
            if (!ParseInt(argv[++i], frames)) return BadOption("--frames needs a whole number");
        } else if (a == "--size" && hasValue) {
            if (!ParseSize(argv[++i], width, height)) return BadOption("--size needs WxH, each 64 to 8192");
        } else if (a == "--screenshot" && hasValue) {
            screenshot = argv[++i];
        } else if (a == "--fps" && hasValue) {
            if (!ParseInt(argv[++i], fps)) return BadOption("--fps needs a whole number");
        } else if (a == "--demo") {
            demo = true;
        } else if (a == "--no-vsync") {
            vsync = false;
        } else if (a == "--debug-panel") {
            debugPanel = true;
        } else if (a == "--data" && hasValue) {
            dataDir = argv[++i];
            if (dataDir.empty()) return BadOption("--data needs a folder");
        } else if (a == "--seed" && hasValue) {
            if (!ParseInt(argv[++i], seed)) return BadOption("--seed needs a whole number");
        } else if (a == "--drive" && hasValue) {
            drivePath = argv[++i];
            if (drivePath.empty()) return BadOption("--drive needs a script file or -");
        } else if (a == "--assets" && hasValue) {
            assetsDir = argv[++i];
            if (assetsDir.empty()) return BadOption("--assets needs a folder");
        } else if (a == "--audio-log" && hasValue) {
            audioLog = argv[++i];
            if (audioLog.empty()) return BadOption("--audio-log needs a file");
        } else if (eng::services::IsServiceOption(a) && hasValue) {
            // Only collected here; their values are checked when the services start. `a` still
            // views the option's own text after `i` moves on, so the order in which the two
            // arguments are evaluated does not matter.
            serviceOptions.emplace_back(std::string(a), argv[++i]);
        } else if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "tidyup: unknown option '%s'\n", argv[i]);
            Usage(stderr);
            return 2;
        }
    }
    // Conflicts are tested after the loop, so the order of the options on the command line makes
    // no difference.
    if (headless && !screenshot.empty()) return BadOption("--screenshot needs a window, not --headless");
#if !TIDYUP_HAS_WINDOW
    if (!screenshot.empty()) return BadOption("this build has no window; --screenshot is not available");
    if (demo) return BadOption("this build has no window; --demo is not available");
#endif
    if (!drivePath.empty() && demo) return BadOption("--drive plays the game, not --demo");
    // A bad script ends the run before anything starts.
    game::DriveScript script;
    if (!drivePath.empty()) {
        std::string text, error;
        if (!game::ReadDriveFile(drivePath, text, &error)) {
            std::fprintf(stderr, "tidyup: %s\n", error.c_str());
            return 2;
        }
        script = game::ParseDriveScript(text);
        if (!script.ok()) {
            std::fprintf(stderr, "tidyup: %s:%d: %s\n", drivePath.c_str(), script.errorLine,
                         script.error.c_str());
            return 2;
        }
    }
    const bool driving = !drivePath.empty();
    // Declared before the engine, so it is destroyed after it and can hear sounds up to the
    // shutdown. Stays null without --audio-log.
    std::unique_ptr<eng::AudioRecorder> recorder;
    if (!audioLog.empty()) recorder = std::make_unique<eng::AudioRecorder>();
    // A log that cannot be written turns success into 1 but keeps an earlier failure code. Call it
    // after `End`, so that plays made while shutting down are in the log too.
    auto finish = [&](int code) {
        if (recorder && !WriteAudioLog(*recorder, audioLog)) {
            std::fprintf(stderr, "tidyup: cannot write %s\n", audioLog.c_str());
            if (code == 0) code = 1;
        }
        return code;
    };
    if (std::string error; !UseAssets(assetsDir, &error)) {
        std::fprintf(stderr, "tidyup: %s\n", error.c_str());
        return 2;
    }
    eng::DebugPanel::SetEnabled(debugPanel);
    // Zero is a valid seed; only the unset -1 is skipped. Seeding comes before the engine and
    // boot, so that numbers drawn by them follow it.
    if (seed >= 0) eng::Random::Global().Seed(uint64_t(seed));
    std::string serviceError;
    if (!game::GameBoot::StartServices(serviceOptions, &serviceError)) {
        std::fprintf(stderr, "tidyup: %s\n", serviceError.c_str());
        return 2;
    }
    // The path must be set before the reload, or the preferences would be read again from the
    // former folder.
    if (!dataDir.empty()) {
        eng::SetPersistentDataPath(dataDir);
        eng::Preferences::Instance().Reload();
    }

    eng::Engine engine;
    // Destroyed before the engine: it holds the scene templates built on it.
    game::GameBoot boot(engine);
    game::ProvideDebugTools();
#if TIDYUP_HAS_WINDOW
    if (headless) {
        boot.Start();
        return finish(RunHeadless(engine, frames, driving ? &script : nullptr));
    }
    eng::WindowOptions options;
    options.width = width;
    options.height = height;
    options.vsync = vsync;
    options.frameRateCap = fps;
    if (!screenshot.empty()) {
        // A picture of a fixed moment, whatever the machine's speed.
        options.fixedDeltaTime = 1.0f / 60.0f;
        // The capture needs a frame of its own, so --frames 0 or no --frames becomes 1.
        if (frames < 1) frames = 1;
    }
    // Without this the -1 would reach `Run` below, and the run would not end with the script as
    // the usage text promises.
    if (driving && screenshot.empty() && frames < 0) frames = 0;
    eng::SdlBackend window(engine);
    std::string error;
    if (!window.Open(options, &error)) {
        std::fprintf(stderr, "tidyup: %s\n", error.c_str());
        return 1;
    }
    eng::DemoScene demoScene;
    // The demo replaces the game: boot is never started, and the frames are filled from
    // `demoScene`. The lambda holds it by reference, so it must outlive the last frame shown.
    if (demo) {
        demoScene.Build(engine);
        window.SetFrameSource([&demoScene](eng::Engine& e, eng::RenderFrame& f) { demoScene.Fill(e, f); });
    } else {
        boot.Start();
    }
    if (driving) Drive(engine, script.commands, [&window] { return window.Step(); });
    // The script or a closed window may have ended the game already, leaving no frames to run and
    // no shutdown to send.
    if (engine.quitting()) return finish(0);
    if (!screenshot.empty()) {
        // The capture is requested just before the last frame: --frames 90 runs 89, then asks,
        // then steps the 90th, which is the one saved.
        window.Run(frames - 1);
        window.RequestCapture();
        window.Step();
        if (!window.SaveScreenshot(screenshot, &error)) {
            std::fprintf(stderr, "tidyup: %s\n", error.c_str());
            End(engine);
            return finish(1);
        }
        eng::Log::Info("Screenshot saved to " + screenshot);
    } else {
        eng::Backend& backend = window;
        backend.Run(frames);
    }
    End(engine);
    return finish(0);
#else
    (void)width, (void)height, (void)fps, (void)vsync;
    boot.Start();
    return finish(RunHeadless(engine, frames, driving ? &script : nullptr));
#endif
}
