// The capsule machine and the bonus offer played through the screen: a perfect first level
// earns a token, the machine opens on the next start screen, spins, pays what it drew and
// closes, and the bonus offer's play button loads the money level.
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

fs::path Scripts() { return fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "scripts"; }

TEST(CapsuleDriveTest, ATokenSpinsTheMachineAndTheBonusOfferLoadsTheMoneyLevel) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("TIDYUP_REMOTE");
    const fs::path dir = fs::temp_directory_path() / ("tidyup_capsule_e2e_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    tidyup_test::AppRun r = tidyup_test::RunTidyup(
        dir, "--data " + (dir / "data").string() + " --headless --seed 3 --ads rewarded=finished --remote " +
                 (Scripts() / "capsule.remote.json").string() + " --drive " +
                 (Scripts() / "capsule_machine.drive").string());
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 4u) << r.out;

    const Json& won = r.states[0];
    EXPECT_EQ(won["state"], "Won");
    EXPECT_EQ(won["capsule"]["tokens"], 1) << "a perfect win pays a token";

    const Json& drawn = r.states[1];
    EXPECT_TRUE(drawn["capsule"]["open"].get<bool>());
    EXPECT_EQ(drawn["capsule"]["tokens"], 0) << "the first spin costs one token";
    EXPECT_EQ(drawn["capsule"]["cost"], 3);
    ASSERT_TRUE(drawn["capsule"]["reward"].is_string()) << drawn.dump();
    EXPECT_TRUE(drawn["bonusOffer"]["shown"].get<bool>());

    const Json& claimed = r.states[2];
    EXPECT_FALSE(claimed["capsule"]["open"].get<bool>());
    EXPECT_TRUE(claimed["capsule"]["reward"].is_null());
    const std::string reward = drawn["capsule"]["reward"];
    if (reward.rfind("Money_", 0) == 0) EXPECT_EQ(claimed["coins"], drawn["coins"].get<int>() + 25);

    const Json& bonus = r.states[3];
    EXPECT_EQ(bonus["level"]["setup"], "MoneyBonus");
    EXPECT_FALSE(bonus["bonusOffer"]["shown"].get<bool>());
    fs::remove_all(dir);
}

} // namespace

#endif
