// The capsule machine and the bonus offer played through the screen: a perfect first level
// earns a token, the machine opens on the next start screen, spins, pays what it drew and
// closes, and the bonus offer's play button loads the money level. The weight challenge from
// its card: a placed solution wins and pays, a run out of time loses and retries for free.
// The trophy room: claimed trophies go to their shelves, the locker turns by swipes, and the
// fifth trophy of a collection brings its gift.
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

using tidyup_test::FreshDir;

// One headless run on `dir`'s data with the video ads finishing.
tidyup_test::AppRun Drive(const fs::path& dir, const std::string& remote, const std::string& script) {
    // The save lives in dir/data, so a second call with the same dir goes on from what the first
    // one saved.
    return tidyup_test::RunTidyup(
        dir, "--data " + (dir / "data").string() + " --headless --seed 3 --ads rewarded=finished --remote " +
                 (Scripts() / remote).string() + " --drive " + (Scripts() / script).string());
}

// Follows one token through four states: earned by the win, spent by the first spin, its prize
// claimed, then the bonus level loaded. The cost of 3 is read after the spin, so it is the next
// spin's price.
TEST(CapsuleDriveTest, ATokenSpinsTheMachineAndTheBonusOfferLoadsTheMoneyLevel) {
    const fs::path dir = FreshDir("capsule_e2e");
    tidyup_test::AppRun r = Drive(dir, "capsule.remote.json", "capsule_machine.drive");
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 4u) << r.out;

    const Json& won = r.states[0];
    EXPECT_EQ(won["state"], "Won");
    EXPECT_EQ(won["capsule"]["tokens"], 1) << "a perfect win pays a token";

    const Json& drawn = r.states[1];
    EXPECT_TRUE(drawn["capsule"]["open"].get<bool>());
    EXPECT_EQ(drawn["capsule"]["tokens"], 0) << "the first spin costs one token";
    EXPECT_EQ(drawn["capsule"]["cost"], 3);
    // Null stands for no reward, and turning null into a std::string below would throw, so the
    // test stops here first.
    ASSERT_TRUE(drawn["capsule"]["reward"].is_string()) << drawn.dump();
    EXPECT_TRUE(drawn["bonusOffer"]["shown"].get<bool>());

    const Json& claimed = r.states[2];
    EXPECT_FALSE(claimed["capsule"]["open"].get<bool>());
    EXPECT_TRUE(claimed["capsule"]["reward"].is_null());
    const std::string reward = drawn["capsule"]["reward"];
    // rfind at position 0 tests for the prefix. The test does not fix which reward is drawn: a
    // money prize must add 25 coins, and for another prize the coins go unchecked.
    if (reward.rfind("Money_", 0) == 0) {
        EXPECT_EQ(claimed["coins"], drawn["coins"].get<int>() + 25);
    }

    const Json& bonus = r.states[3];
    EXPECT_EQ(bonus["level"]["setup"], "MoneyBonus");
    EXPECT_FALSE(bonus["bonusOffer"]["shown"].get<bool>());
    fs::remove_all(dir);
}

TEST(CapsuleDriveTest, AChallengeOnTargetWinsPaysItsRouletteAndStaysCompletedAfterARestart) {
    const fs::path dir = FreshDir("challenge_win");
    tidyup_test::AppRun r = Drive(dir, "challenge.remote.json", "challenge_win.drive");
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 3u) << r.out;

    const Json& entered = r.states[0];
    EXPECT_EQ(entered["level"]["id"], 401);
    EXPECT_EQ(entered["coins"], 400) << "the coin entry charges its price";
    EXPECT_EQ(entered["challenge"]["target"], 5.2);
    EXPECT_EQ(entered["challenge"]["weight"], 0.0);

    const Json& won = r.states[1];
    // The comparison is exact: the weight must equal the 5.2 target as a double, not merely come
    // near it.
    EXPECT_EQ(won["challenge"]["weight"], 5.2);
    EXPECT_EQ(won["challenge"]["result"], "won");
    EXPECT_GT(won["challenge"]["timer"].get<double>(), 0.0);
    ASSERT_TRUE(won["roulette"].is_object()) << won.dump();
    // Read as a double and cut to an int to keep the coin sum whole: a multiplier of 3 would make
    // 400 + 150 * 3 = 850.
    const int multiplier = int(won["roulette"]["multiplier"].get<double>());

    const Json& paid = r.states[2];
    EXPECT_EQ(paid["coins"], 400 + 150 * multiplier);
    EXPECT_NE(paid["level"]["id"], 401) << "the claim goes back to the normal game";

    // Uses the same folder as the first run, so this start reads the save the win left behind.
    // Card state 2 is the completed one; the timeout test expects 1 after a loss.
    tidyup_test::AppRun again = Drive(dir, "challenge.remote.json", "challenge_restart.drive");
    tidyup_test::ExpectCleanRun(again);
    ASSERT_EQ(again.states.size(), 1u) << again.out;
    EXPECT_EQ(again.states[0]["challengeCards"]["401"]["state"], 2);
    fs::remove_all(dir);
}

TEST(CapsuleDriveTest, AChallengeOutOfTimeLosesItsVideoRetryChargesNothingAndAQuitLosesToo) {
    const fs::path dir = FreshDir("challenge_timeout");
    tidyup_test::AppRun r = Drive(dir, "challenge.remote.json", "challenge_timeout.drive");
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 3u) << r.out;

    const Json& lost = r.states[0];
    EXPECT_EQ(lost["challenge"]["result"], "lost");
    // 4.0 falls short of the 5.2 target that the win test reads with the same remote file, so the
    // time runs out on an unsolved challenge.
    EXPECT_EQ(lost["challenge"]["weight"], 4.0);
    EXPECT_EQ(lost["challengeCards"]["401"]["state"], 1);

    const Json& retried = r.states[1];
    EXPECT_EQ(retried["level"]["id"], 401);
    // Compared with the coins of the lost state, not a fixed sum, which shows that the retry
    // itself charged nothing. Weight and result must start over too, or the old loss would carry
    // into the new try.
    EXPECT_EQ(retried["coins"], lost["coins"]);
    EXPECT_EQ(retried["challenge"]["weight"], 0.0);
    EXPECT_EQ(retried["challenge"]["result"], "");

    const Json& quit = r.states[2];
    EXPECT_NE(quit["level"]["id"], 401) << "the confirmed quit goes back to the normal game";
    EXPECT_EQ(quit["challengeCards"]["401"]["state"], 1) << "and counts as a loss";
    fs::remove_all(dir);
}

TEST(CapsuleDriveTest, ClaimedTrophiesFillTheirCollectionAndTheFifthBringsTheGift) {
    const fs::path dir = FreshDir("trophy_room");
    tidyup_test::AppRun r = Drive(dir, "trophy_room.remote.json", "trophy_room.drive");
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 6u) << r.out;

    const Json& first = r.states[0];
    EXPECT_TRUE(first["trophyRoom"]["shown"].get<bool>()) << "a claimed trophy opens the room";
    EXPECT_EQ(first["trophyRoom"]["collection"], 0);
    EXPECT_EQ(first["trophyRoom"]["bar"], "1/5");
    EXPECT_TRUE(first["trophyRoom"]["swipes"].get<bool>());
    EXPECT_EQ(first["trophies"]["Fridge"]["placed"], 1);

    const Json& turned = r.states[1];
    // Turning wraps around: from collection 0 the swipe lands on 3, the last index, whose bar is
    // still at 0/5.
    EXPECT_EQ(turned["trophyRoom"]["collection"], 3) << "right from the first shows the last";
    EXPECT_EQ(turned["trophyRoom"]["bar"], "0/5");

    const Json& full = r.states[2];
    EXPECT_EQ(full["trophies"]["Fridge"]["placed"], 5);
    // The gift steps from box to rewards to none over states 2 to 4. Swipes are off when it
    // appears and must be back once it is claimed.
    EXPECT_EQ(full["trophyRoom"]["gift"], "box");
    EXPECT_FALSE(full["trophyRoom"]["swipes"].get<bool>()) << "the gift is modal";

    EXPECT_EQ(r.states[3]["trophyRoom"]["gift"], "rewards");
    const Json& claimed = r.states[4];
    // Measured against the state with the fifth trophy placed, so coins earned earlier in the run
    // do not matter.
    EXPECT_EQ(claimed["coins"], full["coins"].get<int>() + 100) << "the fridge gift's coins";
    EXPECT_EQ(claimed["trophyRoom"]["gift"], "none");
    EXPECT_TRUE(claimed["trophyRoom"]["swipes"].get<bool>());

    const Json& closed = r.states[5];
    // Closing has to clear both flags: a room still marked as shown would come back with the
    // machine.
    EXPECT_FALSE(closed["capsule"]["open"].get<bool>());
    EXPECT_FALSE(closed["trophyRoom"]["shown"].get<bool>()) << "the machine opens on itself next time";
    fs::remove_all(dir);
}

} // namespace

#endif
