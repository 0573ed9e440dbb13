/*
 * Runs ad requests against a local ad service and checks that answers arrive in a later frame,
 * never inside the call that asked. Tests make requests through the AdService instance, as a game
 * would, and use the LocalAdService behind it to choose outcomes and look at its state. Ticking
 * the engine is what delivers the answers, so checks come in pairs: nothing yet before the tick,
 * the event after it. The fixture installs a fresh service for each test, and most tests have to
 * initialise it before they ask for an ad.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/services.h"

using namespace eng;
using namespace eng::services;

namespace {

class AdsTest : public ::testing::Test {
protected:
    void Tick(int frames = 1) { engine_.RunFrames(frames, 0.02f); }
    // Initialises and waits for the service to say so.
    void Ready() {
        AdService::GetInstance().Initialize(Secret("0123abcde"));
        Tick();
        // A failed ASSERT returns from this helper only; the test that called it is marked as
        // failed but goes on.
        ASSERT_TRUE(ads_->IsInitialized());
    }
    void RecordResults() {
        ads_->RewardedResult.Set([this](RewardedVideoResult r) { results_.push_back(r); });
    }

    Engine engine_;
    std::shared_ptr<LocalAdService> ads_ = std::make_shared<LocalAdService>();
    // Makes GetInstance return the service above, so it has to be declared after it. Both are
    // destroyed before the engine.
    ScopedService<AdService> scope_{ads_};
    std::vector<RewardedVideoResult> results_;
};

TEST_F(AdsTest, NothingIsReadyBeforeTheServiceSaysItIsInitialised) {
    AdService& ads = AdService::GetInstance();
    int initialized = 0;
    ads.Initialize(Secret("0123abcde"));
    // Subscribing after the call still hears it: the answer comes a frame later.
    ads.Initialized.Connect([&] { ++initialized; });
    EXPECT_FALSE(ads.IsInitialized());
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    EXPECT_FALSE(ads.IsInterstitialReady());
    RecordResults();
    // Asked for too early. The failure is settled by this call: it still arrives as Failed
    // although the service becomes ready in the very tick that delivers it.
    ads.ShowRewardedVideo(RewardedAdType::Booster, "Frozen_basket");
    EXPECT_TRUE(results_.empty());

    Tick();
    EXPECT_EQ(initialized, 1);
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    EXPECT_TRUE(ads.IsInterstitialReady());
    // The early show could not play: it failed, a frame later, once.
    EXPECT_EQ(results_, (std::vector<RewardedVideoResult>{RewardedVideoResult::Failed}));
    // Initialising again must not announce it again: the count is still 1 two frames later.
    ads.Initialize(Secret("0123abcde"));
    Tick(2);
    EXPECT_EQ(initialized, 1);
}

TEST_F(AdsTest, EachRewardedOutcomeArrivesAFrameLater) {
    Ready();
    RecordResults();
    for (RewardedVideoResult outcome :
         {RewardedVideoResult::Finished, RewardedVideoResult::Skipped, RewardedVideoResult::Failed}) {
        SCOPED_TRACE(NameOf(outcome));
        results_.clear();
        ads_->SetNextRewardedResult(outcome);
        AdService::GetInstance().ShowRewardedVideo(RewardedAdType::Booster, "Frozen_basket");
        EXPECT_TRUE(results_.empty());
        Tick();
        EXPECT_EQ(results_, (std::vector<RewardedVideoResult>{outcome}));
        // Two more frames without a request show that a result is delivered once and not repeated.
        Tick(2);
        EXPECT_EQ(results_.size(), 1u);
    }
    EXPECT_EQ(ads_->log().Count("ShowRewardedVideo(Booster, Frozen_basket)"), 3);

    // Not ready: the video fails, again in a later frame.
    results_.clear();
    ads_->SetRewardedReady(false);
    EXPECT_FALSE(AdService::GetInstance().IsRewardedVideoAvailable());
    AdService::GetInstance().ShowRewardedVideo(RewardedAdType::Income, "x5_dynamic");
    EXPECT_TRUE(results_.empty());
    Tick();
    EXPECT_EQ(results_, (std::vector<RewardedVideoResult>{RewardedVideoResult::Failed}));
}

TEST_F(AdsTest, SimulatedAdPlaysForItsFramesAndCanBeTapped) {
    Ready();
    RecordResults();
    // The ad appears in the first tick after the request and stays for three more, so the result
    // is due in the fourth.
    ads_->SetAdDurationFrames(3);
    std::vector<std::string> seen;
    ads_->AdStarted.Connect([&](const AdShowing& a) { seen.push_back("start " + a.placement); });
    ads_->AdEnded.Connect([&](const AdShowing& a) { seen.push_back("end " + a.placement); });
    int clicks = 0;
    AdService::GetInstance().RewardedVideoClicked.Connect([&] { ++clicks; });

    AdService::GetInstance().ShowRewardedVideo(RewardedAdType::Level, "Skip_level");
    EXPECT_FALSE(ads_->Click()); // nothing on screen yet
    Tick();
    ASSERT_TRUE(ads_->showing());
    EXPECT_EQ(ads_->showing()->placement, "Skip_level");
    EXPECT_EQ(ads_->showing()->adType, int(RewardedAdType::Level));
    EXPECT_FALSE(AdService::GetInstance().IsRewardedVideoAvailable()); // one ad at a time
    // Counts as a tap because the ad is now on screen; the same call before the tick was refused,
    // which leaves one click in total.
    EXPECT_TRUE(ads_->Click());
    // The second and third tick: the ad is still playing and no result may have come.
    Tick(2);
    EXPECT_TRUE(results_.empty());
    Tick();
    EXPECT_FALSE(ads_->showing());
    EXPECT_EQ(results_, (std::vector<RewardedVideoResult>{RewardedVideoResult::Finished}));
    EXPECT_EQ(seen, (std::vector<std::string>{"start Skip_level", "end Skip_level"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(AdsTest, NextVideoCanBeAskedForFromTheResultCallback) {
    Ready();
    int finished = 0;
    ads_->RewardedResult.Set([&](RewardedVideoResult r) {
        if (r != RewardedVideoResult::Finished) return;
        // Asks for the next video while the result of the first is still being delivered. The
        // counter limits this to one repeat, otherwise each result would start another video for
        // ever.
        if (++finished == 1) AdService::GetInstance().ShowRewardedVideo(RewardedAdType::Income, "again");
    });
    AdService::GetInstance().ShowRewardedVideo(RewardedAdType::Income, "first");
    // Delivers the first result only. The request made inside the callback waits for the next
    // frame, so the count goes 1, then 2, and not to 2 at once.
    Tick();
    EXPECT_EQ(finished, 1);
    Tick();
    EXPECT_EQ(finished, 2);
}

TEST_F(AdsTest, InterstitialShownDismissedOrFailed) {
    Ready();
    std::vector<std::string> events;
    AdService& ads = AdService::GetInstance();
    ads.InterstitialShown.Connect([&] { events.push_back("shown"); });
    ads.InterstitialDismissed.Connect([&] { events.push_back("dismissed"); });
    ads.InterstitialFailed.Connect([&](const std::string& why) { events.push_back("failed: " + why); });
    ads.InterstitialClicked.Connect([&] { events.push_back("clicked"); });

    ads.ShowInterstitial(InterstitialAdType::Level, "inter_box");
    EXPECT_TRUE(events.empty());
    // No duration has been set, so the ad is shown and dismissed within a single tick.
    Tick();
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "dismissed"}));

    events.clear();
    ads_->SetAdDurationFrames(2);
    ads.ShowInterstitial(InterstitialAdType::Level, "level_end_inter");
    Tick();
    EXPECT_TRUE(ads_->Click());
    // With a duration of 2 the ad is shown in the first tick, can be tapped, and is dismissed two
    // ticks later.
    Tick(2);
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "clicked", "dismissed"}));

    events.clear();
    ads_->SetInterstitialFails(true);
    ads.ShowInterstitial(InterstitialAdType::Level, "inter_restart");
    // Switched back before the tick, yet the first request still reports "no fill": the outcome is
    // fixed when the ad is asked for, not when the answer is delivered. The second request meets
    // the not-ready state instead, and the answers keep the order of the calls.
    ads_->SetInterstitialFails(false);
    ads_->SetInterstitialReady(false);
    ads.ShowInterstitial(InterstitialAdType::Level, "inter_restart");
    Tick();
    EXPECT_EQ(events, (std::vector<std::string>{"failed: no fill", "failed: not ready"}));
}

TEST_F(AdsTest, BannerLoadsLaterAndFollowsShowHideDestroy) {
    Ready();
    AdService& ads = AdService::GetInstance();
    ads.LoadBanner(true, BannerPosition::Top);
    EXPECT_FALSE(ads.IsBannerVisible());
    Tick();
    EXPECT_TRUE(ads.IsBannerVisible());
    EXPECT_EQ(ads_->bannerPosition(), BannerPosition::Top);
    ads.HideBanner();
    EXPECT_FALSE(ads.IsBannerVisible());
    // Hiding keeps the banner loaded, so it is visible again at once, without another load or a
    // tick.
    ads.ShowBanner();
    EXPECT_TRUE(ads.IsBannerVisible());
    ads.DestroyBanner();
    EXPECT_FALSE(ads.IsBannerVisible());

    // A destroy while the banner is still loading cancels it.
    ads.LoadBanner(true);
    // Comes before the tick that would finish the load, so that tick must not bring the banner
    // back.
    ads.DestroyBanner();
    Tick();
    EXPECT_FALSE(ads_->bannerLoaded());
    // Loaded without auto-show: there, but hidden until shown.
    ads.LoadBanner(false);
    Tick();
    EXPECT_TRUE(ads_->bannerLoaded());
    EXPECT_FALSE(ads.IsBannerVisible());
}

TEST_F(AdsTest, GoneListenersAndAGoneServiceAreNeverCalled) {
    Ready();
    GameObject* holder = engine_.CreateGameObject("handler");
    int calls = 0;
    // The holder is passed as the listener's owner, which ties the listener's life to that object.
    ads_->RewardedResult.Set([&](RewardedVideoResult) { ++calls; }, holder);
    ads_->InterstitialShown.Connect([&] { ++calls; }, holder);
    AdService::GetInstance().ShowRewardedVideo(RewardedAdType::Booster, "Unlock_basket");
    // Destroyed while the result is still on its way. The service counts the result as delivered,
    // but the callback, whose owner is gone, is not run.
    engine_.DestroyImmediate(holder);
    Tick();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ads_->rewardedResultsDelivered(), 1);

    // The service replaced while an answer is on its way: the answer is dropped.
    AdService::GetInstance().ShowInterstitial(InterstitialAdType::Level, "inter_box");
    auto other = std::make_shared<LocalAdService>();
    // Replaces the registered instance, and the reset below gives up the fixture's own reference
    // too, so the pending answer has lost its service.
    AdService::SetInstance(other);
    ads_.reset();
    Tick();
    EXPECT_EQ(PendingDeliveries(), 0u);
}

TEST_F(AdsTest, SettingsFromTheAdsOption) {
    // Rows that must be refused give just the text and false; the defaults fill the rest, which is
    // not compared for them.
    struct Case {
        const char* spec;
        bool ok;
        bool rewardedReady = true;
        RewardedVideoResult result = RewardedVideoResult::Finished;
        bool interstitialReady = true;
        bool interstitialFails = false;
        int frames = 0;
        int init = 1;
    } cases[] = {
        {"", true, true, RewardedVideoResult::Finished, true, false, 0, 1},
        {"rewarded=skipped, frames=90", true, true, RewardedVideoResult::Skipped, true, false, 90, 1},
        {"rewarded=none,interstitial=failed,init=never", true, false, RewardedVideoResult::Finished, true,
         true, 0, -1},
        {"interstitial=none,init=3", true, true, RewardedVideoResult::Finished, false, false, 0, 3},
        {"rewarded=maybe", false},
        {"frames=-2", false},
        {"volume=11", false},
        {"rewarded", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        // Fresh for each row, so a setting parsed from one text cannot show up in the next.
        LocalAdSettings s;
        std::string error;
        ASSERT_EQ(ParseLocalAdSettings(c.spec, s, &error), c.ok);
        if (!c.ok) {
            // A refused text has to come with a message. The settings are not looked at after a
            // failure.
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(s.rewardedReady, c.rewardedReady);
        EXPECT_EQ(s.rewardedResult, c.result);
        EXPECT_EQ(s.interstitialReady, c.interstitialReady);
        EXPECT_EQ(s.interstitialFails, c.interstitialFails);
        EXPECT_EQ(s.adFrames, c.frames);
        // "init=3" gives 3 frames, and "init=never" is stored as -1.
        EXPECT_EQ(s.initializeFrames, c.init);
    }

    std::string error;
    // Goes through the option by name and reaches the installed service: with init=2 it is not
    // initialised after one tick but is after two, and the next video ends as skipped.
    ASSERT_TRUE(ApplyServiceOption("--ads", "rewarded=skipped,init=2", &error)) << error;
    RecordResults();
    AdService::GetInstance().Initialize(Secret());
    Tick();
    EXPECT_FALSE(ads_->IsInitialized());
    Tick();
    ASSERT_TRUE(ads_->IsInitialized());
    AdService::GetInstance().ShowRewardedVideo(RewardedAdType::Booster, "Find_key_hint");
    Tick();
    EXPECT_EQ(results_, (std::vector<RewardedVideoResult>{RewardedVideoResult::Skipped}));
    // The value has to be a number; a word is refused here just as the unknown or incomplete texts
    // are above.
    EXPECT_FALSE(ApplyServiceOption("--ads", "frames=soon", &error));
}

} // namespace
