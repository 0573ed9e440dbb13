// Headless runs of the settings, the no-internet check, the flat basket strip and the
// level reports, each as a player would meet them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/app_run.h"

#ifdef TIDYUP_EXE
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using tidyup_test::ReadAll;

fs::path TestsDir() {
    return fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e";
}

// Every run within one test uses the same data folder, so a second call to Run acts as a restart
// of the game with its saved data. SetUp empties the folder, so nothing passes from one test to
// the next.
class RoomsSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The executable inherits this environment: SDL's dummy driver needs no sound device, and
        // a TIDYUP_REMOTE set in the developer's shell does not reach the run.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("TIDYUP_REMOTE");
        dir_ = fs::temp_directory_path() / ("tidyup_rooms_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    tidyup_test::AppRun Run(const std::string& options, const std::string& script) {
        return tidyup_test::RunTidyup(
            dir_, "--headless --seed 3 --data " + (dir_ / "data").string() + " " + options + " --drive -",
            script);
    }
    fs::path dir_;
};

TEST_F(RoomsSettingsTest, SoundAndVibrationOffSurviveARestartAndSilenceTheGame) {
    tidyup_test::AppRun first = Run("", ReadAll(TestsDir() / "scripts/settings_off.drive"));
    tidyup_test::ExpectCleanRun(first);
    ASSERT_EQ(first.states.size(), 2u) << first.out;
    EXPECT_EQ(first.states[0]["popups"], Json::array({"SettingsPopUp"}));
    // The toggles are read here while the settings pop-up is open. The next state is taken after
    // it has closed, so it is checked through the plain settings values instead.
    EXPECT_EQ(first.states[0]["settings"]["toggles"]["sound"], false);
    EXPECT_EQ(first.states[1]["popups"], Json::array());
    EXPECT_EQ(first.states[1]["settings"]["sound"], false);
    EXPECT_EQ(first.states[1]["settings"]["vibration"], false);
    EXPECT_EQ(first.states[1]["settings"]["music"], true);

    const fs::path audio = dir_ / "audio.txt";
    // The settings check comes first so that its states are the first two, and the level follows
    // in the same run to give the game reasons to play clips. The newline keeps the last command
    // of one script from joining the first of the other.
    tidyup_test::AppRun second =
        Run("--audio-log " + audio.string(), ReadAll(TestsDir() / "scripts/settings_check.drive") + "\n" +
                                                 ReadAll(TestsDir() / "scripts/level1.drive"));
    tidyup_test::ExpectCleanRun(second);
    // Only a lower bound, because level1.drive adds state lines of its own after the two read by
    // index.
    ASSERT_GE(second.states.size(), 2u) << second.out;
    EXPECT_EQ(second.states[0]["settings"]["sound"], false);
    // The key is absent, not merely false, as long as the pop-up is closed.
    EXPECT_FALSE(second.states[0]["settings"].contains("toggles"));
    // The whole object is compared, so adding or renaming a toggle fails here too.
    EXPECT_EQ(second.states[1]["settings"]["toggles"],
              Json({{"sound", false}, {"music", true}, {"vibration", false}}));
    EXPECT_EQ(second.states.back()["state"], "Won");
    EXPECT_EQ(ReadAll(audio), "") << "no clip plays with the sound off";
}

TEST_F(RoomsSettingsTest, TheNoInternetPopUpFollowsTheNetwork) {
    tidyup_test::AppRun r = Run("", ReadAll(TestsDir() / "scripts/no_internet.drive"));
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 2u) << r.out;
    EXPECT_EQ(r.states[0]["popups"], Json::array({"NoInternetPopup"}));
    EXPECT_EQ(r.states[1]["popups"], Json::array());
}

TEST_F(RoomsSettingsTest, LevelOneIsWonByTilesAndReportedWithItsMoves) {
    tidyup_test::AppRun r = Run("--remote " + (TestsDir() / "scripts/basket_ui.remote.json").string(),
                                ReadAll(TestsDir() / "scripts/level1.drive"));
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 3u) << r.out;
    EXPECT_EQ(r.states[0]["basketUI"], true);
    EXPECT_EQ(r.states.back()["state"], "Won");
    EXPECT_EQ(r.states.back()["timeScale"], 1.0);

    const std::string lines = ReadAll(dir_ / "data" / "analytics.jsonl");
    bool reported = false;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, a line that does not parse becomes a discarded value, which is not
        // an object and is passed over.
        const Json j = Json::parse(line, nullptr, false);
        if (!j.is_object() || j.value("name", "") != "level_success") continue;
        reported = true;
        EXPECT_EQ(j["level"], 1) << line;
        EXPECT_GE(j["params"]["move_count"].get<int>(), 7) << line;
    }
    // The checks above run only for a level_success line, so without this flag a log that lacks
    // one would pass.
    EXPECT_TRUE(reported) << lines;
}

TEST_F(RoomsSettingsTest, ALevelLostOnMovesIsReportedWithItsOwnNumber) {
    tidyup_test::AppRun r =
        Run("--ads rewarded=finished --remote " + (TestsDir() / "scripts/move_count_remote.json").string(),
            ReadAll(TestsDir() / "scripts/move_count.drive"));
    tidyup_test::ExpectCleanRun(r);
    ASSERT_FALSE(r.states.empty()) << r.out;
    EXPECT_EQ(r.states.back()["state"], "Won");
    // The move-count mode reports its own loss too (with its "reason"); ours has none.
    std::vector<std::string> ends;
    std::istringstream in(ReadAll(dir_ / "data" / "analytics.jsonl"));
    for (std::string line; std::getline(in, line);) {
        const Json j = Json::parse(line, nullptr, false);
        const std::string name = j.is_object() ? j.value("name", "") : "";
        // The name is tested first so that params is looked up only on the two level-end events. j
        // is const, and looking up a missing key on a const json is undefined.
        if ((name == "level_failed" || name == "level_success") && !j["params"].contains("reason"))
            ends.push_back(name + "@" + std::to_string(j["level"].get<int>()));
    }
    // The exact list pins order and number: one loss, then one win, both on level 3. A loss
    // reported twice, or a win reported as level 4 because the game had already moved on, would
    // fail.
    EXPECT_EQ(ends, (std::vector<std::string>{"level_failed@3", "level_success@3"}));
}

} // namespace
#endif
