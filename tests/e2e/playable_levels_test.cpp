// Every shipped level won through the screen: the script its layout gives (the one
// `levelcheck --script N` prints) played by the real executable, headless, with only
// the taps a player has.
#ifdef TIDYUP_EXE

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/app_run.h"
#include "game/debug/level_script.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The static is loaded on the first call and shared after that. Numbers() needs it while gtest is
// still registering the parameterized tests, before any fixture exists, so it cannot live in
// SetUp.
const game::ShippedLevelScripts& Scripts() {
    static const game::ShippedLevelScripts scripts = game::ShippedLevelScripts::Load(TIDYUP_ASSETS_DIR);
    return scripts;
}

// Levels are numbered from 1, so a count of 3 gives 1, 2 and 3.
std::vector<int> Numbers() {
    std::vector<int> out;
    for (int n = 1; n <= Scripts().count(); ++n)
        out.push_back(n);
    return out;
}

// "drive: line 12: no open box ..." becomes "line 12 'touch 0 3': no open box ...".
std::string Explain(const std::string& err, const std::string& script) {
    // The script is split the way the driver counts it, so its line n is lines[n - 1].
    std::vector<std::string> lines;
    std::istringstream in(script);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    std::ostringstream out;
    std::istringstream errs(err);
    for (std::string l; std::getline(errs, l);) {
        int n = 0;
        // Anything on stderr that is not a driver complaint is left out, so an empty result means
        // the driver reported no failed command.
        if (std::sscanf(l.c_str(), "drive: line %d:", &n) != 1) continue;
        const std::string said = l.substr(l.find(':', l.find("line")) + 2);
        // A number outside the script prints "?" instead of indexing past the lines.
        out << "  line " << n << " '" << (n >= 1 && n <= int(lines.size()) ? lines[size_t(n - 1)] : "?")
            << "': " << said << "\n";
    }
    return out.str();
}

class PlayableLevelsTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        unsetenv("TIDYUP_REMOTE");
        // The process id and the level number keep tests that run side by side in separate
        // processes out of each other's folders.
        dir_ = fs::temp_directory_path() /
               ("tidyup_levels_" + std::to_string(getpid()) + "_" + std::to_string(GetParam()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_P(PlayableLevelsTest, IsWonThroughTheScreenByItsLayoutsScript) {
    const int number = GetParam();
    std::shared_ptr<const game::LevelData> level = Scripts().Level(number);
    ASSERT_NE(level, nullptr);
    const std::string name = "level " + std::to_string(number) + " (id " + std::to_string(level->ID()) +
                             ", " + std::string(game::LevelTypeName(level->levelType)) + ")";
    game::LevelScript script = Scripts().Script(number);
    // Layout problems are reported without stopping, so a script that still has text is played and
    // its result shown as well.
    for (const game::LevelProblem& p : script.problems)
        ADD_FAILURE() << name << ": " << p.field << ": " << p.message;
    ASSERT_FALSE(script.text.empty()) << name;
    const fs::path file = dir_ / "level.drive";
    // The temporary stream is closed at the end of this statement, so the script is fully on disk
    // before the executable opens it.
    std::ofstream(file) << script.text;

    tidyup_test::AppRun r = tidyup_test::RunTidyup(
        dir_, "--headless --seed 3 --data " + (dir_ / "data").string() + " --drive " + file.string());
    const std::string said = Explain(r.err, script.text);
    // This points into r.states, so r has to stay unchanged for the rest of the test.
    const Json* last = r.states.empty() ? nullptr : &r.states.back();
    // A discarded value is a line that did not parse as JSON; reading its fields below would make
    // no sense, so the test stops here.
    ASSERT_TRUE(last && !last->is_discarded()) << name << ": no state line\n" << r.err;
    EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.err;
    EXPECT_TRUE(said.empty()) << name << ": commands the driver could not carry out:\n" << said;
    EXPECT_EQ(r.out.find("[error]"), std::string::npos) << name << "\n" << r.out;
    EXPECT_EQ((*last)["state"], "Won") << name << "\n" << last->dump();
    // Three stars where the layout fills every counted cell (a box kind not built yet may
    // count cells its layout leaves to it).
    bool full = true;
    // One box with 3 of 4 cells filled makes this false for good, and the star check is then
    // skipped while the win is still required.
    for (const Json& b : (*last)["boxes"])
        full = full && b["filled"] == b["cells"];
    if (full) {
        EXPECT_EQ((*last)["stars"], 3) << name;
    }
    // Every basket is used up, but for a rewarded basket's extras.
    for (const Json& b : (*last)["baskets"])
        if (!level->BasketObjects.at(b["id"].get<size_t>()).IsRewarded) {
            // The id in the state line is used as the index into the level's BasketObjects, so the
            // two must keep the same order; at() throws on an id beyond the list.
            EXPECT_EQ(b["remaining"], 0) << name << ": " << b["object"];
        }
}

INSTANTIATE_TEST_SUITE_P(Shipped, PlayableLevelsTest, ::testing::ValuesIn(Numbers()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The suffix lets one level be picked with a filter, such as one
                             // ending in /Level7.
                             return "Level" + std::to_string(info.param);
                         });

// Every box of every level reached as a finger would, on a phone, a tall phone and a tablet.
class ReachableLevelsTest : public ::testing::TestWithParam<std::tuple<int, std::string>> {};

TEST_P(ReachableLevelsTest, EveryBoxItsCellsAndTheBasketsCanBeTouched) {
    const auto& [number, size] = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("tidyup_reach_" + std::to_string(getpid()) + "_" +
                                                      std::to_string(number) + "_" + size);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The two-line script goes in through standard input and asks for no state, so only the exit
    // code and stderr are judged.
    tidyup_test::AppRun r = tidyup_test::RunTidyup(
        dir, "--headless --seed 3 --size " + size + " --data " + (dir / "data").string() + " --drive -",
        "level " + std::to_string(number) + "\nreach\n");
    // The output is already held in r, so the folder can go before the checks and is removed even
    // when they fail.
    fs::remove_all(dir);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("drive: line"), std::string::npos) << "at " << size << ":\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ReachableLevelsTest,
                         ::testing::Combine(::testing::ValuesIn(Numbers()),
                                            ::testing::Values("540x960", "1080x2400", "1536x2048")),
                         [](const ::testing::TestParamInfo<std::tuple<int, std::string>>& info) {
                             // Gives names such as Level7_540x960. gtest accepts only letters,
                             // digits and underscores here, so a size must be written without
                             // other signs.
                             return "Level" + std::to_string(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param);
                         });

} // namespace

#endif
