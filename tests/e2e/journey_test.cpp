// The player's road over the first three levels, as the tidyup executable plays it: from the
// main menu each level is filled by touch, its coins are claimed on the won window and the
// claim loads the next level; a second start on the same data folder finds the coins and the
// level again. Headless, and in a window ending on a picture of the won window.
#ifdef TIDYUP_EXE

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/app_run.h"

#if TIDYUP_HAS_WINDOW
#include <stb/stb_image.h>

#include "e2e/window_xvfb.h"
#endif

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using tidyup_test::AnalyticsEvents;
using tidyup_test::AppRun;
using tidyup_test::ExpectCleanRun;
using tidyup_test::JourneyScript;
using tidyup_test::LevelParts;
using tidyup_test::ReadAll;

// One state line as the road expects it. The level number is the one to be played next, so
// it has moved on already when a level is won.
struct Step {
    const char* state;
    int number;
    int id;
    int coins;
    const char* window;
};

// Menu, win and claim for each level: every claim pays the full-fill 100 coins once.
// The first touch of a level opens the fridge door and starts play under the gameplay window.
const Step kRoad[] = {
    {"Ready", 1, 1, 0, "MainMenuWindow"},
    {"Playing", 1, 1, 0, "GamePlayWindow"},
    {"Won", 2, 1, 0, "GameWonWindow"},
    {"Ready", 2, 2, 100, ""},
    {"Playing", 2, 2, 100, "GamePlayWindow"},
    {"Won", 3, 2, 100, "GameWonWindow"},
    {"Ready", 3, 3, 200, ""},
    {"Playing", 3, 3, 200, "GamePlayWindow"},
    {"Won", 4, 3, 200, "GameWonWindow"},
    {"Ready", 4, 4, 300, ""},
};

class JourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("TIDYUP_REMOTE");
        dir_ = fs::temp_directory_path() / ("tidyup_journey_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Data() const { return dir_ / "data"; }

    // Runs tidyup on this test's data folder with `script` on its standard input.
    AppRun Play(const std::string& args, const std::string& script) {
        return tidyup_test::RunTidyup(dir_, "--seed 3 --data " + Data().string() + " " + args + " --drive -",
                                      script);
    }

    // The save file as the last run left it.
    Json Saved() const {
        const fs::path file = Data() / "Save.dat";
        EXPECT_TRUE(fs::exists(file)) << file;
        return Json::parse(ReadAll(file), nullptr, false);
    }

    fs::path dir_;
};

// The state lines against the road, from its start.
void ExpectRoad(const AppRun& r, size_t steps) {
    ASSERT_EQ(r.states.size(), steps) << r.out;
    for (size_t i = 0; i < steps; ++i) {
        const Step& want = kRoad[i];
        const Json& s = r.states[i];
        SCOPED_TRACE("state line " + std::to_string(i));
        EXPECT_EQ(s["state"], want.state);
        EXPECT_EQ(s["level"]["number"], want.number);
        EXPECT_EQ(s["level"]["id"], want.id);
        EXPECT_EQ(s["coins"], want.coins);
        EXPECT_EQ(s["window"], want.window);
        EXPECT_TRUE(s["popups"].empty()) << s["popups"];
        if (std::string(want.state) == "Won") {
            EXPECT_EQ(s["stars"], 3);
            EXPECT_DOUBLE_EQ(s["fill"].get<double>(), 1.0);
        } else {
            // A fresh level: nothing placed yet; the door's tap is no move.
            EXPECT_EQ(s["moves"], 0);
            for (const Json& b : s["boxes"])
                EXPECT_EQ(b["filled"], 0) << "box " << b["id"];
        }
    }
}

void ExpectSaved(const Json& saved, int coins, int level) {
    ASSERT_TRUE(saved.is_object()) << "the save file is one JSON object";
    EXPECT_DOUBLE_EQ(saved.value("Tovan.Currency.GOLD", -1.0), double(coins));
    EXPECT_EQ(saved.value("Tovan.Level.CurrentLevelNumber", -1), level);
    EXPECT_EQ(saved.value("Tovan.Level.HighestLevelNumber", -1), level);
}

TEST_F(JourneyTest, ThreeLevelsFromTheMenuPayTheirClaimsAndARestartKeepsCoinsAndLevel) {
    const AppRun play = Play("--headless", ReadAll(JourneyScript()));
    ExpectCleanRun(play);
    ExpectRoad(play, std::size(kRoad));
    ExpectSaved(Saved(), 300, 4);

    // The second start picks up on the menu of the fourth level with the coins earned.
    const AppRun again = Play("--headless", "state\n");
    ExpectCleanRun(again);
    ASSERT_EQ(again.states.size(), 1u) << again.out;
    const Json& s = again.states[0];
    EXPECT_EQ(s["state"], "Ready");
    EXPECT_EQ(s["level"]["number"], 4);
    EXPECT_EQ(s["level"]["id"], 4);
    EXPECT_EQ(s["coins"], 300);
    EXPECT_EQ(s["window"], "MainMenuWindow");
}

TEST_F(JourneyTest, AVideoClaimPaysTheShownMultipliedCoinsAndAFailedOneLeavesThePlainClaim) {
    const std::vector<std::string> parts = LevelParts(JourneyScript());
    ASSERT_EQ(parts.size(), 4u);
    const std::string video = "wait 0.4\nbutton RewardedClaimButton\nwait 2\nstate\n";

    // A watched video pays the shown amount, floor(m x 100), in whole coins, then the next level loads.
    {
        const AppRun r = Play("--headless", parts[0] + video + "wait 4\nstate\n");
        ExpectCleanRun(r);
        ASSERT_EQ(r.states.size(), 5u) << r.out;
        const std::vector<Json> paid = AnalyticsEvents(Data(), "rw_claim");
        ASSERT_EQ(paid.size(), 1u);
        const float m = paid[0]["params"]["multiplier"].get<float>();
        EXPECT_GT(m, 2.0f);
        EXPECT_LT(m, 5.0f) << "the multiplier fell while the won window waited";
        const int shown = int(std::floor(m * 100.0f));
        const Json& after = r.states.back();
        EXPECT_EQ(after["state"], "Ready");
        EXPECT_EQ(after["level"]["id"], 2);
        EXPECT_EQ(after["coins"], shown);
        ExpectSaved(Saved(), shown, 2);
    }

    // A skipped video pays nothing and keeps the won window; its plain claim still pays, and the
    // next won window offers the video again (the grocery shop follows the second claim).
    fs::remove_all(Data());
    const AppRun r =
        Play("--headless --ads rewarded=skipped",
             parts[0] + video + "button ClaimButton\n" + parts[1] + video + "button ClaimButton\n" +
                 "wait 4\nbutton GroceryContinueButton\nwait 2\nstate\n");
    ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 9u) << r.out;
    struct Want {
        size_t line;
        const char* state;
        int id;
        int coins;
    };
    const Want wants[] = {{3, "Won", 1, 0}, {4, "Ready", 2, 100}, {7, "Won", 2, 100}, {8, "Ready", 3, 200}};
    for (const Want& w : wants) {
        SCOPED_TRACE("state line " + std::to_string(w.line));
        EXPECT_EQ(r.states[w.line]["state"], w.state);
        EXPECT_EQ(r.states[w.line]["level"]["id"], w.id);
        EXPECT_EQ(r.states[w.line]["coins"], w.coins);
    }
    EXPECT_EQ(r.states[3]["window"], "GameWonWindow");
    EXPECT_EQ(AnalyticsEvents(Data(), "claim5x_rw_started").size(), 2u)
        << "one video asked for on each level";
    EXPECT_TRUE(AnalyticsEvents(Data(), "rw_claim").empty());
    ExpectSaved(Saved(), 200, 3);
}

#if TIDYUP_HAS_WINDOW
TEST_F(JourneyTest, InTheWindowTheRoadEndsOnAReadableWonWindowAndARestartKeepsTheClaimedCoins) {
    tidyup_test::Xvfb xvfb;
    TIDYUP_START_XVFB(xvfb);
    // The same road, stopped on the third level's won window with its claim buttons up.
    std::string script = ReadAll(JourneyScript());
    const size_t lastClaim = script.rfind("button ClaimButton");
    ASSERT_NE(lastClaim, std::string::npos);
    script.resize(lastClaim);
    const fs::path shot = fs::path(TIDYUP_BINARY_DIR) / "e2e_journey_won.png";
    fs::remove(shot);
    // Frames are paced by the fixed step of the picture, not by the clock, so run them unthrottled.
    const AppRun play = Play("--fps 1000 --no-vsync --frames 30 --screenshot " + shot.string(), script);
    ExpectCleanRun(play);
    ExpectRoad(play, std::size(kRoad) - 1);

    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << shot;
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // The title stands in light letters along the top; the rest carries the fill picture, the
    // stars and the claim panel in many colours.
    int light = 0;
    std::vector<int> colours;
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2) {
            const unsigned char* p = px + (size_t(y) * w + x) * 3;
            // Image rows run top down.
            if (y < h / 5 && p[0] > 220 && p[1] > 220 && p[2] > 220) ++light;
            colours.push_back(p[0] << 16 | p[1] << 8 | p[2]);
        }
    stbi_image_free(px);
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    EXPECT_GT(light, 200) << "a title in the top band";
    EXPECT_GT(colours.size(), 20u);

    // Quitting on the won window keeps what was claimed and the level already moved on to.
    ExpectSaved(Saved(), 200, 4);
    const AppRun again = Play("--frames 5", "state\n");
    ExpectCleanRun(again);
    ASSERT_EQ(again.states.size(), 1u) << again.out;
    EXPECT_EQ(again.states[0]["state"], "Ready");
    EXPECT_EQ(again.states[0]["level"]["number"], 4);
    EXPECT_EQ(again.states[0]["coins"], 200);
    EXPECT_EQ(again.states[0]["window"], "MainMenuWindow");
    xvfb.Stop();
}
#endif

} // namespace

#endif
