// Levels of the basket kinds won headless through the screen: the key basket opening its
// shelf, the rewarded basket unlocked by a video, the boxed basket cut open, and the frozen
// basket emptied in time or refrozen by a video after it thawed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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

// Returns a reference into `state`, which must outlive it. `i` has to be within the list, as a
// const lookup past its end is undefined.
const Json& Basket(const Json& state, size_t i) {
    return state["baskets"][i];
}

class BasketKindsE2E : public tidyup_test::DriveScriptTest {
protected:
    BasketKindsE2E() : DriveScriptTest("basket_kinds") {}
};

TEST_F(BasketKindsE2E, EachKindsLevelIsWonThroughTheScreen) {
    // `states` is the number of lines the script prints. `check` may index up to that number
    // without testing the size, because PlayToAWin returns an empty list when the count differs.
    struct Case {
        const char* script;
        const char* options;
        size_t states;
        std::function<void(const std::vector<Json>&)> check;
    };
    const Case cases[] = {
        {"key_basket.drive", "", 4,
         [](const std::vector<Json>& s) {
             // Slot 4 is followed from line to line: a key basket first, normal once emptied. The
             // box's lock is read as gone one line later.
             EXPECT_EQ(Basket(s[0], 4)["kind"], "key");
             EXPECT_EQ(s[0]["boxes"][1]["lock"], "FindKey");
             EXPECT_EQ(Basket(s[1], 4)["kind"], "normal") << "emptied, it has handed its key on";
             EXPECT_EQ(s[2]["boxes"][1]["lock"], "None");
         }},
        {"level17_rewarded.drive", "--ads rewarded=finished", 3,
         [](const std::vector<Json>& s) {
             // The number in a script's name is not the level's id: level17 loads id 12, level21
             // id 14 and level13 id 10.
             EXPECT_EQ(s[0]["level"]["id"], 12);
             EXPECT_EQ(Basket(s[0], 4)["kind"], "rewarded");
             EXPECT_EQ(Basket(s[1], 4)["kind"], "normal");
             EXPECT_TRUE(Basket(s[1], 4)["picked"].get<bool>()) << "the strip picks it once the lock opens";
         }},
        {"level21_boxed.drive", "", 4,
         [](const std::vector<Json>& s) {
             EXPECT_EQ(s[0]["level"]["id"], 14);
             EXPECT_EQ(Basket(s[0], 3)["kind"], "boxed");
             // The parentheses around the JSON value stop the macro from splitting it at its
             // commas. The whole object is compared, so a further blocked input would fail too.
             EXPECT_EQ(s[1]["inputBlocked"], (Json{{"placement", true}, {"baskets", true}}));
             EXPECT_EQ(Basket(s[1], 3)["kind"], "boxed") << "still taped through the close-up";
             EXPECT_EQ(Basket(s[2], 3)["kind"], "normal");
             EXPECT_TRUE(Basket(s[2], 3)["picked"].get<bool>());
             EXPECT_EQ(s[2]["inputBlocked"], (Json{{"placement", false}, {"baskets", false}}));
         }},
        {"level13_frozen.drive", "", 2,
         [](const std::vector<Json>& s) {
             EXPECT_EQ(s[0]["level"]["id"], 10);
             EXPECT_EQ(Basket(s[0], 0)["kind"], "frozen");
             EXPECT_GT(Basket(s[0], 0)["timer"].get<double>(), 50);
             // With two lines in all, `s[1]` is the won state: the basket was emptied before its
             // timer ran out.
             EXPECT_FALSE(Basket(s[1], 0)["expired"].get<bool>());
         }},
        {"level13_frozen_refreeze.drive", "--ads rewarded=finished", 3,
         [](const std::vector<Json>& s) {
             EXPECT_TRUE(Basket(s[0], 0)["expired"].get<bool>());
             EXPECT_EQ(Basket(s[0], 0)["timer"], 0);
             EXPECT_FALSE(Basket(s[1], 0)["expired"].get<bool>()) << "the video refroze it";
             EXPECT_EQ(Basket(s[1], 0)["kind"], "frozen");
         }},
    };
    // Numbers the data folders data0 to data4, so progress saved by one level cannot change the
    // next.
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::vector<Json> s =
            tidyup_test::PlayToAWin(dir_, c.script, c.options, "data" + std::to_string(run++), c.states);
        // PlayToAWin has already recorded the failure; going on lets the remaining levels still be
        // played.
        if (s.empty()) continue;
        c.check(s);
    }
}

#if TIDYUP_HAS_WINDOW
// The close-up half way through the cut: the darkened room, the cardboard box in the middle
// with half of its tape cut, and the swipe hint.
TEST_F(BasketKindsE2E, TheBoxedCloseUpHalfCutIsPictured) {
    tidyup_test::Xvfb xvfb;
    TIDYUP_START_XVFB(xvfb);
    const fs::path shot = fs::path(TIDYUP_BINARY_DIR) / "e2e_boxed_half_cut.png";
    fs::remove(shot);
    const tidyup_test::AppRun r = tidyup_test::RunTidyup(
        dir_, "--data " + (dir_ / "data").string() + " --size 540x960 --screenshot " + shot.string() +
                  " --drive " + (tidyup_test::DriveScripts() / "boxed_half_cut.drive").string());
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 1u) << r.out;
    EXPECT_EQ(r.states[0]["inputBlocked"], (Json{{"placement", true}, {"baskets", true}}));
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << shot;
    // Cardboard brown somewhere in the picture, and a backdrop that darkens the room.
    int cardboard = 0, dark = 0;
    // Samples every third pixel both ways: a 540x960 picture gives 180 x 320 = 57600 samples, so
    // more than 14400 of them must be dark.
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 3) {
            const unsigned char* p = px + (size_t(y) * w + x) * 3;
            // Brown needs red well above green and green above blue: (180, 130, 90) counts, while
            // a grey such as (150, 150, 150) does not.
            if (p[0] > 120 && p[0] > p[1] + 20 && p[1] > p[2] + 15) ++cardboard;
            // The three channels are summed: (40, 40, 40) gives 120 and is dark, (60, 60, 60)
            // gives 180 and is not.
            if (p[0] + p[1] + p[2] < 150) ++dark;
        }
    EXPECT_GT(cardboard, 200);
    EXPECT_GT(dark, (w / 3) * (h / 3) / 4);
    stbi_image_free(px);
    xvfb.Stop();
}
#endif

} // namespace
