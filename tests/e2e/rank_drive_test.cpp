// The progress rank played through the screen: placements raise the points, a rank-up
// shows the pop-up whose continue button pays, and a rank-up on the last object holds the
// won window until the pop-up is closed.
#ifdef TIDYUP_EXE

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/app_run.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

fs::path Scripts() {
    return fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "scripts";
}

TEST(RankDriveTest, PlacementsRankUpThePopUpPaysAndTheLastOneHoldsTheWonWindow) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("TIDYUP_REMOTE");
    const fs::path dir = fs::temp_directory_path() / ("tidyup_rank_e2e_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    tidyup_test::AppRun r = tidyup_test::RunTidyup(
        dir, "--data " + (dir / "data").string() + " --headless --seed 3 --ads rewarded=finished --remote " +
                 (Scripts() / "rank.remote.json").string() + " --drive " +
                 (Scripts() / "rank.drive").string());
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 5u) << r.out;
    EXPECT_EQ(r.states[0]["rank"]["points"], 4.0);
    EXPECT_EQ(r.states[0]["rank"]["level"], 1);
    EXPECT_TRUE(r.states[1]["rank"]["popup"].get<bool>());
    EXPECT_EQ(r.states[1]["rank"]["level"], 2);
    EXPECT_FALSE(r.states[2]["rank"]["popup"].get<bool>());
    EXPECT_EQ(r.states[2]["coins"], r.states[1]["coins"].get<int>() + 50) << "continue pays the rank reward";
    const Json& held = r.states[3];
    EXPECT_EQ(held["state"], "Won");
    EXPECT_TRUE(held["rank"]["popup"].get<bool>());
    EXPECT_NE(held["window"], "GameWonWindow") << "the won window waits for the pop-up";
    EXPECT_EQ(r.states[4]["window"], "GameWonWindow");
    fs::remove_all(dir);
}

} // namespace

#endif
