// The move-count mode played through the screen: out of moves, declining fails the level,
// the retry plays it again, and a video's extra moves let it be won.
#ifdef TIDYUP_EXE

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/app_run.h"

#if TIDYUP_HAS_WINDOW
#include <stb/stb_image.h>

#include "e2e/window_xvfb.h"
#endif

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The scripts folder is found from the assets folder's parent, so /x/assets gives
// /x/tests/e2e/scripts. The macro must not end in a slash, or parent_path() would only strip the
// slash and stay inside the assets folder.
const fs::path kScripts = fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "scripts";

using tidyup_test::FreshDir;

// Both tests append their own flags directly to this string, so it has to end in a space.
std::string Options(const fs::path& dir) {
    return "--data " + (dir / "data").string() + " --remote " +
           (kScripts / "move_count_remote.json").string() + " --ads rewarded=finished ";
}

TEST(MoveCountE2E, DecliningFailsTheRetryReplaysAndAVideoBuysTheMovesToWin) {
    const fs::path dir = FreshDir("move_count");
    const tidyup_test::AppRun r = tidyup_test::RunTidyup(dir, "--headless " + Options(dir) + "--drive " +
                                                                  (kScripts / "move_count.drive").string());
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 5u) << r.err;
    EXPECT_EQ(r.states[0]["movesLeft"], 0);
    EXPECT_EQ(r.states[0]["popups"], json::array({"SoClose"}));
    EXPECT_EQ(r.states[1]["popups"], json::array({"LevelFailed"}));
    EXPECT_EQ(r.states[2]["level"]["number"], 3);
    EXPECT_EQ(r.states[2]["movesLeft"], 2);
    EXPECT_EQ(r.states[3]["movesLeft"], 20);
    EXPECT_EQ(r.states[4]["level"]["number"], 4) << "level 3 was won";

    const std::string analytics = tidyup_test::ReadAll(dir / "data" / "analytics.jsonl");
    // These are plain substrings of the log, so they also pin the order of the keys and the lack
    // of spaces in the written JSON.
    for (const char* line :
         {R"("name":"level_failed","level":3,"params":{"reason":"move_count")",
          R"("name":"additional_move_count_offer_tapped")", R"("name":"move_count_shuffle_completed")"})
        EXPECT_NE(analytics.find(line), std::string::npos) << line;
    fs::remove_all(dir);
}

#if TIDYUP_HAS_WINDOW
TEST(MoveCountE2E, TheOfferShowsOverTheLevelWithTheCounterAtZeroAndTheVideoIcon) {
    tidyup_test::Xvfb xvfb;
    TIDYUP_START_XVFB(xvfb);
    const fs::path dir = FreshDir("move_count_window");
    std::string script = tidyup_test::ReadAll(kScripts / "move_count.drive");
    // The cut drops the state line before the NoThanks tap too, and one state is added back, so
    // the run ends with the offer still open. If the marker is no longer in the script, find gives
    // npos, the whole script is kept and the check for a single state fails.
    script = script.substr(0, script.find("state\nbutton NoThanks")) + "state\n";
    const fs::path shot = fs::path(TIDYUP_BINARY_DIR) / "e2e_move_count_offer.png";
    // A picture left by an earlier run must not stand in for one this run failed to write.
    fs::remove(shot);
    const tidyup_test::AppRun r = tidyup_test::RunTidyup(
        dir, Options(dir) + "--size 540x960 --screenshot " + shot.string() + " --drive -", script);
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 1u) << r.out;
    EXPECT_EQ(r.states[0]["popups"], json::array({"SoClose"}));
    int w = 0, h = 0, n = 0;
    // The last argument forces three channels, which is why pixels are stepped by 3 below whatever
    // n says.
    unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << shot;
    // The green "keep playing" button and its blue video mark, in the middle band of the picture.
    auto count = [&](int r0, int g0, int b0) {
        // Every third pixel is tested both ways. At 540x960 that is 107 rows of 180, or 19260
        // samples, so 200 hits stand for about 1800 pixels.
        int hits = 0;
        for (int y = h / 3; y < h * 2 / 3; y += 3)
            for (int x = 0; x < w; x += 3) {
                const unsigned char* p = px + (size_t(y) * w + x) * 3;
                // The three channel differences are summed, so shifts of 10, 10 and 9 still match
                // and 10, 10 and 10 do not.
                if (std::abs(p[0] - r0) + std::abs(p[1] - g0) + std::abs(p[2] - b0) < 30) ++hits;
            }
        return hits;
    };
    EXPECT_GT(count(0x4C, 0xAF, 0x50), 200);
    EXPECT_GT(count(0x1F, 0x6F, 0xEB), 50);
    stbi_image_free(px);
    fs::remove_all(dir);
    xvfb.Stop();
}
#endif

} // namespace

#endif
