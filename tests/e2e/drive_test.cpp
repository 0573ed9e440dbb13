// The tidyup executable driven by scripts: the shipped first levels won by touches
// through the real input path, headless and in a window, and the script errors' exit codes.
#ifdef TIDYUP_EXE

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/app_run.h"

#if TIDYUP_HAS_WINDOW
#include <stb/stb_image.h>

#include "e2e/window_xvfb.h"
#endif

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using tidyup_test::AppRun;
using tidyup_test::ExpectCleanRun;
using tidyup_test::ReadAll;

// Finds the scripts through the assets folder, whose parent also holds the tests.
fs::path ScriptDir() {
    return fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "scripts";
}

class DriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL's dummy driver plays to nothing, so the runs need no sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("TIDYUP_REMOTE");
        // Together with the process id, the counter gives every test of this process a folder of
        // its own, also when several processes run at once.
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("tidyup_drive_e2e_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs tidyup with a fresh data folder; `input` goes to its standard input when set.
    AppRun Run(const std::string& args, const std::string& input = "") {
        // The data folder is empty for the first call of a test only. A second call finds what the
        // first one saved, as after a restart, unless the test removes the folder in between.
        return tidyup_test::RunTidyup(dir_, "--data " + (dir_ / "data").string() + " " + args, input);
    }

    fs::path dir_;
};

// Looks the box up by its id, not by its place in the array.
[[maybe_unused]] int Filled(const Json& state, int box) {
    for (const Json& b : state["boxes"])
        if (b["id"] == box) return b["filled"];
    // No box can hold -1 cells, so an unknown id fails the comparison in the test.
    return -1;
}

// The boxes' cell maps of a state line: "id:floor0|floor1 id:..." ('#' filled, rows split by '/').
std::string Maps(const Json& state) {
    // Boxes are joined by a space and floors by '|'. Box 2 with a full first floor and an empty
    // second one, both of two rows of four, becomes "2:####/####|..../....".
    std::string out;
    for (const Json& b : state["boxes"]) {
        if (!out.empty()) out += ' ';
        out += std::to_string(b["id"].get<int>()) + ':';
        for (size_t f = 0; f < b["map"].size(); ++f)
            out += (f ? "|" : "") + b["map"][f].get<std::string>();
    }
    return out;
}

// Plays each script in a run of its own and compares the picture of all boxes at each state line,
// so a placement in the wrong cell shows at the step where it happened. The runs share one data
// folder, so a later case starts with what the earlier ones saved.
TEST_F(DriveTest, TheFirstThreeShippedLevelsAreWonByTouchesWithThreeStars) {
    struct Case {
        const char* script;
        int level;
        // The length of this list is also the number of state lines the script must print.
        std::vector<std::string> maps; // after each state line
        int moves;
    };
    // The first level wins on its last object (never by fill); the others by fill. The third
    // takes a pizza back with the undo toggle and puts it again: the take-back is no move.
    const Case cases[] = {
        {"level1.drive",
         1,
         {"1:####/#### 2:..../....|..../.... 3:..../....", "1:####/#### 2:####/####|####/#### 3:..../....",
          "1:####/#### 2:####/####|####/#### 3:####/####"},
         9},
        {"level2.drive",
         2,
         {"1:####/#### 2:..../....|..../.... 3:..../....", "1:####/#### 2:####/####|####/#### 3:..../....",
          "1:####/#### 2:####/####|####/#### 3:####/####"},
         16},
        {"level3.drive",
         3,
         {"1:####/#### 2:....../......|....../...... 3:.../...",
          "1:####/#### 2:######/######|####../####.. 3:.../...",
          "1:####/#### 2:######/######|#..#../#..#.. 3:.../...",
          "1:####/#### 2:######/######|######/###### 3:.../...",
          "1:####/#### 2:######/######|######/###### 3:###/###"},
         13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        AppRun r = Run("--headless --seed 3 --drive " + (ScriptDir() / c.script).string());
        ExpectCleanRun(r);
        // Ends the test before the loop can index a state that was not printed.
        ASSERT_EQ(r.states.size(), c.maps.size()) << r.out;
        for (size_t i = 0; i < c.maps.size(); ++i) {
            const Json& s = r.states[i];
            // The last state line must be the won one and those before it must still be playing: a
            // win that comes too early fails as well.
            EXPECT_EQ(s["state"], i + 1 < c.maps.size() ? "Playing" : "Won") << i;
            EXPECT_EQ(s["level"]["id"], c.level) << i;
            EXPECT_EQ(Maps(s), c.maps[i]) << "state " << i;
        }
        const Json& last = r.states.back();
        EXPECT_EQ(last["stars"], 3);
        // 1.0 means that all cells are filled; the loop below checks the same box by box.
        EXPECT_DOUBLE_EQ(last["fill"].get<double>(), 1.0);
        EXPECT_TRUE(last["winnable"].get<bool>());
        EXPECT_EQ(last["moves"], c.moves) << "one move per touch or drag that placed";
        for (const Json& b : last["boxes"])
            EXPECT_EQ(b["filled"], b["cells"]) << "box " << b["id"];
        // The level ends with nothing left over: the objects of all baskets are exactly what the
        // boxes take.
        for (const Json& b : last["baskets"])
            EXPECT_EQ(b["remaining"], 0) << b["object"];
    }
}

TEST_F(DriveTest, ALevelJumpLoadsTheNumberedLevelAndItsKeyLockedBoxRefusesTheTap) {
    // Number 15 of the shipped order is the level with id 11, whose big shelf waits for a key.
    AppRun r =
        Run("--headless --seed 3 --drive -", "level 15\nbutton Door\nwait 1\nopen 2\nstate\nopen 1\nstate\n");
    ExpectCleanRun(r);
    // The first state follows the tap on the locked box, the second the tap on box 1.
    ASSERT_EQ(r.states.size(), 2u) << r.out;
    for (const Json& s : r.states) {
        EXPECT_EQ(s["level"]["number"], 15);
        EXPECT_EQ(s["level"]["id"], 11);
        ASSERT_EQ(s["boxes"].size(), 3u);
        // The array counts from 0 while the script uses ids, so index 1 is the box that "open 2"
        // tapped.
        EXPECT_EQ(s["boxes"][1]["lock"], "FindKey");
        EXPECT_FALSE(s["boxes"][1]["open"].get<bool>());
    }
    // Still closed, as the script has not touched it yet; the next state shows it open and ready.
    EXPECT_FALSE(r.states[0]["boxes"][0]["open"].get<bool>());
    EXPECT_TRUE(r.states[1]["boxes"][0]["ready"].get<bool>()) << "the refusal leaves the other boxes usable";
}

TEST_F(DriveTest, TheLevelsWithTheMostObjectsLoadWithoutPilingUpTweens) {
    // Every side of every object starts a delay when a level is built.
    std::ofstream(dir_ / "remote.json") << R"({"level_ids3": "124,161,16,15"})";
    AppRun r = Run("--headless --remote " + (dir_ / "remote.json").string() + " --drive -",
                   "level 2\nlevel 3\nlevel 4\nlevel 1\nstate\n");
    ExpectCleanRun(r);
    // The warning would mean that delays of the levels left behind were still alive when the next
    // one was built.
    EXPECT_EQ(r.err.find("Tween capacity"), std::string::npos) << r.err;
}

TEST_F(DriveTest, APreFilledBoxTakesItsBasketsCountsAndATakeBackGoesToThatBasket) {
    // Number 13 is the level with id 10, whose middle shelf fills itself with four of the
    // eight cheese blocks.
    AppRun r = Run("--headless --seed 3 --drive -",
                   "level 13\nstate\nbutton Door\nwait 1\nopen 2\nundo\ntouch 0 0\nstate\n");
    ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 2u) << r.out;
    // Lists the baskets' counts in their order in the state line, which is the order of the
    // expected lists.
    auto remaining = [](const Json& state) {
        std::vector<int> out;
        for (const Json& b : state["baskets"])
            out.push_back(b["remaining"]);
        return out;
    };
    // Eight cheese blocks less the four that the shelf took for itself leave 4.
    EXPECT_EQ(remaining(r.states[0]), (std::vector<int>{4, 4, 2})) << "bananas, cheese blocks, cakes";
    EXPECT_EQ(Filled(r.states[0], 2), 8);
    // Undo mode and a touch on cell 0 0 take one block out again: its basket goes from 4 to 5 and
    // the other two stay as they were.
    EXPECT_EQ(remaining(r.states[1]), (std::vector<int>{4, 5, 2}))
        << "the cheese block is back in its basket";
    // 8 filled cells become 6, so one cheese block covers two cells.
    EXPECT_EQ(Filled(r.states[1], 2), 6);
}

// Separates two kinds of script error. A line that cannot be parsed ends the run with code 2
// before the first command plays, even if the lines above it are good. A line that parses but
// cannot be carried out, such as "pick 77", is reported while the rest plays on, with exit code 0
// and both states printed.
TEST_F(DriveTest, AMalformedScriptEndsWithExitCodeTwoAndItsLineBeforeAnythingPlays) {
    struct Case {
        std::string script;
        int exitCode;
        std::string err; // part of standard error
        size_t states;
    };
    const Case cases[] = {
        {"state\n# fine so far\npick one\nstate\n", 2, ":3: 'one' is not a whole number", 0},
        {"state\nfly 3\n", 2, ":2: unknown command 'fly'", 0},
        {"state\npick 77\nstate\n", 0, "drive: line 2: no basket 77", 2},
        // An editor's UTF-8 byte-order mark is no command.
        {"\xEF\xBB\xBFstate\n", 0, "", 1},
    };
    for (const Case& c : cases) {
        // An earlier case may have created the folder, and its absence is what proves below that a
        // bad script started nothing.
        fs::remove_all(dir_ / "data");
        AppRun r = Run("--headless --drive -", c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.script << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.script << r.err;
        EXPECT_EQ(r.states.size(), c.states) << c.script << r.out;
        if (c.exitCode == 2) {
            EXPECT_FALSE(fs::exists(dir_ / "data")) << "a bad script starts nothing";
        }
    }
    // The last case played normally and left a data folder, so it has to go before the check at
    // the end of this test.
    fs::remove_all(dir_ / "data");
    AppRun missing = Run("--headless --drive " + (dir_ / "nope.drive").string());
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot read the script"), std::string::npos) << missing.err;
    // Neither a folder nor an endless device is a script; nor is input beyond the size a script has.
    for (const std::string& notAScript : {dir_.string(), std::string("/dev/zero")}) {
        AppRun r = Run("--headless --drive " + notAScript);
        EXPECT_EQ(r.exitCode, 2) << notAScript;
        EXPECT_NE(r.err.find("it is not a regular file"), std::string::npos) << r.err;
    }
    // Standard input has no file to inspect beforehand and no end here, so it is the size limit
    // that must stop the reading. 8388608 bytes are 8 * 1024 * 1024.
    AppRun endless = Run("--headless --drive - </dev/zero");
    EXPECT_EQ(endless.exitCode, 2);
    EXPECT_NE(endless.err.find("is larger than 8388608 bytes"), std::string::npos) << endless.err;
    EXPECT_FALSE(fs::exists(dir_ / "data")) << "a bad script starts nothing";
}

// ---- the tester's tools and the publisher's services

TEST_F(DriveTest, TheSolverWinsTheFirstLevelAndThePanelAddsCoins) {
    // The remote file is what opens the full list of debug options; the next test runs without it
    // and sees a single one.
    const std::string remote = "--remote " + (ScriptDir() / "debug_panel.remote.json").string();
    AppRun r =
        Run("--headless --seed 3 " + remote + " --drive " + (ScriptDir() / "debug_autofill.drive").string());
    ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 2u) << r.out;
    const Json& won = r.states[0];
    EXPECT_EQ(won["state"], "Won");
    EXPECT_EQ(won["stars"], 3);
    // The solver fills the boxes without touches, so the count that a touch or drag would raise
    // stays at 0.
    EXPECT_EQ(won["moves"], 0) << "the solver's placements are no player's moves";
    for (const Json& b : won["boxes"])
        EXPECT_EQ(b["filled"], b["cells"]) << "box " << b["id"];
    // Compared with the balance of the state before, so the test does not depend on what the win
    // itself pays.
    EXPECT_EQ(r.states[1]["coins"], won["coins"].get<int>() + 500);
    EXPECT_EQ(r.states[1]["debugOptions"].size(), 14u);
}

TEST_F(DriveTest, TheNKeyWinsAndTheReviewIsAskedForAfterTheSecondLevel) {
    AppRun key = Run("--headless --drive " + (ScriptDir() / "key_win.drive").string());
    ExpectCleanRun(key);
    ASSERT_EQ(key.states.size(), 1u) << key.out;
    EXPECT_EQ(key.states[0]["state"], "Won");
    EXPECT_EQ(key.states[0]["debugOptions"], Json::array({"Set Level/Pass To Level Index"}))
        << "without the remote flag only the level setter";

    // The key's win is saved by now; without this the second run would start from that progress
    // instead of from the first level.
    fs::remove_all(dir_ / "data");
    AppRun r = Run("--headless --drive " + (ScriptDir() / "rate_us.drive").string());
    ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 2u) << r.out;
    // The request must come between the two state lines: none at the first, exactly one at the
    // second.
    EXPECT_EQ(r.states[0]["reviews"], 0);
    EXPECT_EQ(r.states[1]["state"], "Won");
    EXPECT_EQ(r.states[1]["reviews"], 1);
}

// The folder is kept between the two starts, so the events add up in one log. The first start
// writes two of them, the prompt and the permission change, and the second writes just the prompt,
// which makes 2 and then 3.
TEST_F(DriveTest, ThePushPromptIsReportedEveryStartAndThePermissionChangeOnlyOnTheFirst) {
    auto accepted = [&] {
        const std::string lines = ReadAll(dir_ / "data" / "analytics.jsonl");
        int n = 0;
        for (size_t at = lines.find("push_notification_accepted"); at != std::string::npos;
             at = lines.find("push_notification_accepted", at + 1))
            ++n;
        return n;
    };
    for (int expected : {2, 3}) {
        // Without a script the frame count is what ends the run.
        AppRun r = Run("--headless --frames 20");
        ExpectCleanRun(r);
        EXPECT_EQ(accepted(), expected);
    }
}

#if TIDYUP_HAS_WINDOW
TEST_F(DriveTest, TheFirstLevelPlaysInTheWindowAndItsPictureShowsThePlacedObjects) {
    tidyup_test::Xvfb xvfb;
    // The display has to be up before the executable starts, because this run opens a real window.
    TIDYUP_START_XVFB(xvfb);
    // The first two boxes filled, the middle shelf still open in front.
    std::string script = ReadAll(ScriptDir() / "level1.drive");
    // Cuts the script before the middle shelf is closed, so it is still open when the picture is
    // taken. If the text were not found, the whole script would stay and its three state lines
    // would fail the count below.
    script = script.substr(0, script.find("close\npick 2"));
    const fs::path shot = fs::path(TIDYUP_BINARY_DIR) / "e2e_drive_level1.png";
    // Removes the picture of an earlier run, so that the one loaded below can only come from this
    // run.
    fs::remove(shot);
    AppRun r = Run("--seed 3 --frames 30 --screenshot " + shot.string() + " --drive -", script);
    ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 2u) << r.out;
    // Two floors of two rows with four cells make 16.
    EXPECT_EQ(Filled(r.states.back(), 2), 16);
    EXPECT_EQ(r.states.back()["boxes"][1]["open"], true);

    int w = 0, h = 0, n = 0;
    // Asks for three channels whatever the file holds, which the step of 3 bytes per pixel below
    // relies on; `n` receives the file's own count.
    unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << shot;
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // The open shelf's pizzas fill the middle of the picture with colour, not the flat backdrop.
    std::vector<int> colours;
    // At 540 by 960 this walks y from 320 to below 640 and x from 135 to below 405 in steps of 6:
    // 54 * 45 = 2430 samples.
    for (int y = h / 3; y < h * 2 / 3; y += 6)
        for (int x = w / 4; x < w * 3 / 4; x += 6) {
            const unsigned char* p = px + (size_t(y) * w + x) * 3;
            // Packs a pixel into one int, red in the highest byte, so that whole colours can be
            // sorted and compared.
            colours.push_back(p[0] << 16 | p[1] << 8 | p[2]);
        }
    stbi_image_free(px);
    // std::unique drops only equal neighbours, so the colours must be sorted first for the size to
    // be the number of different ones.
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    EXPECT_GT(colours.size(), 20u);
    xvfb.Stop();
}
#endif

} // namespace

#endif
