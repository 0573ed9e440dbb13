#pragma once
// Runs the tidyup executable as its own process, as a person at a shell would, and
// collects what it printed: the exit code, both streams and the parsed state lines.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tidyup_test {

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct AppRun {
    int exitCode = -1;
    std::string out, err;
    std::vector<nlohmann::json> states; // the lines of standard output that are JSON objects, in order
};

#ifdef TIDYUP_EXE
// `args` follow the executable; `input`, when set, goes to its standard input. The
// streams are kept in files under `dir`.
inline AppRun RunTidyup(const std::filesystem::path& dir, const std::string& args,
                        const std::string& input = "") {
    const auto out = dir / "out.txt", err = dir / "err.txt", in = dir / "in.txt";
    std::string cmd = std::string(TIDYUP_EXE) + " " + args;
    if (!input.empty()) {
        std::ofstream(in) << input;
        cmd += " <" + in.string();
    }
    cmd += " >" + out.string() + " 2>" + err.string();
    const int status = std::system(cmd.c_str());
    AppRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{')
            r.states.push_back(nlohmann::json::parse(line, nullptr, false));
    return r;
}
#endif

// A script run in which every command was carried out and nothing logged an error.
inline void ExpectCleanRun(const AppRun& r) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("drive: line"), std::string::npos) << "every command was carried out\n" << r.err;
    EXPECT_EQ(r.out.find("[error]"), std::string::npos) << r.out;
    for (const nlohmann::json& s : r.states)
        ASSERT_FALSE(s.is_discarded()) << "every state line is one JSON object";
}

// An empty folder of its own under the temporary folder, for one test of this process; the
// game plays without sound and reads no remote file from the environment.
inline std::filesystem::path FreshDir(const std::string& name) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("TIDYUP_REMOTE");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tidyup_" + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

#ifdef TIDYUP_EXE
// The driver scripts kept beside these tests.
inline std::filesystem::path DriveScripts() {
    return std::filesystem::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "scripts";
}

// A kept script played headless (seed 3) with its own data folder `data` under `dir`.
inline AppRun RunDriveScript(const std::filesystem::path& dir, const std::string& script,
                             const std::string& options, const std::string& data) {
    return RunTidyup(dir, "--headless --seed 3 " + options + " --data " + (dir / data).string() +
                              " --drive " + (DriveScripts() / script).string());
}

// A kept script that must run clean, print `states` state lines and end with the level won;
// its state lines, or none when it printed another number of them.
inline std::vector<nlohmann::json> PlayToAWin(const std::filesystem::path& dir, const std::string& script,
                                              const std::string& options, const std::string& data,
                                              size_t states) {
    AppRun r = RunDriveScript(dir, script, options, data);
    ExpectCleanRun(r);
    EXPECT_EQ(r.states.size(), states) << r.out;
    if (r.states.size() != states) return {};
    EXPECT_EQ(r.states.back()["state"], "Won");
    return r.states;
}

// A test with a fresh folder `dir_` of its own, removed after it; the program runs without a
// sound device and without a remote file named by the environment.
class DriveScriptTest : public ::testing::Test {
protected:
    explicit DriveScriptTest(const std::string& name) : name_(name) {}
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("TIDYUP_REMOTE");
        dir_ = std::filesystem::temp_directory_path() / ("tidyup_" + name_ + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;

private:
    std::string name_;
};
#endif

// The script that plays levels 1 to 3 from the main menu, claiming each level's coins.
inline std::filesystem::path JourneyScript() {
    return std::filesystem::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "journey" /
           "levels_1_to_3.drive";
}

// A script cut at its claims: part i plays level i + 1 up to its won window.
inline std::vector<std::string> LevelParts(const std::filesystem::path& script) {
    const std::string claim = "button ClaimButton\n";
    const std::string text = ReadAll(script);
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(claim, from)) != std::string::npos; from = at + claim.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

// The analytics lines a run left in `data` with this event name.
inline std::vector<nlohmann::json> AnalyticsEvents(const std::filesystem::path& data,
                                                   const std::string& name) {
    std::vector<nlohmann::json> out;
    std::istringstream lines(ReadAll(data / "analytics.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("name", "") == name) out.push_back(j);
    }
    return out;
}

} // namespace tidyup_test
