/*
 * Plays rewarded videos against a local ad service whose readiness, length and result a test can
 * script. A request asks whether a video is ready, shows it, and a callback writes the outcome
 * into a log that is compared whole, so a missing or doubled answer fails. Other tests check what
 * follows from a result: counts, milestones, the interstitial clock, the toast and the reports. A
 * video ends as engine frames run, so a test starts the service first and then runs enough frames
 * for the answer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/economy/iap_system.h"
#include "game/framework/camera_system.h"
#include "game/framework/save_system.h"
#include "game/framework/window_system.h"
#include "game/publishing/ad_framework_handler.h"
#include "game/ui/toast_message_window.h"
#include "platform/assets/assets.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/services.h"
#include "platform/services/social_events.h"

using namespace game;
using eng::services::RewardedVideoResult;

namespace {

// A service that claims a video even while one plays: the handler alone must refuse.
class EagerAdService : public eng::services::LocalAdService {
public:
    bool IsRewardedVideoAvailable() const override { return IsInitialized(); }
};

class AdHandlerTest : public FrameworkTest {
protected:
    // The ad service goes in after the reset and before the handler is fetched, so `ads` is the
    // object whose log shows the handler's calls.
    AdHandlerTest() {
        eng::services::ResetToLocalStandIns();
        ads = std::make_shared<eng::services::LocalAdService>();
        eng::services::AdService::SetInstance(ads);
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        Tovan::GetSystem<CameraSystem>();
        windows = Tovan::GetSystem<WindowSystem>();
        handler = FrameworkHandlerManager::GetHandler<AdFrameworkHandler>();
    }
    ~AdHandlerTest() override {
        // The flag is reached through a static call and outlives the fixture, so a test that sets
        // it would otherwise change the next one.
        IAPSystem::IsNoAds() = false;
        eng::services::ResetToLocalStandIns();
    }

    // As the frame starts it: the service, then the listeners; the service answers a frame later.
    void Start(bool waitForService = true) {
        handler->InitializeMonetization();
        handler->ListenEvents();
        if (waitForService) Frames(2);
    }
    void Frames(int n) { engine().RunFrames(n, 1.0f / 60.0f); }

    // What a rewarded feature does, with a log of what became of it.
    void Request(std::vector<std::string>& log, const char* name = "") {
        // The name is copied into a string because the callbacks can run frames after Request has
        // returned. The log is held by reference, so it must outlive the video.
        std::string tag = name;
        AskRewardedReady([this, &log, tag](bool ready) {
            if (!ready) {
                log.push_back(tag + "not ready");
                EventManager::Send(AdIsNotReadyEvent::Create("rw_freeze_it"));
                return;
            }
            ShowRewardedVideo(ShowRewardedVideoEvent::Create(
                RewardedAdType::Booster, RewardedSourceType::Frozen_basket,
                [&log, tag] { log.push_back(tag + "completed"); },
                [&log, tag] { log.push_back(tag + "failed"); },
                [&log, tag] { log.push_back(tag + "skipped"); },
                [&log, tag] { log.push_back(tag + "editor"); }));
        });
    }
    std::string ToastText() {
        auto* toast = windows->Get<ToastMessageWindow>();
        return toast && toast->toastText ? toast->toastText->text() : std::string();
    }
    eng::services::LocalAnalyticsService& Analytics() {
        return dynamic_cast<eng::services::LocalAnalyticsService&>(
            eng::services::AnalyticsService::GetInstance());
    }

    std::shared_ptr<eng::services::LocalAdService> ads;
    // Fetched from the framework and not owned here; a test that calls Restart must fetch both
    // pointers again.
    WindowSystem* windows = nullptr;
    AdFrameworkHandler* handler = nullptr;
};

TEST_F(AdHandlerTest, RewardedRequestEndsInExactlyOneOfFourOutcomes) {
    struct Case {
        const char* what;
        bool ready;
        RewardedVideoResult result;
        const char* outcome;
        bool toast;
    };
    const Case cases[] = {
        {"watched", true, RewardedVideoResult::Finished, "completed", false},
        {"skipped", true, RewardedVideoResult::Skipped, "skipped", false},
        {"failed", true, RewardedVideoResult::Failed, "failed", false},
        {"no video", false, RewardedVideoResult::Finished, "not ready", true},
    };
    Start();
    int results = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ads->SetRewardedReady(c.ready);
        ads->SetNextRewardedResult(c.result);
        // The service's log keeps growing over the rows, so the calls made earlier are subtracted:
        // in the third row 3 - 2 = 1.
        const int shows = ads->log().Count("ShowRewardedVideo");
        std::vector<std::string> log;
        Request(log);
        Frames(3);
        EXPECT_EQ(log, std::vector<std::string>{c.outcome});
        EXPECT_EQ(ads->log().Count("ShowRewardedVideo(Booster, Frozen_basket)") - shows, c.ready ? 1 : 0);
        // ToastText does not ask whether the toast is still visible, so the row that raises one
        // stands last, where its text cannot spill into another.
        EXPECT_EQ(ToastText() == AdFrameworkHandler::kAdIsNotReadyText, c.toast);
        results += c.ready ? 1 : 0;
        // Skipped and failed videos count as well as watched ones, and a request without a video
        // does not: 1, 2, 3, 3.
        EXPECT_EQ(handler->rewardedVideoCount(), results);
        EXPECT_FALSE(handler->rewardedInFlight());
    }
    EXPECT_EQ(Analytics().Count("ad_is_not_ready"), 1);
    EXPECT_EQ(Analytics().Last("ad_is_not_ready")->params.Text("ad_type"), "rw_freeze_it");
}

TEST_F(AdHandlerTest, RequestsBeforeTheServiceStartsAnswerNotReadyAndFailed) {
    // Set before Start, this keeps the service from starting during the frames the test runs.
    ads->Configure({.initializeFrames = -1});
    Start(false);
    Frames(2);
    std::vector<std::string> log;
    Request(log);
    // No frame runs between the request and this check: a refusal is answered within the call
    // itself.
    EXPECT_EQ(log, std::vector<std::string>{"not ready"});
    ShowRewardedVideo(ShowRewardedVideoEvent::Create(
        RewardedAdType::Income, RewardedSourceType::x5_dynamic_timed, [&] { log.push_back("completed"); },
        [&] { log.push_back("failed"); }, nullptr, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"not ready", "failed"}));
    Frames(2);
    EXPECT_EQ(ToastText(), AdFrameworkHandler::kAdIsNotReadyText);
    EXPECT_FALSE(ads->log().Contains("ShowRewardedVideo"));
    EXPECT_EQ(handler->rewardedVideoCount(), 0);
}

TEST_F(AdHandlerTest, SecondShowWhileAVideoPlaysIsRefusedAndTheRewardGoesToTheFirst) {
    ads = std::make_shared<EagerAdService>();
    eng::services::AdService::SetInstance(ads);
    Start();
    // Ten frames put the checks after Frames(2) inside the first video, and Frames(15) well past
    // its end.
    ads->SetAdDurationFrames(10);
    std::vector<std::string> log;
    Request(log, "a ");
    Frames(2);
    ASSERT_TRUE(handler->rewardedInFlight());
    // The service still claims a video here, so this refusal comes from the handler. Request b
    // stops at the readiness question, which is why c calls the show directly.
    Request(log, "b ");
    // Straight to b's failure path, before a's video ends.
    ShowRewardedVideo(ShowRewardedVideoEvent::Create(
        RewardedAdType::Booster, RewardedSourceType::Skip_level, [&] { log.push_back("c completed"); },
        [&] { log.push_back("c failed"); }, nullptr, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"b not ready", "c failed"}));
    Frames(15);
    EXPECT_EQ(log, (std::vector<std::string>{"b not ready", "c failed", "a completed"}));
    EXPECT_EQ(ads->log().Count("ShowRewardedVideo"), 1);
    EXPECT_EQ(handler->rewardedVideoCount(), 1);
    // The next request is served again.
    Request(log, "d ");
    Frames(15);
    EXPECT_EQ(log.back(), "d completed");
}

TEST_F(AdHandlerTest, ResultCountsDriveTheAttributionAndSocialMilestones) {
    Start();
    auto& attribution = dynamic_cast<eng::services::LocalAttributionService&>(
        eng::services::AttributionService::GetInstance());
    auto& social =
        dynamic_cast<eng::services::LocalSocialAppEvents&>(eng::services::SocialAppEvents::GetInstance());
    std::vector<size_t> trackedAt;
    // Calls the result callback directly, with no video behind it. Multiples of three fail and the
    // rest are skipped, so none of the 22 was watched to the end.
    for (int i = 1; i <= 22; ++i) {
        // Failed and skipped videos count too.
        handler->RewardedAdResultCallback(i % 3 == 0 ? RewardedVideoResult::Failed
                                                     : RewardedVideoResult::Skipped);
        // Notes the call at which a new attribution event appeared. At 15 the size goes from 0 to
        // 1 and 15 is stored; from 16 to 19 the sizes match; at 20 it grows again.
        if (attribution.events().size() > trackedAt.size()) trackedAt.push_back(size_t(i));
    }
    EXPECT_EQ(trackedAt, (std::vector<size_t>{15, 20}));
    EXPECT_EQ(social.Names(),
              (std::vector<std::string>{"1_rewarded_video_watched", "2_rewarded_video_watched",
                                        "3_rewarded_video_watched", "4_rewarded_video_watched",
                                        "5_rewarded_video_watched"}));
    EXPECT_EQ(Tovan::GetSystem<SaveSystem>()->Get<int>(AdFrameworkHandler::kRewardedVideoCountKey, 0), 22);
}

TEST_F(AdHandlerTest, WatchedVideoRestartsTheInterstitialCooldown) {
    Start();
    // A value the clock does not show marks the field, so leaving it alone and rewriting it can be
    // told apart. No frame runs before the last check, so the time has not moved on.
    handler->lastTimeInterstitialShown = -100;
    handler->RewardedAdResultCallback(RewardedVideoResult::Failed);
    EXPECT_EQ(handler->lastTimeInterstitialShown, -100);
    handler->RewardedAdResultCallback(RewardedVideoResult::Finished);
    EXPECT_EQ(handler->lastTimeInterstitialShown, eng::Time().time);
}

TEST_F(AdHandlerTest, LevelMilestonesAreLoggedAtTheStartOfPlay) {
    Start();
    auto& social =
        dynamic_cast<eng::services::LocalSocialAppEvents&>(eng::services::SocialAppEvents::GetInstance());
    // Level 120 comes twice and is logged twice: a milestone already sent does not block the next
    // one. 4, 25 and 151 log nothing.
    for (int level : {4, 5, 25, 120, 120, 151}) {
        handler->highestLevelNumber = level;
        EventManager::Send(GamePlayingEvent::Create());
    }
    EXPECT_EQ(social.Names(),
              (std::vector<std::string>{"5levels played", "120levels played", "120levels played"}));
    handler->highestLevelNumber = 7;
    EventManager::Send(RewardedVideoSuccessEvent::Create());
    ASSERT_NE(Analytics().Last("rw_skiplevel"), nullptr);
    EXPECT_EQ(Analytics().Last("rw_skiplevel")->level, 7);
}

TEST_F(AdHandlerTest, BannerAndTapReportsStayOffForNoAdsOwnersWhileRewardedVideosStillPay) {
    struct Case {
        bool noAds;
        bool bannerOff;
        bool banner;
    };
    for (const Case c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(testing::Message() << "noAds " << c.noAds << " bannerOff " << c.bannerOff);
        // Restart sits inside the loop, so the constructor's steps are repeated by hand: services
        // first, then systems and handler. Both flags are set before Start, so they hold from the
        // handler's first step.
        Restart();
        eng::services::ResetToLocalStandIns();
        ads = std::make_shared<eng::services::LocalAdService>();
        eng::services::AdService::SetInstance(ads);
        Tovan::GetSystem<CameraSystem>();
        windows = Tovan::GetSystem<WindowSystem>();
        handler = FrameworkHandlerManager::GetHandler<AdFrameworkHandler>();
        IAPSystem::IsNoAds() = c.noAds;
        handler->bannerOff = c.bannerOff;
        ads->SetAdDurationFrames(3);
        Start();
        Frames(2);
        EXPECT_EQ(ads->bannerLoaded(), c.banner);
        std::vector<std::string> log;
        Request(log);
        // With a three-frame video, the click after one frame lands while it plays, and the next
        // six frames carry it to its end.
        Frames(1);
        ads->Click();
        Frames(6);
        EXPECT_EQ(log, std::vector<std::string>{"completed"});
        // bannerOff stops the banner but not the tap report; owning no-ads stops both, yet the
        // reward is still paid.
        EXPECT_EQ(Analytics().Count("ad_tapped"), c.noAds ? 0 : 1);
    }
}

} // namespace
