// The game killed at random instants while a script plays the first three levels, then
// started again on the same data folder: the files it left parse, no progress a state line
// showed before the kill is gone (a state line is printed once its saves are on disk), and
// the next start leaves no temporary file behind. TIDYUP_KILL_ROUNDS and TIDYUP_KILL_SEED
// make a longer run.
#ifdef TIDYUP_EXE

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "e2e/app_run.h"
#include "game/framework/save_system.h"
#include "monkey/monkey.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// An unset or empty variable gives the fallback. Text that does not begin with a number gives 0
// through atoi, not the fallback.
int FromEnvironment(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// Counts entries directly in the folder whose name contains ".tmp". A missing folder gives 0: the
// error code stops the loop instead of an exception, which matters when a kill comes before the
// folder exists.
int TempFiles(const fs::path& data) {
    int n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec))
        n += it->path().filename().string().find(".tmp") != std::string::npos;
    return n;
}

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("TIDYUP_REMOTE");
        unsetenv("TIDYUP_ASSETS");
        dir_ = fs::temp_directory_path() / ("tidyup_kill_" + std::to_string(getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs differ only in their data folder and in the script fed to standard input, which
    // `--drive -` reads.
    std::vector<std::string> Args(const fs::path& data) const {
        return {TIDYUP_EXE, "--headless", "--seed", "3", "--data", data.string(), "--drive", "-"};
    }
    fs::path dir_;
};

// One undisturbed run gives the time span. Each round then kills a run within it, checks the files
// on disk, starts again and compares the last state printed before the kill with the first one
// after.
TEST_F(KillTest, AKillLosesNoProgressAStateLineShowedAndLeavesNoTornFile) {
    const int rounds = FromEnvironment("TIDYUP_KILL_ROUNDS", 9);
    // The same seed draws the same delays, though where a kill lands in the game still depends on
    // the machine's speed.
    std::mt19937 rng(unsigned(FromEnvironment("TIDYUP_KILL_SEED", 1)));
    const std::string journey = tidyup_test::ReadAll(fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" /
                                                     "e2e" / "journey" / "levels_1_to_3.drive");

    // How long the whole road takes here, so the kills fall anywhere along it.
    const auto started = std::chrono::steady_clock::now();
    monkey::Child whole;
    std::string error;
    ASSERT_TRUE(whole.Start(Args(dir_ / "whole"), dir_ / "whole_streams", journey, &error)) << error;
    whole.Wait(300);
    // A run that failed early would give too short a span and leave the later levels untested.
    ASSERT_EQ(whole.exitCode, 0) << whole.Err();
    const double road = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::uniform_real_distribution<double> instant(0.0, road);

    int corrupt = 0, lost = 0, tempsLeft = 0, tempsSwept = 0;
    for (int round = 0; round < rounds; ++round) {
        const fs::path data = dir_ / ("round" + std::to_string(round));
        const double at = instant(rng);
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(at) + " s");
        monkey::Child play;
        ASSERT_TRUE(play.Start(Args(data), dir_ / "play_streams", journey, &error)) << error;
        std::this_thread::sleep_for(std::chrono::duration<double>(at));
        play.Kill();
        // This is empty when the kill came before the first state line.
        const std::vector<Json> seen = monkey::StateLines(play.Out());

        // What the killed run left must read back whole.
        if (fs::exists(data / "Save.dat")) {
            game::SaveData read;
            // An empty string means the text was accepted; otherwise it holds the reason.
            const std::string why =
                game::SaveSystem::CheckSaveText(tidyup_test::ReadAll(data / "Save.dat"), read);
            if (!why.empty()) {
                ++corrupt;
                ADD_FAILURE() << "Save.dat: " << why;
            }
        }
        // With exceptions off, torn text parses to a discarded value, which is not an object, so
        // it is counted rather than thrown.
        if (fs::exists(data / "prefs.json") &&
            !Json::parse(tidyup_test::ReadAll(data / "prefs.json"), nullptr, false).is_object()) {
            ++corrupt;
            ADD_FAILURE() << "prefs.json does not parse";
        }
        // Counted before the next start, because that start is expected to remove them.
        tempsSwept += TempFiles(data);

        monkey::Child again;
        ASSERT_TRUE(again.Start(Args(data), dir_ / "again_streams", "state\n", &error)) << error;
        again.Wait(120);
        ASSERT_EQ(again.exitCode, 0) << again.Err();
        const std::string log = again.Err();
        EXPECT_EQ(log.find("Reading error"), std::string::npos) << log;
        const std::vector<Json> now = monkey::StateLines(again.Out());
        ASSERT_EQ(now.size(), 1u) << again.Out();
        // A run that printed nothing has shown no progress, so there is nothing to compare.
        if (!seen.empty()) {
            const Json& before = seen.back();
            // More progress is fine, since the game may have saved again after its last line.
            // Level 2 with 0 coins before and 100 after passes; 100 before and 0 after counts as
            // lost.
            const bool kept =
                now[0]["level"]["number"] >= before["level"]["number"] && now[0]["coins"] >= before["coins"];
            if (!kept) {
                ++lost;
                ADD_FAILURE() << "before the kill: level " << before["level"]["number"] << ", "
                              << before["coins"] << " coins; after: level " << now[0]["level"]["number"]
                              << ", " << now[0]["coins"] << " coins";
            }
        }
        const int left = TempFiles(data);
        tempsLeft += left;
        EXPECT_EQ(left, 0) << "the next start removes what a killed write left";
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    std::cout << "kills: " << rounds << ", corrupt files: " << corrupt << ", progress lost: " << lost
              << ", temporary files left by kills: " << tempsSwept
              << ", left after the next start: " << tempsLeft << "\n";
}

} // namespace

#endif
