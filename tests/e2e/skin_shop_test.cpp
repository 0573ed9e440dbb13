// The skin shop through the real executable: coins from the first three levels, the shop
// opened from the main menu's HUD button, its rows and pages, a random unlock for coins,
// equipping by tap, and what a restart finds.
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
using tidyup_test::AppRun;
using tidyup_test::ExpectCleanRun;

fs::path Scripts() {
    return fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "scripts";
}

TEST(SkinShopE2E, TheShopOpensUnlocksForCoinsEquipsAndKeepsItAfterARestart) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("TIDYUP_REMOTE");
    const fs::path dir = fs::temp_directory_path() / ("tidyup_skins_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string args = "--headless --seed 3 --data " + (dir / "data").string() + " --remote " +
                             (Scripts() / "skin_shop.remote.json").string() + " --drive -";
    const std::string script = tidyup_test::ReadAll(tidyup_test::JourneyScript()) +
                               tidyup_test::ReadAll(Scripts() / "skin_shop.drive");
    AppRun r = tidyup_test::RunTidyup(dir, args, script);
    ExpectCleanRun(r);
    // The journey's own state lines come first; the shop's are the last eight.
    ASSERT_GE(r.states.size(), 8u) << r.out;
    const Json* s = &r.states[r.states.size() - 8];
    auto next = [&] { return *s++; };
    const Json menu = next(), opened = next(), boxes = next(), tab = next(), paged = next(),
               unlocked = next(), back = next(), closed = next();

    EXPECT_FALSE(menu["shop"]["open"].get<bool>());
    const double coins = menu["coins"];
    const int owned = menu["owned"];
    EXPECT_GT(coins, 200);
    EXPECT_EQ(menu["skins"]["Fridge"]["box"], "BoxStandard");

    EXPECT_TRUE(opened["shop"]["open"].get<bool>());
    EXPECT_EQ(opened["shop"]["category"], "Fridges");
    EXPECT_EQ(opened["window"], "SkinShopWindow");
    EXPECT_EQ(opened["shop"]["preview"], "Fridge") << "the level's fridge is previewed";
    EXPECT_EQ(boxes["shop"]["category"], "Boxes");
    EXPECT_EQ(boxes["shop"]["preview"], "Box");
    EXPECT_EQ(boxes["shop"]["tab"], "Box1");
    EXPECT_EQ(tab["shop"]["tab"], "Box2");
    EXPECT_EQ(paged["shop"]["tab"], "Fridge1");
    EXPECT_EQ(paged["shop"]["page"], 1) << "the swipe to the left turns to the second page";

    EXPECT_DOUBLE_EQ(unlocked["coins"].get<double>(), coins - 200);
    EXPECT_EQ(unlocked["owned"], owned + 1);
    const std::string won = unlocked["skins"]["Fridge"]["box"];
    EXPECT_NE(won, "BoxStandard") << "the unlocked box is equipped";
    EXPECT_EQ(back["skins"]["Fridge"]["box"], "BoxStandard") << "a tap on an owned box equips it";
    EXPECT_FALSE(closed["shop"]["open"].get<bool>());
    EXPECT_TRUE(closed["shop"]["preview"].is_null());
    EXPECT_EQ(closed["skins"]["Fridge"]["box"], "Boxopen");

    // A restart on the same folder finds the skins and the owned items.
    AppRun again = tidyup_test::RunTidyup(
        dir, "--headless --seed 3 --data " + (dir / "data").string() + " --drive -", "state\n");
    ExpectCleanRun(again);
    ASSERT_EQ(again.states.size(), 1u) << again.out;
    EXPECT_EQ(again.states[0]["skins"]["Fridge"]["box"], "Boxopen");
    // Nothing owned is lost. (Opening the shop re-equips the remote-chosen make-up box, which
    // clears its remote mark, so a later start also owns the category's own default box.)
    EXPECT_GE(again.states[0]["owned"].get<int>(), owned + 1);
    fs::remove_all(dir);
}

} // namespace

#endif
