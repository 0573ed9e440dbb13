// The timed box played through the screen: opening it starts the clock, the time-out window
// comes at 0 and its video buys the seconds on offer, and filling the box in time pays the
// reward.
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

TEST(TimedDriveTest, TheClockRunsOutExtraTimeIsBoughtAndAFullBoxPays) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("TIDYUP_REMOTE");
    const fs::path dir = fs::temp_directory_path() / ("tidyup_timed_e2e_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    tidyup_test::AppRun r = tidyup_test::RunTidyup(
        dir, "--data " + (dir / "data").string() + " --headless --seed 3 --ads rewarded=finished --remote " +
                 (Scripts() / "timed.remote.json").string() + " --drive " +
                 (Scripts() / "timed_box.drive").string());
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 4u) << r.out;
    ASSERT_TRUE(r.states[0]["timed"].is_object()) << r.states[0].dump();
    EXPECT_EQ(r.states[0]["timed"]["type"], "Box");
    EXPECT_EQ(r.states[0]["timed"]["remaining"], 15.0) << "a small box's time, before the clock starts";
    EXPECT_TRUE(r.states[1]["timed"]["outOfTime"].get<bool>());
    EXPECT_EQ(r.states[1]["window"], "TimedContentFailedCanvas");
    const Json& extended = r.states[2]["timed"];
    EXPECT_FALSE(extended["outOfTime"].get<bool>());
    EXPECT_GT(extended["remaining"].get<double>(), 5 - 1.5);
    EXPECT_LT(extended["remaining"].get<double>(), 15);
    EXPECT_TRUE(r.states[3]["timed"].is_null());
    EXPECT_EQ(r.states[3]["coins"], r.states[2]["coins"].get<int>() + 250);
    fs::remove_all(dir);
}

} // namespace

#endif
