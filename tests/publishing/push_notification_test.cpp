// Push notifications against the local push and analytics stand-ins: what each app start
// reports, the once-per-install permission change, the subscription and opened notifications.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/levels/level_system.h"
#include "game/publishing/push_notification_manager.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"
#include "platform/services/services.h"

namespace {

using namespace game;
using eng::services::PushPermission;

// Plays app starts against a local push service. The order is StartApp, RunManager, then
// RestartApp before another start; analytics_ stays the same object through all of them, and its
// records are cleared between runs.
class PushNotificationTest : public FrameworkTest {
protected:
    PushNotificationTest() {
        // The push app id is read from a settings asset, so the asset root must be set before a
        // manager runs.
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        eng::services::ResetToLocalStandIns();
        analytics_ = std::make_shared<eng::services::LocalAnalyticsService>();
        analytics_->SetFileEnabled(false);
        eng::services::AnalyticsService::SetInstance(analytics_);
    }
    ~PushNotificationTest() override { eng::services::ResetToLocalStandIns(); }

    // One app start: a fresh service as a new process finds it, the manager's first frame and
    // the prompt's answer.
    std::shared_ptr<eng::services::LocalPushService> StartApp(PushPermission answer) {
        auto push = std::make_shared<eng::services::LocalPushService>();
        push->SetPromptAnswer(answer);
        // Installed before RunManager creates the component, so the manager meets this service and
        // its prepared answer from its first frame.
        eng::services::PushService::SetInstance(push);
        return push;
    }
    void RunManager(int frames = 3) {
        engine().CreateGameObject("Push")->AddComponent<PushNotificationManager>();
        engine().RunFrames(frames, 1.0f / 60.0f);
    }
    std::vector<std::string> Reported() const { return analytics_->EventNames(); }
    // The app is closed and opened again: what the preferences wrote survives.
    void RestartApp() {
        // Saved before the restart because the once-per-install mark lives in the preferences and
        // must still be there for the next start.
        eng::Preferences::Instance().Save();
        Restart();
        analytics_->ClearRecords();
    }

    std::shared_ptr<eng::services::LocalAnalyticsService> analytics_;
};

TEST_F(PushNotificationTest, TheAnswerIsReportedEveryStartAndTheFirstChangeOncePerInstall) {
    struct Case {
        PushPermission answer;
        const char* event;
    };
    // Provisional counts as a rejection: Authorized is the one answer here that is reported as
    // accepted.
    for (Case c : {Case{PushPermission::Authorized, PushNotificationManager::kAccepted},
                   Case{PushPermission::Denied, PushNotificationManager::kRejected},
                   Case{PushPermission::Provisional, PushNotificationManager::kRejected}}) {
        SCOPED_TRACE(c.event);
        // The mark survives RestartApp, so it is deleted to make each case a first start again.
        eng::Preferences::Instance().DeleteKey(PushNotificationManager::NOTIFICATION_EVENT_SENT);
        analytics_->ClearRecords();
        auto push = StartApp(c.answer);
        RunManager();
        EXPECT_TRUE(push->initialized());
        EXPECT_EQ(push->appId(), "tidyup-global") << "the settings asset's global id";
        EXPECT_FALSE(push->launchLinksInApp());
        // The permission change and the answer use the same event name, so a first start shows it
        // twice.
        EXPECT_EQ(Reported(), (std::vector<std::string>{c.event, c.event})) << "the change, then the answer";
        EXPECT_EQ(eng::Preferences::Instance().GetInt(PushNotificationManager::NOTIFICATION_EVENT_SENT), 1);

        RestartApp();
        StartApp(c.answer);
        RunManager();
        EXPECT_EQ(Reported(), (std::vector<std::string>{c.event})) << "a later start: the answer only";
        // Ends the second run as well, so the next case doesn't begin with this one's manager
        // still alive.
        RestartApp();
    }
}

TEST_F(PushNotificationTest, ASubscriptionIsReportedByItsIdAndAFailedPromptOnlyInTheLog) {
    eng::Preferences::Instance().SetInt(LevelSystem::kHighestLevelPreferenceKey, 9);
    auto push = StartApp(PushPermission::Authorized);
    // The permission is already granted when the manager starts, so nothing changes and kAccepted
    // appears once, for the answer, after the subscription report.
    push->SetPermission(PushPermission::Authorized); // granted in an earlier run
    push->SetSubscription(eng::services::PushSubscription{"user-7"});
    RunManager();
    EXPECT_EQ(Reported(), (std::vector<std::string>{"push_user-7", PushNotificationManager::kAccepted}));
    for (const auto& r : analytics_->records())
        EXPECT_EQ(r.level, 9) << r.name << ": the preference copy of the highest level";

    RestartApp();
    push = StartApp(PushPermission::Authorized);
    push->FailNextPrompt("the player closed the app");
    // The capture must exist before the manager runs, as the failed prompt leaves its trace in the
    // log and none in analytics.
    eng::LogCapture log;
    RunManager();
    EXPECT_TRUE(Reported().empty());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "the player closed the app"));
}

TEST_F(PushNotificationTest, AnOpenedNotificationIsReportedWithItsOwnTexts) {
    eng::Preferences::Instance().SetInt(LevelSystem::kHighestLevelPreferenceKey, 4);
    auto push = StartApp(PushPermission::Authorized);
    RunManager();
    // Drops the reports of the start itself, so the record found below belongs to the opened
    // notification.
    analytics_->ClearRecords();
    push->OpenNotification({"Your fridge misses you", "Day 2", "Come back and tidy up!", ""});
    engine().RunFrames(2, 1.0f / 60.0f);
    const eng::services::AnalyticsRecord* tapped = analytics_->Last(PushNotificationManager::kTapped);
    // Stops the test here if nothing was reported, since the pointer is dereferenced next.
    ASSERT_NE(tapped, nullptr);
    EXPECT_EQ(tapped->level, 4);
    // Comparing the dumped text also fixes the order of the parameters: header, subtitle, text.
    EXPECT_EQ(tapped->params.ToJson().dump(),
              R"({"header":"Your fridge misses you","subtitle":"Day 2","text":"Come back and tidy up!"})");
}

} // namespace
