// Double cash and the get-money pop-up played through the screen: the button offered at the
// second load doubles level 2's claim after its video, and the plus button's pop-up pays
// its 200 coins for a video.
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

TEST(TwoXCashDriveTest, TheSecondLoadOffersDoubleCashAndThePlusButtonPays) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("TIDYUP_REMOTE");
    const fs::path dir = fs::temp_directory_path() / ("tidyup_two_x_e2e_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    tidyup_test::AppRun r = tidyup_test::RunTidyup(
        dir, "--data " + (dir / "data").string() + " --headless --seed 3 --ads rewarded=finished --remote " +
                 (Scripts() / "two_x_cash.remote.json").string() + " --drive " +
                 (Scripts() / "two_x_cash.drive").string());
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 5u) << r.out;
    const int level1 = r.states[0]["coins"];
    EXPECT_GT(level1, 0);
    EXPECT_TRUE(r.states[0]["twoXCash"].get<bool>()) << "offered at the second load";
    EXPECT_EQ(r.states[0]["cashMultiplier"], 1);
    EXPECT_EQ(r.states[1]["cashMultiplier"], 2);
    EXPECT_EQ(r.states[2]["coins"].get<int>() - level1, 2 * level1) << "level 2's claim pays double";
    EXPECT_EQ(r.states[3]["popups"], Json::array({"CurrencyPanelGetMoneyPopUp"}));
    EXPECT_EQ(r.states[4]["coins"], r.states[2]["coins"].get<int>() + 200);
    EXPECT_EQ(r.states[4]["popups"], Json::array());
    fs::remove_all(dir);
}

} // namespace

#endif
