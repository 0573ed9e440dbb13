#pragma once
// Random play against the tidyup executable, for the monkey test in CI and the long runs of
// the monkey tool. A seed makes a script of random driver commands (taps anywhere, picks,
// opens, touches, drags, undo, close, window buttons, level jumps), each followed by a
// `state` line; the game plays it headless on a data folder, and every state line must
// keep the invariants below. A run fails when the game crashes, hangs, reports a sanitizer
// error, logs an error, outgrows its tween capacity, or breaks an invariant.
//
// Invariants of a state line: filled cells never above a box's cells, the '#' cells of a
// box's map equal to its filled count, baskets' remaining counts, coins and keys never
// below 0, and one box open at most.
//
// Also the child-process helpers the kill test shares: start the game, kill it, wait.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace monkey {

// `commands` random commands, each followed by "state"; the same seed gives the same script.
std::string MakeScript(uint64_t seed, int commands);

// What is wrong with one state line; empty when it keeps every invariant.
std::vector<std::string> CheckInvariants(const nlohmann::json& state);

// A child process with its standard streams in files.
class Child {
public:
    Child() = default;
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Starts `argv` (argv[0] is the executable) with `input` on its standard input; the
    // streams go to files in `dir`. False with `error` when it could not start.
    bool Start(const std::vector<std::string>& argv, const std::filesystem::path& dir,
               const std::string& input, std::string* error);
    void Kill();
    // Waits for the end, at most `seconds`; past that the child is killed and timedOut set.
    void Wait(double seconds);
    // What it printed so far.
    std::string Out() const;
    std::string Err() const;

    bool timedOut = false;
    int exitCode = -1; // -1 when it did not exit by itself
    int signal = 0;    // the signal that ended it, 0 when none

private:
    pid_t pid_ = -1;
    std::filesystem::path out_, err_;
};

// The JSON objects among the lines of `out`, in order (a torn last line is left out).
std::vector<nlohmann::json> StateLines(const std::string& out);

struct RunReport {
    int commands = 0;
    int states = 0;
    int driveFailures = 0; // commands the driver could not carry out (not failures of the game)
    std::vector<std::string> failures;
    double seconds = 0;
};

// Plays MakeScript(seed, commands) with `exe` on `dataDir` and checks it.
RunReport Run(const std::filesystem::path& exe, const std::filesystem::path& dataDir, uint64_t seed,
              int commands, double timeoutSeconds);

} // namespace monkey
