/*
 * Tests when an interstitial may be shown, first through DecideInterstitial on hand-filled facts,
 * then through the running framework. PacingTest installs local ad and analytics services, sends
 * request events and reads the outcome from the ad log and the analytics records. The later tests
 * cover the steps ahead of that decision: ABManager turns game events into interstitial requests
 * by two remote flags, and InterstitalManager turns box openings into ShowInterstitialAdEvent.
 * Checks placed straight after a Send rely on handlers running inside that call; Frames is used
 * where a result needs later frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/box_events.h"
#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/iap_system.h"
#include "game/framework/game_state_events.h"
#include "game/framework/input_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/publishing/ab_manager.h"
#include "game/publishing/ad_framework_handler.h"
#include "game/publishing/framework_system.h"
#include "game/publishing/interstitial_rules.h"
#include "game/ui/interstitial_loading_controller.h"
#include "game/ui/level_hud.h"
#include "game/ui/level_popups.h"
#include "platform/services/analytics.h"
#include "platform/services/services.h"
#include "platform/services/social_events.h"

using namespace game;

namespace {

// Facts that pass each gate, so a row changing one field shows the effect of that field. The 40
// seconds lie between the slot's two intervals, 30 and 60, and level 4 lies below its level
// threshold of 5.
InterstitialFacts Passing() {
    InterstitialFacts f;
    f.initialized = true;
    f.cachedHighestLevel = f.currentHighestLevel = 4;
    f.slot = InterstitialShowValues(true, 30, 60, 5, false);
    f.secondsSinceLast = 40;
    f.ready = true;
    return f;
}

TEST(InterstitialRules, GatesRunInOrderAndTheFirstFailureDecides) {
    struct Case {
        const char* name;
        void (*change)(InterstitialFacts&);
        InterstitialStep expected;
    };
    const Case cases[] = {
        {"all pass", [](InterstitialFacts&) {}, InterstitialStep::Show},
        {"not initialised", [](InterstitialFacts& f) { f.initialized = false; }, InterstitialStep::Drop},
        {"no-ads owned", [](InterstitialFacts& f) { f.noAds = true; }, InterstitialStep::Drop},
        {"level 1", [](InterstitialFacts& f) { f.cachedHighestLevel = 1; }, InterstitialStep::Drop},
        {"below start level", [](InterstitialFacts& f) { f.startLevel = 5; }, InterstitialStep::Drop},
        {"slot off", [](InterstitialFacts& f) { f.slot.triggerAd = false; }, InterstitialStep::Drop},
        {"29.9 s of 30", [](InterstitialFacts& f) { f.secondsSinceLast = 29.9; }, InterstitialStep::TooEarly},
        {"30.0 s of 30", [](InterstitialFacts& f) { f.secondsSinceLast = 30.0; }, InterstitialStep::Show},
        {"too early beats not ready",
         [](InterstitialFacts& f) {
             // Both gates would fail here. The elapsed time is tested before readiness, so the
             // result is TooEarly and not NotReady.
             f.secondsSinceLast = 1;
             f.ready = false;
         },
         InterstitialStep::TooEarly},
        {"not ready", [](InterstitialFacts& f) { f.ready = false; }, InterstitialStep::NotReady},
        {"preloader", [](InterstitialFacts& f) { f.preloader = true; }, InterstitialStep::PreloaderPanel},
        {"checkLevel at 6 asks 60 s",
         [](InterstitialFacts& f) {
             // With checkLevel on, a current level above the slot's 5 moves the required wait from
             // 30 to 60 seconds, so 45 seconds are too few at level 6.
             f.slot.checkLevel = true;
             f.currentHighestLevel = 6;
             f.secondsSinceLast = 45;
         },
         InterstitialStep::TooEarly},
        {"checkLevel at 5 asks 30 s",
         [](InterstitialFacts& f) {
             // Level 5 is not yet above the threshold: the 30 second wait still holds and the same
             // 45 seconds pass.
             f.slot.checkLevel = true;
             f.currentHighestLevel = 5;
             f.secondsSinceLast = 45;
         },
         InterstitialStep::Show},
    };
    for (const Case& c : cases) {
        // Each row starts from fresh facts, so no change leaks into the next one.
        InterstitialFacts f = Passing();
        c.change(f);
        EXPECT_EQ(DecideInterstitial(f), c.expected) << c.name;
    }
}

class PacingTest : public FrameworkTest {
protected:
    PacingTest() {
        // The reset comes before the SetInstance calls, so the services whose pointers the fixture
        // keeps are the ones left installed.
        eng::services::ResetToLocalStandIns();
        ads = std::make_shared<eng::services::LocalAdService>();
        eng::services::AdService::SetInstance(ads);
        analytics = std::make_shared<eng::services::LocalAnalyticsService>();
        analytics->SetFileEnabled(false);
        eng::services::AnalyticsService::SetInstance(analytics);
        levels = Tovan::GetSystem<LevelSystem>();
        levels->highestLevelNumber = 4;
        // The frame starts the handler: remote values, the ad service, the listeners.
        FrameworkSystem* frame = Tovan::GetSystem<FrameworkSystem>();
        // Both intervals are 30 and the level check is off, so this slot asks for 30 seconds at
        // any level.
        frame->InterstitialShowValuesArray()[1] = InterstitialShowValues(true, 30, 30, 5, false);
        handler = FrameworkHandlerManager::GetHandler<AdFrameworkHandler>();
        // The handler holds its own copy of the highest level beside the one in LevelSystem. Both
        // are set to 4, which clears the level 1 gate and the start level of 1.
        handler->highestLevelNumber = 4;
        handler->interstitialStartLevel = 1;
        probe = engine().CreateGameObject("Probe");
        Frames(2);
    }
    ~PacingTest() override {
        // The no-ads flag and the config values are static state that outlives the fixture, so
        // they are put back for the next test.
        IAPSystem::IsNoAds() = false;
        ConfigVars::ResetInstance();
        eng::services::ResetToLocalStandIns();
    }
    void Frames(int n, float dt = 1.0f / 60.0f) { engine().RunFrames(n, dt); }
    void SetRemote(const std::string& key, nlohmann::json value) {
        // The cast to a reference throws std::bad_cast if another kind of store is installed, so a
        // wrong setup can't pass unnoticed.
        dynamic_cast<eng::services::LocalRemoteValueStore&>(eng::services::RemoteValueStore::GetInstance())
            .SetValue(key, std::move(value));
    }
    // Sends the request in the form ABManager passes on, so the handler can be tested without an
    // ABManager in the scene.
    void RequestLevelEnd() {
        EventManager::Send(OnShowInterstitialABEvent::Create(InterstitialAdType::Level,
                                                             InterstitialType::Level_end_popup_inter,
                                                             std::string("level_end_inter")));
    }
    int Shown() const { return ads->log().Count("ShowInterstitial"); }

    std::shared_ptr<eng::services::LocalAdService> ads;
    std::shared_ptr<eng::services::LocalAnalyticsService> analytics;
    LevelSystem* levels = nullptr;
    AdFrameworkHandler* handler = nullptr;
    eng::GameObject* probe = nullptr;
};

TEST_F(PacingTest, TooEarlyIsReportedWithTheTimesAndAShowRestartsTheCooldown) {
    // Moving the last show back from the engine's current time gives an exact elapsed time without
    // running frames: 29.9 seconds is just short of the slot's 30.
    handler->lastTimeInterstitialShown = eng::Time().time - 29.9;
    RequestLevelEnd();
    // ASSERT rather than EXPECT, because the record pointer fetched next is dereferenced.
    ASSERT_EQ(analytics->Count("ad_not_shown"), 1);
    const auto* r = analytics->Last("ad_not_shown");
    EXPECT_NEAR(std::stod(r->params.Text("duration_since_last_ad")), 29.9, 1e-3);
    EXPECT_EQ(r->params.Text("interstitial_interval"), "30");
    EXPECT_EQ(Shown(), 0);

    handler->lastTimeInterstitialShown = eng::Time().time - 30.0;
    RequestLevelEnd();
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(analytics->Last("interstitial_started")->params.Text("inter_trigger_point"), "level_end_inter");
    EXPECT_EQ(handler->interCount(), 1);
    // The shown callback reports the same placement and ends with InterstitialEndedEvent.
    int ended = 0;
    EventTokens tokens;
    tokens += EventManager::RegisterHandler<InterstitialEndedEvent>(probe, [&](const auto&) { ++ended; });
    Frames(3);
    EXPECT_EQ(analytics->Last("interstitial_completed")->params.Text("inter_trigger_point"),
              "level_end_inter");
    EXPECT_EQ(analytics->Count("interstitial_dismissed"), 1);
    // One show raises the ended event twice while the dismissal is reported once, so listeners
    // must cope with a repeat.
    EXPECT_EQ(ended, 2);
    // Three frames, about 0.05 seconds, have passed since the show, so this request is too early
    // and adds the second ad_not_shown.
    RequestLevelEnd();
    EXPECT_EQ(analytics->Count("ad_not_shown"), 2);
}

TEST_F(PacingTest, ThePreloaderPanelShowsTheAdOnlyWhenOneIsEnabled) {
    handler->interstitialPreloaderScreen = true;
    // With a clock that starts at zero or later, -100 makes at least 100 seconds since the last
    // show, so the cooldown can't be what holds the ad back.
    handler->lastTimeInterstitialShown = -100;
    RequestLevelEnd();
    // A full second of frames without an InterstitialLoadingController gives any delayed show time
    // to appear.
    Frames(60);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(analytics->Count("interstitial_started"), 0);

    eng::GameObject* go = engine().CreateGameObject("Preloader");
    go->AddComponent<InterstitialLoadingController>();
    // lastTimeInterstitialShown is not set again, so this request passes the 30 second gate only
    // if the one without a panel left the cooldown alone.
    RequestLevelEnd();
    Frames(2);
    EXPECT_EQ(Shown(), 1);
}

TEST_F(PacingTest, FullScreenMilestonesAreLoggedAtThreeNotFour) {
    auto& social =
        dynamic_cast<eng::services::LocalSocialAppEvents&>(eng::services::SocialAppEvents::GetInstance());
    // Starting from 2, the first show below counts as 3 and the second as 4. The single expected
    // name means 4 adds no entry and 3 is not logged again.
    handler->setInterCount(2);
    handler->ShowInterstitialDefinitely(InterstitialAdType::Level, "x");
    handler->ShowInterstitialDefinitely(InterstitialAdType::Level, "x");
    EXPECT_EQ(social.Names(), std::vector<std::string>{"3 fullscreen video watched"});
}

TEST_F(PacingTest, ABManagerRoutesByTheTwoExperimentFlags) {
    eng::GameObject* go = engine().CreateGameObject("AB");
    go->AddComponent<ABManager>();
    std::vector<std::string> passed;
    EventTokens tokens;
    tokens += EventManager::RegisterHandler<OnShowInterstitialABEvent>(
        probe, [&](const OnShowInterstitialABEvent& e) { passed.push_back(e.AdContext); });
    struct Case {
        bool ranking, popups;
        std::vector<std::string> expected;
    };
    // With ranking on, the ranking request passes and the box request is dropped, whatever the
    // popups flag says. With ranking off, the box request passes only while popups is off too.
    // Hiding the restart popup asks in all four rows.
    const Case cases[] = {
        {false, false, {"inter_box", "inter_restart_popup"}},
        {true, false, {"ranking_popup_interstitial", "inter_restart_popup"}},
        {false, true, {"inter_restart_popup"}},
        {true, true, {"ranking_popup_interstitial", "inter_restart_popup"}},
    };
    for (const Case& c : cases) {
        // The same ABManager serves all rows and no frame runs in between, so changed flags must
        // count from the next Send.
        SetRemote("ranking_system", c.ranking);
        SetRemote("level_end_popups", c.popups);
        passed.clear();
        EventManager::Send(ShowInterstitialAdEvent::Create(
            InterstitialAdType::Level, InterstitialType::BoxInterv2, std::string("inter_box")));
        EventManager::Send(OnShowRankingInterstitial::Create(InterstitialAdType::Level,
                                                             InterstitialType::Ranking_popup_inter,
                                                             std::string("ranking_popup_interstitial")));
        EventManager::Send(OnHideRestartPopupEvent::Create());
        EXPECT_EQ(passed, c.expected) << c.ranking << c.popups;
    }
}

class BoxTriggerTest : public PacingTest {
protected:
    BoxTriggerTest() {
        // Despite its name, IsBoxTappedInterActive holds a whole set of show values and not a
        // flag.
        Tovan::GetSystem<RemoteConfigurationSystem>()->IsBoxTappedInterActive =
            std::make_shared<InterstitialShowValues>(true, 30, 30, 5, false);
        eng::GameObject* go = engine().CreateGameObject("Inter");
        manager = go->AddComponent<InterstitalManager>();
        // Counts requests, not shown ads, so the cooldown and readiness gates have no part in the
        // box tests.
        tokens +=
            EventManager::RegisterHandler<ShowInterstitialAdEvent>(probe, [this](const auto&) { ++asked; });
        // Sent after the manager is created, so that it can hear the level start.
        EventManager::Send(LevelLoadedEvent::Create(nullptr, LoadingType::None, 4));
        Frames(1);
    }
    void Open(BoxConroller* box) {
        BoxOpenMovementEvent e;
        e.BoxController = box;
        EventManager::Send(e);
    }
    BoxConroller* Box(const char* name) {
        return engine().CreateGameObject(name)->AddComponent<BoxConroller>();
    }

    InterstitalManager* manager = nullptr;
    int asked = 0;
    EventTokens tokens;
};

TEST_F(BoxTriggerTest, FirstBoxAsksNothingAndEachBoxAsksOncePerLevel) {
    BoxConroller* first = Box("First");
    BoxConroller* second = Box("Second");
    Open(first);
    EXPECT_EQ(asked, 0);
    // The free first opening leaves the box unpicked, which is why the same box can still ask
    // later in the test.
    EXPECT_FALSE(first->IsBoxPicked);
    Open(second);
    // Opening the same box again adds nothing: two openings, one request.
    Open(second);
    EXPECT_EQ(asked, 1);
    Open(first);
    EXPECT_EQ(asked, 2);
}

TEST_F(BoxTriggerTest, OnTheFirstLevelABoxAsksOnlyAfterFortyFiveIdleSeconds) {
    levels->highestLevelNumber = 1;
    Open(Box("First"));
    BoxConroller* box = Box("Second");
    // 44 frames of one second stay just under the 45 second limit.
    Frames(44, 1.0f);
    Open(box);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(box->IsBoxPicked);
    // 44 + 2 = 46 seconds pass the limit. The refused opening neither marked the box nor restarted
    // the wait, or this would not ask.
    Frames(2, 1.0f);
    Open(box);
    EXPECT_EQ(asked, 1);
}

} // namespace
