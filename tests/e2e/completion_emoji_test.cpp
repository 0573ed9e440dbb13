// The praise over a filled row: one drag across the first level's middle shelf fills
// its floor, and the game shows the floating emoji over the shelf, headless (the state
// line counts it) and in the window (the picture shows it, drawn plainly for now).
#ifdef TIDYUP_EXE

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/app_run.h"

#if TIDYUP_HAS_WINDOW
#include <stb/stb_image.h>

#include "e2e/window_xvfb.h"
#endif

namespace {

namespace fs = std::filesystem;

// Two pizzas laid along the back of the open middle shelf in one drag: its floor is full.
const std::string kFillTheShelfsRow = tidyup_test::ReadAll(
    fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "scripts" / "level1_row_emoji.drive");

class CompletionEmojiTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("TIDYUP_REMOTE");
        dir_ = fs::temp_directory_path() / ("tidyup_emoji_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    tidyup_test::AppRun Run(const std::string& args, const std::string& script) {
        fs::remove_all(dir_ / "data");
        return tidyup_test::RunTidyup(dir_, "--seed 3 --data " + (dir_ / "data").string() + " " + args,
                                      script);
    }
    fs::path dir_;
};

TEST_F(CompletionEmojiTest, AFilledRowShowsThePraiseUntilItFloatsAway) {
    tidyup_test::AppRun r = Run("--headless --drive -", kFillTheShelfsRow + "wait 4\nstate\n");
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 2u) << r.out;
    EXPECT_EQ(r.states[0]["emoji"], 1) << "one praise for the gesture, however many lines it filled";
    EXPECT_EQ(r.states[1]["emoji"], 0) << "gone once it has floated away";
}

#if TIDYUP_HAS_WINDOW
// Pixels of the praise emoji's yellow face (the seed picks the smiling one) in the middle of
// the picture, over the open shelf, where the level's yellows are paler.
int EmojiPixelsInTheMiddle(const fs::path& picture) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(picture.string().c_str(), &w, &h, &n, 3);
    if (!px) return -1;
    int face = 0;
    for (int y = h / 3; y < h * 3 / 4; ++y)
        for (int x = w / 4; x < w * 3 / 4; ++x) {
            const unsigned char* p = px + (size_t(y) * w + x) * 3;
            if (std::abs(p[0] - 253) + std::abs(p[1] - 220) + std::abs(p[2] - 48) < 60) ++face;
        }
    stbi_image_free(px);
    return face;
}

TEST_F(CompletionEmojiTest, InTheWindowThePictureShowsThePraiseOverTheShelf) {
    tidyup_test::Xvfb xvfb;
    TIDYUP_START_XVFB(xvfb);
    const fs::path shot = fs::path(TIDYUP_BINARY_DIR) / "e2e_completion_emoji.png";
    fs::remove(shot);
    tidyup_test::AppRun r = Run("--frames 1 --screenshot " + shot.string() + " --drive -", kFillTheShelfsRow);
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 1u) << r.out;
    EXPECT_EQ(r.states[0]["emoji"], 1);
    // A colour emoji of some 100 pixels a side while it pops up.
    EXPECT_GT(EmojiPixelsInTheMiddle(shot), 2000) << shot;
    xvfb.Stop();
}
#endif

} // namespace

#endif
