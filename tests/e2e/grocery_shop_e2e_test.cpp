// The grocery shop through the real executable: after level 2 the window offers three
// products, one is bought for coins and one claimed by video, both fill level 3's baskets
// and are used up by its win, and a restart still knows them as bought.
#ifdef TIDYUP_EXE

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

fs::path Scripts() {
    return fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "scripts";
}

// An empty folder for one run's data, with the sound muted and no remote file from outside.
using tidyup_test::FreshDir;

// Names are kept in basket order, and one that appears in two baskets is listed twice.
std::vector<std::string> Objects(const Json& s) {
    std::vector<std::string> out;
    for (const Json& b : s["baskets"])
        out.push_back(b["object"]);
    return out;
}

// Runs the executable twice on one data folder. The first run buys, claims and wins the next
// level; the second shows that the purchases were saved, by winning another level and looking at
// what the shop offers then.
TEST(GroceryShopE2E, BuysAndClaimsProductsThatFillTheNextLevelAndStayBought) {
    const fs::path dir = FreshDir("grocery");
    // Both runs use the same options, so the second differs only in its script and in the data
    // that the first left. The rewarded video is set to finish, which is what lets the claim go
    // through.
    const std::string common = "--headless --seed 3 --ads rewarded=finished --data " +
                               (dir / "data").string() + " --remote " +
                               (Scripts() / "grocery.remote.json").string() + " --drive -";
    AppRun r = tidyup_test::RunTidyup(dir, common, tidyup_test::ReadAll(Scripts() / "grocery_shop.drive"));
    ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 5u) << r.out;
    // The names follow the order of the script's state lines: shop open, after the purchase, after
    // the video, the next level, and its win. They refer into r.states, so `r` must stay unchanged
    // while they are in use.
    const Json &shown = r.states[0], &bought = r.states[1], &claimed = r.states[2], &next = r.states[3],
               &won = r.states[4];

    ASSERT_TRUE(shown["grocery"]["open"].get<bool>());
    ASSERT_EQ(shown["grocery"]["slots"].size(), 3u);
    const Json& slots = shown["grocery"]["slots"];
    EXPECT_EQ(slots[0]["priceType"], "Rewarded");
    EXPECT_EQ(slots[1]["priceType"], "Expensive");
    EXPECT_EQ(slots[2]["priceType"], "Cheap");
    EXPECT_NE(slots[0]["id"], slots[1]["id"]);
    EXPECT_NE(slots[1]["id"], slots[2]["id"]);
    // Kept for the second run, in which neither id may be offered again.
    const std::string cheap = slots[2]["id"], rewarded = slots[0]["id"];

    // The cheap product costs 200 coins; the check uses the difference, so it does not depend on
    // the balance at the start.
    EXPECT_EQ(bought["coins"].get<double>(), shown["coins"].get<double>() - 200);
    EXPECT_TRUE(bought["grocery"]["slots"][2]["bought"].get<bool>());
    EXPECT_EQ(claimed["coins"], bought["coins"]) << "a video claim costs nothing";
    EXPECT_TRUE(claimed["grocery"]["slots"][0]["bought"].get<bool>());
    // Listed in the order they were obtained: the cheap one was bought before the video was
    // claimed.
    EXPECT_EQ(claimed["forced"], Json::array({cheap, rewarded}));

    EXPECT_FALSE(next["grocery"]["open"].get<bool>());
    EXPECT_EQ(next["level"]["id"], 3);
    const auto objects = Objects(next);
    EXPECT_NE(std::find(objects.begin(), objects.end(), "MilkCarton"), objects.end());
    EXPECT_NE(std::find(objects.begin(), objects.end(), "Cake"), objects.end());
    EXPECT_EQ(won["state"], "Won");
    EXPECT_TRUE(won["forced"].empty()) << "the win uses the bought products up";

    // After a restart the bought products are never offered again.
    AppRun again = tidyup_test::RunTidyup(dir, common,
                                          "state\ndebug Gameplay \"Win Level\"\nwait 8\nbutton ClaimButton\n"
                                          "wait 4\nstate\n");
    ExpectCleanRun(again);
    ASSERT_EQ(again.states.size(), 2u) << again.out;
    // The win used the products up before the restart, and that must have been saved as well.
    EXPECT_TRUE(again.states[0]["forced"].empty());
    const Json& later = again.states[1]["grocery"];
    // Asserted before the loop, since the comparison of ids is about what an open shop offers.
    ASSERT_TRUE(later["open"].get<bool>()) << again.out;
    for (const Json& s : later["slots"]) {
        EXPECT_NE(s["id"], cheap);
        EXPECT_NE(s["id"], rewarded);
    }
    fs::remove_all(dir);
}

// Declines the offer in one run and starts a second one on the same data. The flag must be off
// right after the refusal and still off after the restart.
TEST(LevelOfferE2E, DecliningTheMakeUpOfferSwitchesItOffForGood) {
    const fs::path dir = FreshDir("offer");
    const std::string common = "--headless --seed 3 --ads rewarded=finished --data " +
                               (dir / "data").string() + " --remote " +
                               (Scripts() / "level_offer.remote.json").string() + " --drive -";
    AppRun r = tidyup_test::RunTidyup(dir, common, tidyup_test::ReadAll(Scripts() / "level_offer.drive"));
    ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 2u) << r.out;
    EXPECT_EQ(r.states[0]["level"]["id"], 101);
    // The first state is printed while the offer's window is still open, the second after it was
    // declined.
    EXPECT_EQ(r.states[0]["window"], "RewardedLevelOffer");
    EXPECT_TRUE(r.states[0]["offers"]["isMakeup1Active"].get<bool>());
    EXPECT_FALSE(r.states[1]["offers"]["isMakeup1Active"].get<bool>());
    EXPECT_NE(r.states[1]["window"], "RewardedLevelOffer") << "the road went on";

    AppRun again = tidyup_test::RunTidyup(dir, common, "state\n");
    ExpectCleanRun(again);
    ASSERT_EQ(again.states.size(), 1u) << again.out;
    EXPECT_FALSE(again.states[0]["offers"]["isMakeup1Active"].get<bool>());
    // Another offer stays active, so the refusal switched off the one that was declined and not
    // the whole set.
    EXPECT_TRUE(again.states[0]["offers"]["IsClosetActive"].get<bool>());
    fs::remove_all(dir);
}

#if TIDYUP_HAS_WINDOW
// Kept as build/e2e_grocery_window.png: the window after level 2 with 300 coins, its
// expensive slot turned rewarded.
TEST(GroceryShopE2E, InAWindowTheShopShowsThreeProductsOneTurnedRewarded) {
    tidyup_test::Xvfb xvfb;
    TIDYUP_START_XVFB(xvfb);
    const fs::path dir = FreshDir("grocery_window");
    const fs::path shot = fs::path(TIDYUP_BINARY_DIR) / "e2e_grocery_window.png";
    // A picture left from an earlier run would otherwise pass for this one's.
    fs::remove(shot);
    std::string script = tidyup_test::ReadAll(Scripts() / "grocery_shop.drive");
    // Ends the script before the first purchase, so the shop is still open and untouched in the
    // picture. The added state line is the single one expected below.
    script = script.substr(0, script.find("state\nbutton BuyButton_Cheap")) + "wait 1\nstate\n";
    const AppRun r = tidyup_test::RunTidyup(dir,
                                            "--size 540x960 --seed 3 --ads rewarded=finished --data " +
                                                (dir / "data").string() + " --remote " +
                                                (Scripts() / "grocery_window.remote.json").string() +
                                                " --screenshot " + shot.string() + " --drive -",
                                            script);
    ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 1u) << r.out;
    const Json& slots = r.states[0]["grocery"]["slots"];
    ASSERT_EQ(slots.size(), 3u);
    // A price of 400 with a balance of 300 is what turns the slot from "Expensive" into
    // "Rewarded".
    EXPECT_EQ(slots[1]["priceType"], "Rewarded") << "400 coins are out of reach with 300";
    EXPECT_EQ(slots[2]["priceType"], "Cheap");
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << shot;
    // Counts samples close to a colour in the middle half of the picture's height, taking every
    // third pixel both ways, so one hit stands for about nine pixels.
    auto count = [&](int r0, int g0, int b0) {
        int hits = 0;
        for (int y = h / 4; y < h * 3 / 4; y += 3)
            for (int x = 0; x < w; x += 3) {
                const unsigned char* p = px + (size_t(y) * w + x) * 3;
                // The three channel differences are added up. For the background 255, 217, 140, a
                // pixel of 250, 210, 135 differs by 5 + 7 + 5 = 17 and counts; one of 240, 200,
                // 130 differs by 42 and does not.
                if (std::abs(p[0] - r0) + std::abs(p[1] - g0) + std::abs(p[2] - b0) < 30) ++hits;
            }
        return hits;
    };
    EXPECT_GT(count(0xFF, 0xD9, 0x8C), 200) << "the turned slot's background";
    EXPECT_GT(count(0x4C, 0xAF, 0x50), 50) << "the cheap slot's coin button";
    EXPECT_GT(count(0xF3, 0x9A, 0x1A), 50) << "the video buttons";
    // Freed after the last count, because the lambda reads the pixels through this pointer.
    stbi_image_free(px);
    fs::remove_all(dir);
    xvfb.Stop();
}
#endif

} // namespace

#endif
