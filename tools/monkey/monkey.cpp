/*
 * Turns a seed into a script of driver commands, plays it in a headless game process and judges
 * what the process leaves behind. Run leads the way: MakeScript writes the input, Child starts the
 * process and waits for it, StateLines picks the JSON objects out of its output, and
 * CheckInvariants judges each one. The script asks for one state after every command, so the
 * number of objects shows whether it was played to the end. The streams are files, not pipes, so
 * the child cannot stall on a full pipe while the parent only waits.
 */
#include "monkey/monkey.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace monkey {

namespace {

// SplitMix64: small, and the same numbers on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t Next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return int(Next() % uint64_t(n)); }
    // Both ends are included: Between(0, 2) asks for Below(3) and yields 0, 1 or 2. `hi` must not
    // be less than `lo`, or the modulus in Below is no longer a positive range.
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

private:
    uint64_t s_;
};

// Interface elements and scene objects a finger may find: windows, pop-ups, in-level buttons.
constexpr const char* kButtons[] = {
    "PlayButton",
    "ClaimButton",
    "RewardedClaimButton",
    "ContinueButton",
    "RetryButton",
    "RestartButton",
    "ConfirmRestartButton",
    "OkButton",
    "NoAdsButton",
    "ShopButton",
    "LevelEndButton",
    "UndoButton",
    "BoxReturnButton",
    "MagnetPainterButton",
    "Door",
};

// The shipped first level won by touch: random play seldom fills a level, and the won
// window, its claim and the level after lie beyond a win. The first box opens before a
// basket is picked: the tutorial holds the strip until then.
constexpr const char* kWinFirstLevel[] = {
    "level 1",   "button Door", "wait 1", "open 1", "pick 0",    "drag 1 0 1 3", "touch 0 0",
    "touch 0 2", "close",       "pick 1", "open 2", "touch 0 0", "touch 0 2",    "touch 0 0",
    "touch 0 2", "close",       "pick 2", "open 3", "touch 0 0", "touch 0 2",    "wait 2",
};

// The headless screen.
constexpr int kWidth = 540, kHeight = 960;

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Counts matches that do not overlap. `what` must not be empty: the search would then find the
// same spot for ever.
int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

} // namespace

std::string MakeScript(uint64_t seed, int commands) {
    Rng rng(seed);
    std::ostringstream s;
    s << "# monkey seed " << seed << "\n";
    int written = 0;
    // Counts every command but writes only the first `commands`, so a sequence begun near the end
    // is cut short. With 10 commands asked and 8 written, a sweep of 15 adds its first two;
    // `written` ends at 23, which stops the loop.
    auto emit = [&](const std::string& command) {
        if (written++ < commands) s << command << "\nstate\n";
    };
    auto cell = [&] { return std::to_string(rng.Between(0, 2)) + ' ' + std::to_string(rng.Between(0, 6)); };
    while (written < commands) {
        // The limits below are cumulative, so a branch's chance is its limit less the one before:
        // `pick` has 32 - 18 = 14 in 100. A new branch, a moved limit or an extra draw changes
        // what the known seeds play.
        const int roll = rng.Below(100);
        if (roll < 18) {
            std::ostringstream t;
            // Tenths of a unit: 0 to 539.9 across and 0 to 959.9 down, so the far edges are never
            // hit.
            t << "tap " << rng.Below(kWidth * 10) / 10.0 << ' ' << rng.Below(kHeight * 10) / 10.0;
            emit(t.str());
        } else if (roll < 32) {
            emit("pick " + std::to_string(rng.Between(0, 6)));
        } else if (roll < 42) {
            emit("open " + std::to_string(rng.Between(1, 6)));
        } else if (roll < 60) {
            emit("touch " + cell());
        } else if (roll < 68) {
            emit("drag " + cell() + ' ' + cell());
        } else if (roll < 72) {
            // A sweep: one basket's objects touched along the rows of one box.
            emit("pick " + std::to_string(rng.Between(0, 5)));
            emit("open " + std::to_string(rng.Between(1, 5)));
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 6; ++c)
                    emit("touch " + std::to_string(r) + ' ' + std::to_string(c));
            emit("close");
        } else if (roll < 78) {
            emit("undo");
        } else if (roll < 83) {
            emit("close");
        } else if (roll < 95) {
            emit(std::string("button ") + kButtons[rng.Below(int(std::size(kButtons)))]);
        } else if (roll < 96) {
            emit("level " + std::to_string(rng.Between(1, 40)));
        } else if (roll < 97) {
            for (const char* c : kWinFirstLevel)
                emit(c);
        } else if (roll < 99) {
            emit("frames " + std::to_string(rng.Between(1, 60)));
        } else {
            std::ostringstream w;
            w << "wait " << rng.Between(1, 20) / 10.0;
            emit(w.str());
        }
    }
    return s.str();
}

std::vector<std::string> CheckInvariants(const nlohmann::json& state) {
    std::vector<std::string> out;
    if (!state.is_object()) return {"the state line is not a JSON object"};
    // A missing or non-numeric value becomes -1, so the one test for below 0 catches it as well as
    // a negative count.
    auto number = [&](const nlohmann::json& j, const char* key) -> double {
        auto it = j.find(key);
        return it != j.end() && it->is_number() ? it->get<double>() : -1.0;
    };
    if (number(state, "coins") < 0) out.push_back("coins below 0 or missing");
    if (number(state, "keys") < 0) out.push_back("keys below 0 or missing");
    int open = 0;
    for (const nlohmann::json& b : state.value("boxes", nlohmann::json::array())) {
        const std::string box = "box " + b.value("id", nlohmann::json()).dump();
        const double cells = number(b, "cells"), filled = number(b, "filled");
        if (filled < 0 || cells < 0) out.push_back(box + ": no cell counts");
        if (filled > cells) out.push_back(box + ": more cells filled than it has");
        // Summed over all floors of the box: floors marking 2 and 1 cells must go with a filled
        // count of 3.
        int marked = 0;
        for (const nlohmann::json& floor : b.value("map", nlohmann::json::array()))
            if (floor.is_string()) marked += CountOf(floor.get<std::string>(), "#");
        if (double(marked) != filled)
            out.push_back(box + ": its map marks " + std::to_string(marked) + " cells, filled says " +
                          b["filled"].dump());
        open += b.value("open", false) ? 1 : 0;
    }
    if (open > 1) out.push_back(std::to_string(open) + " boxes open at once");
    for (const nlohmann::json& k : state.value("baskets", nlohmann::json::array()))
        if (number(k, "remaining") < 0)
            out.push_back("basket " + k.value("id", nlohmann::json()).dump() + ": remaining below 0");
    return out;
}

// ---------------------------------------------------------------- child processes

Child::~Child() {
    if (pid_ > 0) Kill();
}

bool Child::Start(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                  const std::string& input, std::string* error) {
    std::filesystem::create_directories(dir);
    const std::filesystem::path in = dir / "in.txt";
    out_ = dir / "out.txt";
    err_ = dir / "err.txt";
    // The temporary stream closes at the end of this statement, so the whole input is on disk
    // before the child opens it.
    std::ofstream(in, std::ios::binary) << input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    // The pointers lead into `argv`, which outlives the spawn call. The null added after them ends
    // the list, as posix_spawn requires.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // posix_spawn does not search PATH, so argv[0] must be a path. It returns the error number
    // itself, hence strerror(rc) below instead of errno.
    const int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    timedOut = false;
    exitCode = -1;
    signal = 0;
    if (rc != 0) {
        // After a failed spawn the pid is unspecified; -1 keeps the destructor from signalling
        // some other process.
        pid_ = -1;
        if (error) *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    return true;
}

void Child::Kill() {
    // kill() takes 0 and negative numbers as groups of processes, so only a real pid may go past
    // here.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    Wait(60);
}

void Child::Wait(double seconds) {
    if (pid_ <= 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    for (;;) {
        // Asked before the deadline is looked at, so a child that has already ended is collected
        // even when `seconds` is 0.
        pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (done < 0) {
            pid_ = -1;
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // SIGKILL cannot be caught, so the blocking waitpid that follows will return. The
            // status then normally names that signal, and Run lists both the timeout and the
            // signal.
            timedOut = true;
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Once collected, the pid may be given to another process, so it must not be signalled again.
    pid_ = -1;
    if (WIFEXITED(status)) exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) signal = WTERMSIG(status);
}

std::string Child::Out() const {
    return ReadAll(out_);
}
std::string Child::Err() const {
    return ReadAll(err_);
}

std::vector<nlohmann::json> StateLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() != '{') continue;
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        // A malformed line is dropped without a word here; Run notices it as a missing state.
        if (!j.is_discarded()) lines.push_back(std::move(j));
    }
    return lines;
}

RunReport Run(const std::filesystem::path& exe, const std::filesystem::path& dataDir, uint64_t seed,
              int commands, double timeoutSeconds) {
    RunReport r;
    r.commands = commands;
    const auto started = std::chrono::steady_clock::now();
    Child child;
    std::string error;
    // Beside the data folder, not in it: for job0/data this is job0/data_streams. It can be
    // removed after the run while the save stays for the next one.
    const std::filesystem::path streams = dataDir.parent_path() / (dataDir.filename().string() + "_streams");
    // The script uses the full seed, the game only its remainder: seeds 5 and 1000000005 give the
    // game the same 5 but different scripts.
    if (!child.Start({exe.string(), "--headless", "--seed", std::to_string(seed % 1000000000), "--data",
                      dataDir.string(), "--drive", "-"},
                     streams, MakeScript(seed, commands), &error)) {
        r.failures.push_back(error);
        return r;
    }
    child.Wait(timeoutSeconds);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::string out = child.Out(), err = child.Err();
    const std::string seedText = "seed " + std::to_string(seed) + ": ";
    if (child.timedOut)
        r.failures.push_back(seedText + "no end within " + std::to_string(timeoutSeconds) + " s");
    if (child.signal != 0) r.failures.push_back(seedText + "ended by signal " + std::to_string(child.signal));
    // exitCode stays -1 when the child was killed, so it is judged only when neither a timeout nor
    // a signal explains the end.
    if (!child.timedOut && child.signal == 0 && child.exitCode != 0)
        r.failures.push_back(seedText + "exit code " + std::to_string(child.exitCode));
    // Searched for in the text because a sanitizer may report and let the program go on to a
    // normal exit.
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        if (err.find(report) != std::string::npos)
            r.failures.push_back(seedText + "sanitizer report: " + report);
    // Every tween is short; more live at once than the engine is set for means some pile up.
    if (err.find("Tween capacity") != std::string::npos) r.failures.push_back(seedText + "tweens pile up");
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        // rfind from position 0 can match only at the start of the line, so the same words further
        // in do not count.
        if (line.rfind("[error]", 0) == 0) r.failures.push_back(seedText + line);
        if (line.rfind("drive: line", 0) == 0) ++r.driveFailures;
    }
    const std::vector<nlohmann::json> states = StateLines(out);
    r.states = int(states.size());
    if (r.states != commands)
        r.failures.push_back(seedText + std::to_string(r.states) + " state lines for " +
                             std::to_string(commands) + " commands");
    // State i follows command i + 1, counted from 1. If a state line was lost, the numbers after
    // it are too low.
    for (size_t i = 0; i < states.size(); ++i)
        for (const std::string& broken : CheckInvariants(states[i]))
            r.failures.push_back(seedText + "after command " + std::to_string(i + 1) + ": " + broken);
    std::error_code ec;
    std::filesystem::remove_all(streams, ec);
    return r;
}

} // namespace monkey
