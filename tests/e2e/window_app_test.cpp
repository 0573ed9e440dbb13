// The tidyup executable with its window: screenshots from the command line and option handling.
#if TIDYUP_HAS_WINDOW && defined(TIDYUP_EXE)

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/window_xvfb.h"

namespace {

// Runs the built executable as a child process and judges it from outside, by its exit code and
// the picture file it leaves. The fixture gives each test an X server and a temporary folder named
// after the process id, and the tests pass paths in that folder to RunApp. Output is discarded, so
// a failure shows only as a wrong code or picture.
int RunApp(const std::string& args) {
    std::string cmd = std::string(TIDYUP_EXE) + " " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    // A shell that did not exit normally gives -1, which matches none of the expected codes 0, 1
    // and 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class WindowAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        TIDYUP_START_XVFB(xvfb_);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir_ = std::filesystem::temp_directory_path() / ("tidyup_app_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        xvfb_.Stop();
    }
    tidyup_test::Xvfb xvfb_;
    std::filesystem::path dir_;
};

TEST_F(WindowAppTest, ScreenshotOptionWritesThePictureAndExits) {
    struct Case {
        const char* file;
        const char* size;
        int width, height;
    };
    // An empty size checks the default of 540x960; the second case checks both a given size and
    // the jpg format.
    const Case cases[] = {{"shot.png", "", 540, 960}, {"shot.jpg", "--size 360x640", 360, 640}};
    for (const Case& c : cases) {
        std::string path = (dir_ / c.file).string();
        ASSERT_EQ(RunApp(std::string("--demo --frames 3 ") + c.size + " --screenshot " + path), 0) << c.file;
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr) << c.file;
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        // Not a blank frame: the top (sky) and the middle (boxes on the floor) differ.
        const unsigned char* top = px + (size_t(5) * w + w / 2) * 3;
        // Three bytes per pixel, rows top-down: at 540x960 this is pixel 480 * 540 + 270.
        const unsigned char* mid = px + (size_t(h / 2) * w + w / 2) * 3;
        EXPECT_GT(std::abs(top[0] - mid[0]) + std::abs(top[1] - mid[1]) + std::abs(top[2] - mid[2]), 60)
            << c.file;
        stbi_image_free(px);
    }
}

TEST_F(WindowAppTest, OptionsAreCheckedBeforeAnythingRuns) {
    const std::string shot = (dir_ / "never.png").string();
    struct Case {
        std::string args;
        int exitCode;
    };
    const Case cases[] = {
        {"--headless --frames 5", 0},
        {"--frames 2", 0},
        {"--bogus", 2},
        {"--frames many", 2},
        {"--size 540", 2},
        {"--size 0x960", 2},
        {"--headless --screenshot " + shot, 2},
        {"--screenshot " + (dir_ / "a-file" / "x.png").string() + " --frames 1", 1}, // not a folder
    };
    // The plain file must exist before the cases run, so that the last one has a file where its
    // folder should be.
    std::FILE* f = std::fopen((dir_ / "a-file").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    for (const Case& c : cases)
        EXPECT_EQ(RunApp(c.args), c.exitCode) << c.args;
    EXPECT_FALSE(std::filesystem::exists(shot));
}

} // namespace

#endif
