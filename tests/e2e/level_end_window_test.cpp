// The first level won by a script in the real window: the level-end sequence runs and the
// won window is what stays on screen; the sounds come out of the audio log in the order
// the play made them.
#if TIDYUP_HAS_WINDOW && defined(TIDYUP_EXE)

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/window_xvfb.h"

namespace {

// The shipped script that wins level 1 by touch (its last line reads the state 2 s after
// the last object), then the rest of the level end.
std::filesystem::path LevelOneScript() {
    return std::filesystem::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "scripts" /
           "level1.drive";
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

class LevelEndWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TIDYUP_START_XVFB(xvfb_);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir_ = std::filesystem::temp_directory_path() / ("tidyup_level_end_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        xvfb_.Stop();
    }

    // Runs the app on the script; the state lines it printed, parsed.
    std::vector<nlohmann::json> Play(const std::string& script, int* exitCode) {
        std::ofstream(dir_ / "play.txt") << script;
        const std::string cmd = std::string(TIDYUP_EXE) + " --data " + (dir_ / "data").string() +
                                " --drive " + (dir_ / "play.txt").string() + " --audio-log " +
                                (dir_ / "audio.txt").string() + " >" + (dir_ / "out.txt").string() + " 2>" +
                                (dir_ / "err.txt").string();
        const int status = std::system(cmd.c_str());
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::vector<nlohmann::json> states;
        for (const std::string& line : Lines(dir_ / "out.txt"))
            if (line.front() == '{') states.push_back(nlohmann::json::parse(line, nullptr, false));
        return states;
    }

    tidyup_test::Xvfb xvfb_;
    std::filesystem::path dir_;
};

TEST_F(LevelEndWindowTest, ScriptedFirstLevelEndsOnTheWonWindowAndTheAudioLogKeepsThePlayOrder) {
    std::ifstream in(LevelOneScript());
    ASSERT_TRUE(in) << LevelOneScript();
    std::stringstream script;
    script << "state\n" << in.rdbuf() << "\nwait 8\nstate\n";
    int exitCode = -1;
    std::vector<nlohmann::json> states = Play(script.str(), &exitCode);
    std::string problems;
    for (const std::string& l : Lines(dir_ / "err.txt"))
        if (l.rfind("drive:", 0) == 0) problems += l + "\n";
    ASSERT_EQ(exitCode, 0) << problems;
    EXPECT_EQ(problems, "");
    ASSERT_GE(states.size(), 3u) << problems;

    const nlohmann::json& start = states.front();
    EXPECT_EQ(start.value("level", nlohmann::json::object()).value("number", 0), 1);
    int objects = 0;
    for (const auto& b : start.value("baskets", nlohmann::json::array()))
        objects += b.value("remaining", 0);
    ASSERT_GT(objects, 0);
    // Two seconds after the last object the level is won, but the sequence has the screen.
    const nlohmann::json& won = states[states.size() - 2];
    EXPECT_EQ(won.value("state", ""), "Won");
    EXPECT_NE(won.value("window", ""), "GameWonWindow");
    // Box closed, camera flown back, door shut, interstitial slot asked: the won window.
    const nlohmann::json& end = states.back();
    EXPECT_EQ(end.value("state", ""), "Won");
    EXPECT_EQ(end.value("window", ""), "GameWonWindow");
    for (const auto& b : end.value("baskets", nlohmann::json::array()))
        EXPECT_EQ(b.value("remaining", -1), 0) << b.dump();

    // The door opens before the first placement; every object's placement sound comes
    // before the level end closes the door, none after.
    const std::vector<std::string> audio = Lines(dir_ / "audio.txt");
    auto first = [&](const std::string& clip) { return std::find(audio.begin(), audio.end(), clip); };
    const auto doorOpen = first("FridgeOpen"), placed = first("ObjectDespawn"),
               doorClose = first("FridgeClose");
    ASSERT_NE(doorClose, audio.end()) << "no door-close sound among " << audio.size() << " clips";
    EXPECT_LT(doorOpen, placed);
    EXPECT_EQ(std::count(audio.begin(), doorClose, std::string("ObjectDespawn")), objects);
    EXPECT_EQ(std::count(doorClose, audio.end(), std::string("ObjectDespawn")), 0)
        << "nothing placed after the win";
}

} // namespace

#endif
