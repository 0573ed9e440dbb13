// The meta features played through the screen, each from level 1 with its remote file and
// finished videos: the chest room and key bubble, the progress rank, the timed box, and
// double cash with the get-money pop-up.
#ifdef TIDYUP_EXE

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/app_run.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Each test plays one scripted session of the game's executable and checks the states it reported,
// in order. Play prepares a throwaway folder, runs the game with a drive script and a remote file,
// and hands back the result after the folder is gone. The tests first require a clean run and the
// exact number of states, since all later checks index into that list. Amounts are mostly compared
// between neighbouring states, so a check holds for what one step paid and not for a fixed total.
fs::path Scripts() {
    return fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "scripts";
}

// Runs "<name>.drive" with "<remote>.remote.json" on a fresh data folder, holding `save` when given.
tidyup_test::AppRun Play(const std::string& name, const std::string& remote, const std::string& save = {}) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A value left in the caller's shell must not reach the run, which gets its remote file by
    // argument.
    unsetenv("TIDYUP_REMOTE");
    const fs::path dir = fs::temp_directory_path() / ("tidyup_" + name + "_e2e_" + std::to_string(getpid()));
    // A process id can come round again, so a folder left by an aborted run is cleared first; old
    // save data would change the counts.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // The temporary stream closes at the end of this statement, so the save is fully written
    // before the game starts.
    if (!save.empty()) std::ofstream(dir / "data" / "Save.dat") << save;
    // The fixed seed keeps random outcomes the same from run to run.
    tidyup_test::AppRun r = tidyup_test::RunTidyup(
        dir, "--data " + (dir / "data").string() + " --headless --seed 3 --ads rewarded=finished --remote " +
                 (Scripts() / (remote + ".remote.json")).string() + " --drive " +
                 (Scripts() / (name + ".drive")).string());
    fs::remove_all(dir);
    return r;
}

TEST(MetaDriveTest, ChestRoomTheBubblePaysAKeyAndTheRoomSpendsThemAfterAWin) {
    tidyup_test::AppRun r = Play("chest_room", "chest_room", R"({"Tovan.Currency.KEY":2.0})");
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 5u) << r.out;

    // The save starts with 2 keys, so one more makes 3, enough for the three chests opened next.
    EXPECT_EQ(r.states[0]["keys"], 3) << "the bubble's video pays one key";
    const Json& open = r.states[1];
    EXPECT_TRUE(open["chestRoom"]["open"].get<bool>()) << open.dump();
    EXPECT_EQ(open["window"], "ChestRoomCanvas");
    const Json& spent = r.states[2];
    EXPECT_EQ(spent["keys"], 0);
    EXPECT_EQ(spent["chestRoom"]["opened"], 3);
    // The bound comes to 20 coins for each chest that pays coins: 60 for three, or 40 when one of
    // them held the prize.
    EXPECT_GE(spent["coins"].get<int>(),
              open["coins"].get<int>() + (spent["chestRoom"]["prizeWon"] ? 40 : 60));
    EXPECT_EQ(r.states[3]["keys"], 3) << "the more-keys video pays three";
    const Json& closed = r.states[4];
    EXPECT_FALSE(closed["chestRoom"]["open"].get<bool>());
    // The count runs on across both rounds: 3 chests, then 3 more with the keys from the video.
    EXPECT_EQ(closed["chestRoom"]["opened"], 6);
    if (closed["chestRoom"]["prizeWon"]) {
        EXPECT_TRUE(closed["shop"]["open"].get<bool>());
    }
}

TEST(MetaDriveTest, RankPlacementsRankUpThePopUpPaysAndTheLastOneHoldsTheWonWindow) {
    tidyup_test::AppRun r = Play("rank", "rank");
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 5u) << r.out;
    EXPECT_EQ(r.states[0]["rank"]["points"], 4.0);
    EXPECT_EQ(r.states[0]["rank"]["level"], 1);
    EXPECT_TRUE(r.states[1]["rank"]["popup"].get<bool>());
    EXPECT_EQ(r.states[1]["rank"]["level"], 2);
    EXPECT_FALSE(r.states[2]["rank"]["popup"].get<bool>());
    EXPECT_EQ(r.states[2]["coins"], r.states[1]["coins"].get<int>() + 50) << "continue pays the rank reward";
    const Json& held = r.states[3];
    // The level is already won here, yet its window must not show until the rank pop-up has
    // closed, which the last state confirms.
    EXPECT_EQ(held["state"], "Won");
    EXPECT_TRUE(held["rank"]["popup"].get<bool>());
    EXPECT_NE(held["window"], "GameWonWindow") << "the won window waits for the pop-up";
    EXPECT_EQ(r.states[4]["window"], "GameWonWindow");
}

TEST(MetaDriveTest, TimedTheClockRunsOutExtraTimeIsBoughtAndAFullBoxPays) {
    tidyup_test::AppRun r = Play("timed_box", "timed");
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 4u) << r.out;
    ASSERT_TRUE(r.states[0]["timed"].is_object()) << r.states[0].dump();
    EXPECT_EQ(r.states[0]["timed"]["type"], "Box");
    EXPECT_EQ(r.states[0]["timed"]["remaining"], 15.0) << "a small box's time, before the clock starts";
    EXPECT_TRUE(r.states[1]["timed"]["outOfTime"].get<bool>());
    EXPECT_EQ(r.states[1]["window"], "TimedContentFailedCanvas");
    const Json& extended = r.states[2]["timed"];
    EXPECT_FALSE(extended["outOfTime"].get<bool>());
    // Allows up to 1.5 s of the 5 bought to have run off before the state was taken, so 3.5 is the
    // floor.
    EXPECT_GT(extended["remaining"].get<double>(), 5 - 1.5);
    EXPECT_LT(extended["remaining"].get<double>(), 15);
    EXPECT_TRUE(r.states[3]["timed"].is_null());
    EXPECT_EQ(r.states[3]["coins"], r.states[2]["coins"].get<int>() + 250);
}

TEST(MetaDriveTest, TwoXCashTheSecondLoadOffersDoubleCashAndThePlusButtonPays) {
    tidyup_test::AppRun r = Play("two_x_cash", "two_x_cash");
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 5u) << r.out;
    const int level1 = r.states[0]["coins"];
    // With 0 coins the doubling check below would pass without proving anything.
    EXPECT_GT(level1, 0);
    EXPECT_TRUE(r.states[0]["twoXCash"].get<bool>()) << "offered at the second load";
    EXPECT_EQ(r.states[0]["cashMultiplier"], 1);
    EXPECT_EQ(r.states[1]["cashMultiplier"], 2);
    // Both levels have the same plain reward: if level 1 gave 50, level 2 must add 100 for a total
    // of 150.
    EXPECT_EQ(r.states[2]["coins"].get<int>() - level1, 2 * level1) << "level 2's claim pays double";
    EXPECT_EQ(r.states[3]["popups"], Json::array({"CurrencyPanelGetMoneyPopUp"}));
    EXPECT_EQ(r.states[4]["coins"], r.states[2]["coins"].get<int>() + 200);
    EXPECT_EQ(r.states[4]["popups"], Json::array());
}

} // namespace

#endif
