// The ads around the first levels, as the tidyup executable plays them: the continue pop-up
// at every level end, the interstitial its closing asks for, the no-ads offer after it and
// the purchase that ends the ads; the roulette claim when the falling-multiplier bar is off.
#ifdef TIDYUP_EXE

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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

// Compares the entries with `name` as JSON strings, so spelling and case must match exactly; an
// empty list gives false. The state must hold "popups", since a const lookup cannot create a
// missing key.
bool HasPopUp(const Json& state, const char* name) {
    for (const Json& p : state["popups"])
        if (p == name) return true;
    return false;
}

// One folder holds the remote file, the saved data and the streams RunTidyup writes. Calls of Play
// within a test share the data folder, so a second run starts from what the first one left, while
// another test begins with nothing.
class AdPacingJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("TIDYUP_REMOTE");
        unsetenv("TIDYUP_STORE");
        // Process id and test name keep parallel runs apart; removing the folder first clears what
        // a killed run with the same id left behind.
        dir_ = fs::temp_directory_path() / ("tidyup_ads_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        remote_ = dir_ / "remote.json";
        // The two "values" entries are strings that hold JSON themselves, hence the raw literals.
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a run reads it.
        std::ofstream(remote_) << Json{
            {"interstitial_start_level", 1},
            {"level_end_inter_values", R"({"TriggerAd":true,"TimerDuration":0})"},
            {"no_ads_pop_up_values", R"({"IsActive":true,"FirstLevelIndex":2,"ShowAfterInterstitialCount":1,)"
                                     R"("MaxShownTimesInALevel":3,"LevelPeriod":1,"NoAdsPrice":3.99})"},
            {"level_end_popups", true}};
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Data() const { return dir_ / "data"; }
    AppRun Play(const std::string& args, const std::string& script) {
        return tidyup_test::RunTidyup(dir_,
                                      "--headless --seed 3 --data " + Data().string() + " --remote " +
                                          remote_.string() + " " + args + " --drive -",
                                      script);
    }

    fs::path dir_, remote_;
};

// After each level's win: the continue pop-up, its closing, the won window's claim.
const char* kContinue = "button ContinueButton\nwait 1\nstate\n";
// LevelParts cuts the claim line out of the script, so this puts it back.
const char* kClaim = "wait 5\nbutton ClaimButton\nwait 2\nstate\n";

TEST_F(AdPacingJourneyTest, TheLevelEndInterstitialBringsTheOfferAndBuyingEndsTheAds) {
    const std::vector<std::string> parts = LevelParts(JourneyScript());
    // Three claims in the script make four parts; the last is what follows the third claim and is
    // not played here.
    ASSERT_EQ(parts.size(), 4u);
    const std::string buy = "button NoAdsPopUpBuyButton\nwait 1\nstate\n";
    // A part prints three states, so level 1 takes indices 0 to 4, level 2 with its purchase 5 to
    // 10, and level 3 takes 11 to 15.
    const AppRun r = Play("--ads interstitial=shown", parts[0] + kContinue + kClaim + parts[1] + kContinue +
                                                          buy + kClaim + parts[2] + kContinue + kClaim);
    ExpectCleanRun(r);
    // Per level: its start (two lines), the win, the pop-up's closing, [the purchase,] the claim.
    ASSERT_EQ(r.states.size(), 16u) << r.out;
    const Json& won1 = r.states[2];
    const Json& won2 = r.states[7];
    const Json& won3 = r.states[13];
    for (const Json* won : {&won1, &won2, &won3})
        EXPECT_TRUE(HasPopUp(*won, "ContinuePopup")) << *won;

    // Level 1's closing asks, but the first level shows none; level 2's shows one and the offer.
    EXPECT_EQ(r.states[3]["ads"]["interstitials"], 0);
    const Json& closed2 = r.states[8];
    EXPECT_EQ(closed2["ads"]["interstitials"], 1);
    EXPECT_TRUE(HasPopUp(closed2, "NoAdsPopUp")) << closed2;
    // The log is read after the whole run, so a count of one also rules out an interstitial at
    // level 3's closing.
    EXPECT_EQ(AnalyticsEvents(Data(), "interstitial_started").size(), 1u);

    const Json& bought = r.states[9];
    EXPECT_EQ(bought["noAds"], true);
    EXPECT_EQ(bought["banner"], false);
    EXPECT_FALSE(HasPopUp(bought, "NoAdsPopUp"));
    // The count carries on from level to level: 0 after level 1, 1 after level 2, and still 1 at
    // level 3's closing.
    EXPECT_EQ(r.states[14]["ads"]["interstitials"], 1) << "no interstitial after the purchase";

    // The panel's counter has caught up with every claim.
    for (size_t claim : {4u, 10u, 15u}) {
        EXPECT_EQ(r.states[claim]["hud"]["coins"], r.states[claim]["coins"]) << claim;
        EXPECT_GT(r.states[claim]["coins"].get<int>(), 0);
    }

    // A new process on the same data folder, with no purchase in its script: `noAds` can be true
    // only because the first run stored it.
    const AppRun again = Play("", "state\n");
    ExpectCleanRun(again);
    ASSERT_EQ(again.states.size(), 1u);
    EXPECT_EQ(again.states[0]["noAds"], true);
}

TEST_F(AdPacingJourneyTest, ACancelledPaymentLeavesTheBuyButtonUsable) {
    const std::vector<std::string> parts = LevelParts(JourneyScript());
    const std::string buyTwice =
        "button NoAdsPopUpBuyButton\nwait 1\nbutton NoAdsPopUpBuyButton\nwait 1\nstate\n";
    const AppRun r = Play("--ads interstitial=shown --store purchase=cancelled",
                          parts[0] + kContinue + kClaim + parts[1] + kContinue + buyTwice);
    ExpectCleanRun(r);
    ASSERT_FALSE(r.states.empty());
    EXPECT_EQ(r.states.back()["noAds"], false);
    const std::vector<Json> failed = AnalyticsEvents(Data(), "iap_payment_failed");
    // One failure event per tap: a button left disabled by the first cancellation would give a
    // single event.
    ASSERT_EQ(failed.size(), 2u) << "the second tap bought again";
    EXPECT_EQ(failed[0]["params"]["reason"], "UserCancelled") << failed[0];
}

TEST_F(AdPacingJourneyTest, WithTheBarOffTheClaimGoesThroughTheRouletteAndPaysTheShownAmount) {
    // Replaces the file from SetUp, so "level_end_popups" is gone too and the script presses the
    // roulette button without a ContinueButton step before it.
    std::ofstream(remote_) << Json{{"is_dynamic_rewarded_bar_active", false}};
    const std::vector<std::string> parts = LevelParts(JourneyScript());
    const AppRun r = Play("--ads rewarded=finished",
                          parts[0] + "button RouletteClaimButton\nwait 0.2\nstate\nwait 3\nstate\n");
    ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 5u) << r.out;
    const Json& claimed = r.states[3];
    // Stops here when the roulette is null, because looking up "multiplier" in a null value would
    // throw.
    ASSERT_TRUE(claimed["roulette"].is_object()) << claimed;
    const double m = claimed["roulette"]["multiplier"].get<double>();
    EXPECT_GE(m, 2);
    EXPECT_LE(m, 5);
    // The first look, after 0.2 seconds, catches the multiplier on show, the second the payment.
    // The total must equal the payment alone: a multiplier of 2.5 means exactly 250 coins.
    EXPECT_EQ(r.states[4]["coins"], int(m * 100)) << "a full level pays its 100 coins times the multiplier";
    EXPECT_TRUE(r.states[4]["roulette"].is_null());
}

#if TIDYUP_HAS_WINDOW
TEST_F(AdPacingJourneyTest, InTheWindowTheOfferFollowsTheInterstitialOverTheHud) {
    tidyup_test::Xvfb xvfb;
    TIDYUP_START_XVFB(xvfb);
    const std::vector<std::string> parts = LevelParts(JourneyScript());
    const fs::path shot = fs::path(TIDYUP_BINARY_DIR) / "e2e_no_ads_offer.png";
    // The picture lies outside `dir_` and outlives the test, so an older one must go first or it
    // could pass for this run's.
    fs::remove(shot);
    // Calls RunTidyup directly because Play adds "--headless". The script ends at level 2's
    // closing, which leaves the offer open for the screenshot.
    const AppRun r = tidyup_test::RunTidyup(
        dir_,
        "--seed 3 --data " + Data().string() + " --remote " + remote_.string() +
            " --ads interstitial=shown --fps 1000 --no-vsync --frames 30 --screenshot " + shot.string() +
            " --drive -",
        parts[0] + kContinue + kClaim + parts[1] + kContinue);
    ExpectCleanRun(r);
    ASSERT_FALSE(r.states.empty());
    EXPECT_TRUE(HasPopUp(r.states.back(), "NoAdsPopUp"));

    int w = 0, h = 0, n = 0;
    // The final 3 asks for three channels whatever the file holds, which the pixel offsets below
    // rely on.
    unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << shot;
    // The buy button's green, the emblem's red and the card's cream all show.
    int green = 0, red = 0, cream = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = px + (size_t(y) * w + x) * 3;
            if (p[0] < 110 && p[1] > 150 && p[2] < 110) ++green;
            if (p[0] > 200 && p[1] < 90 && p[2] < 90) ++red;
            // Blue below 245 keeps pure white (255, 255, 255) from counting as cream.
            if (p[0] > 240 && p[1] > 230 && p[2] > 215 && p[2] < 245) ++cream;
        }
    stbi_image_free(px);
    EXPECT_GT(green, 2000) << "the buy button";
    EXPECT_GT(red, 500) << "the emblem";
    EXPECT_GT(cream, 20000) << "the offer's card";
}
#endif

} // namespace

#endif
