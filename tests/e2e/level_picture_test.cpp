// The first level as the executable draws it, against pictures kept in tests/e2e/pictures:
// the renderer may change how it draws, not what the player sees. A few pixels may move
// by a shade (different triangles for small objects, another drawing order); a changed
// look beyond that fails. TIDYUP_UPDATE_PICTURES=1 writes the current pictures instead,
// after a change of the game's looks. The settings pop-up after a restart is checked by
// its colours instead.
#if TIDYUP_HAS_WINDOW && defined(TIDYUP_EXE)

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/app_run.h"
#include "e2e/window_fixture.h"
#include "e2e/window_xvfb.h"

namespace {

namespace fs = std::filesystem;
using tidyup_test::ColorDistance;
using tidyup_test::Hex;
using tidyup_test::Rgb;

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // rows top-down
    tidyup_test::Rgb At(int x, int y) const {
        const unsigned char* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return {p[0], p[1], p[2]};
    }
};

bool Load(const fs::path& p, Image& out) {
    int n = 0;
    unsigned char* px = stbi_load(p.string().c_str(), &out.width, &out.height, &n, 3);
    if (!px) return false;
    out.rgb.assign(px, px + size_t(out.width) * size_t(out.height) * 3);
    stbi_image_free(px);
    return true;
}

class LevelPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        TIDYUP_START_XVFB(xvfb_);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir_ = fs::temp_directory_path() / ("tidyup_picture_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        xvfb_.Stop();
    }
    tidyup_test::Xvfb xvfb_;
    fs::path dir_;
};

TEST_F(LevelPictureTest, TheFirstLevelLooksAsItsPictures) {
    const fs::path kept = fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "pictures";
    struct Case {
        const char* picture;
        const char* script;
    };
    const Case cases[] = {
        {"level1_door_open.png", "button Door\nwait 1\n"},
        // A box open with bananas in it, a basket picked, the in-level buttons up.
        {"level1_box_open.png", "button Door\nwait 1\npick 0\nopen 1\ndrag 1 0 1 3\ntouch 0 0\nwait 1\n"},
    };
    const bool update = std::getenv("TIDYUP_UPDATE_PICTURES") != nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const fs::path script = dir_ / "play.drive", shot = dir_ / c.picture;
        std::ofstream(script) << c.script;
        fs::remove_all(dir_ / "data");
        const tidyup_test::AppRun run =
            tidyup_test::RunTidyup(dir_, "--seed 7 --data " + (dir_ / "data").string() + " --drive " +
                                             script.string() + " --screenshot " + shot.string());
        tidyup_test::ExpectCleanRun(run);
        if (update) {
            fs::copy_file(shot, kept / c.picture, fs::copy_options::overwrite_existing);
            continue;
        }
        Image want, got;
        ASSERT_TRUE(Load(kept / c.picture, want));
        ASSERT_TRUE(Load(shot, got));
        ASSERT_EQ(got.width, want.width);
        ASSERT_EQ(got.height, want.height);
        size_t off = 0;
        double total = 0;
        for (size_t i = 0; i < want.rgb.size(); i += 3) {
            int worst = 0;
            for (size_t k = 0; k < 3; ++k) {
                const int d = std::abs(int(got.rgb[i + k]) - int(want.rgb[i + k]));
                worst = std::max(worst, d);
                total += d;
            }
            off += worst > 24;
        }
        const double pixels = double(want.rgb.size() / 3);
        const double offShare = double(off) / pixels, mean = total / double(want.rgb.size());
        EXPECT_LT(offShare, 0.005) << off << " pixels differ by more than a shade";
        EXPECT_LT(mean, 1.0) << "mean difference per channel";
        if (offShare >= 0.005 || mean >= 1.0)
            fs::copy_file(shot, fs::path(TIDYUP_BINARY_DIR) / (std::string("now_") + c.picture),
                          fs::copy_options::overwrite_existing);
    }
}

// Sound and vibration switched off in a headless run; the next run on the same data shows
// both toggles on their grey "OFF" plates, with no green plate and no white "ON" label.
TEST_F(LevelPictureTest, AfterARestartTheSettingsShowSoundAndVibrationOff) {
    unsetenv("TIDYUP_REMOTE");
    const fs::path scripts = fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "scripts";
    const std::string data = " --seed 3 --data " + (dir_ / "data").string();
    tidyup_test::AppRun first = tidyup_test::RunTidyup(dir_, "--headless" + data + " --drive -",
                                                       tidyup_test::ReadAll(scripts / "settings_off.drive"));
    tidyup_test::ExpectCleanRun(first);

    const fs::path shot = fs::path(TIDYUP_BINARY_DIR) / "e2e_settings_after_restart.png";
    fs::remove(shot);
    tidyup_test::AppRun second = tidyup_test::RunTidyup(
        dir_, "--size 540x960" + data + " --screenshot " + shot.string() + " --drive -",
        "button SettingsPanel\nwait 1\nstate\n");
    tidyup_test::ExpectCleanRun(second);
    ASSERT_EQ(second.states.size(), 1u) << second.out;
    EXPECT_EQ(second.states[0]["settings"]["toggles"]["sound"], false);
    EXPECT_EQ(second.states[0]["settings"]["toggles"]["vibration"], false);

    Image pic;
    ASSERT_TRUE(Load(shot, pic));
    ASSERT_EQ(pic.width, 540);
    ASSERT_EQ(pic.height, 960);
    const Rgb plate = Hex(0xB0A89E), on = Hex(0x4CAF50), word = Hex(0x5A3E2B), white{255, 255, 255};
    // The grey plates, and the box round them (the two rows' toggles, one above the other).
    int plates = 0, greens = 0, x0 = pic.width, y0 = pic.height, x1 = -1, y1 = -1;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const Rgb p = pic.At(x, y);
            greens += ColorDistance(p, on) < 24;
            if (ColorDistance(p, plate) >= 12) continue;
            ++plates;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    // A plate is 100 x 48 at this size; the letters take some of it.
    EXPECT_GT(plates, 2 * 3000) << "two grey plates";
    EXPECT_LT(greens, 20) << "no toggle shows its green plate (the music row is hidden)";
    ASSERT_GT(x1, x0);
    int letters = 0, whites = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            letters += ColorDistance(pic.At(x, y), word) < 60;
            whites += ColorDistance(pic.At(x, y), white) < 12;
        }
    EXPECT_GT(letters, 2 * 40) << "each plate reads OFF";
    EXPECT_LT(whites, 5) << "no white ON label over the plates";
}

} // namespace

#endif
