// The tidyup executable in its window from the start to a playable level: the boot bar, then
// the main menu over the ready level, then the level alone once the player's first touch came.
#if TIDYUP_HAS_WINDOW && defined(TIDYUP_EXE)

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/window_xvfb.h"

namespace {

struct Shot {
    int w = 0, h = 0;
    std::string pixels;
    // Distance of the pixel (x right, y down from the top) from a colour 0xRRGGBB.
    int Distance(int x, int y, unsigned rgb) const {
        const unsigned char* p =
            reinterpret_cast<const unsigned char*>(pixels.data()) + (size_t(y) * w + x) * 3;
        return std::abs(p[0] - int(rgb >> 16 & 255)) + std::abs(p[1] - int(rgb >> 8 & 255)) +
               std::abs(p[2] - int(rgb & 255));
    }
};

class MenuWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TIDYUP_START_XVFB(xvfb_);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir_ = std::filesystem::temp_directory_path() / ("tidyup_menu_window_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        xvfb_.Stop();
    }
    // Runs the game with a fresh data folder and returns its last frame.
    Shot Run(const std::string& name, const std::string& args) {
        const auto png = dir_ / (name + ".png");
        const std::string cmd = std::string(TIDYUP_EXE) + " --data " + (dir_ / (name + "_data")).string() +
                                " " + args + " --screenshot " + png.string() + " >/dev/null 2>&1";
        int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
        Shot s;
        int n = 0;
        unsigned char* px = stbi_load(png.c_str(), &s.w, &s.h, &n, 3);
        EXPECT_NE(px, nullptr) << name;
        if (px) s.pixels.assign(reinterpret_cast<char*>(px), size_t(s.w) * s.h * 3);
        stbi_image_free(px);
        return s;
    }

    tidyup_test::Xvfb xvfb_;
    std::filesystem::path dir_;
};

constexpr unsigned kBootBackground = 0x2B3A4A, kMenuBand = 0xF2E6D0, kPlayGreen = 0x4CAF50, kTitle = 0x5A3E2B;

TEST_F(MenuWindowTest, BootBarThenTheMenuThenTheLevelAfterTheFirstTouch) {
    Shot boot = Run("boot", "--frames 2");
    ASSERT_EQ(boot.w, 540);
    EXPECT_LT(boot.Distance(270, 100, kBootBackground), 12) << "the boot bar covers the start";
    EXPECT_LT(boot.Distance(270, 850, kBootBackground), 12);

    // Long after the first level was ready, the menu still waits for the player.
    Shot menu = Run("menu", "--frames 150");
    ASSERT_EQ(menu.w, 540);
    EXPECT_LT(menu.Distance(270, 300, kMenuBand), 12) << "the menu's top band";
    EXPECT_LT(menu.Distance(154, 210, kTitle), 12) << "the title's first letter";
    EXPECT_LT(menu.Distance(200, 735, kPlayGreen), 12) << "its play button";
    EXPECT_GT(menu.Distance(40, 650, kMenuBand), 60) << "the level's floor shows between the bands";

    // A touch in the middle starts the level; the menu has gone.
    const auto script = dir_ / "touch.txt";
    std::ofstream(script) << "frames 30\ntap 270 480\nframes 40\n";
    Shot play = Run("play", "--drive " + script.string());
    ASSERT_EQ(play.w, 540);
    // The kitchen's wall is nearly the band's colour, so the title tells the menu has gone.
    EXPECT_GT(play.Distance(154, 210, kTitle), 60) << "no menu title left";
    EXPECT_GT(play.Distance(200, 735, kPlayGreen), 60) << "no play button left";
}

} // namespace

#endif
