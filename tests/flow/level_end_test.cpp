/*
 * Plays the end of a won level on a simulated clock and checks which steps come, in what order and
 * at what time. Win() sends the win event to the level end manager, Run() ticks the engine in
 * fixed steps, and recorder handlers and fakes write time-stamped lines to a shared log. The same
 * handlers and fakes also act as the player by queuing answers that Run() carries out between
 * frames. A table of settings covers the usual paths, and single tests cover the camera flight,
 * the rank pop-up, the chest room, the photo offer rule and a new level that cuts the sequence
 * short. Settings, fakes and queued answers must be in place before the step that needs them, and
 * times count from the latest Win().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/boxes/box_events.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/iap_system.h"
#include "game/flow/level_end_manager.h"
#include "game/framework/camera_system.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_state_events.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/levels/level_end_events.h"
#include "game/levels/level_system.h"
#include "game/meta/chest_room_seam.h"
#include "game/placement/input_events.h"
#include "game/publishing/ad_events.h"
#include "game/social/social_media_ui_manager.h"
#include "game/ui/fading_window.h"
#include "game/ui/game_won_window.h"
#include "game/ui/level_popups.h"
#include "game/ui/main_windows.h"
#include "platform/camera/camera.h"
#include "platform/services/remote_values.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "seam_fakes.h"

using namespace game;

namespace {

// The length of one frame in seconds. The expected times lie on this grid, so another step would
// change the stamps in kSettings and in the single tests.
constexpr float kStep = 0.05f;

enum class Offer { NotDue, Accept, Reject };

// What the won level and the player do; the player always takes 1 s over each answer.
struct Setting {
    const char* name;
    bool continuePopup = false;
    // Accept and Reject also make the offer due: Apply() lowers the highest level number to 3 and
    // adds a feed.
    Offer offer = Offer::NotDue;
    // A bonus level skips the continue pop-up and the photo offer and has its own pace: the doors
    // close at 0.65 and the won window comes at 2.15, against 3.05 and 4.05 on a plain level.
    bool bonus = false;
    // Drops the ad from the log but leaves the timing alone: with the continue pop-up, the won
    // window comes at 5.10 with or without ads.
    bool noAds = false;
    // Chooses the ad context: true gives level_end_inter, false gives next_level_button_inter.
    bool endedFully = true;
    bool chestRoom = false; // three keys and the remote switch on
    bool keyFlying = false; // a key flies in for the first 1.52 s
    std::vector<std::string> expected;
};

// Shared stage for the level end tests: a camera, a won window template, remote values with both
// ads on, the manager and a recorder. Several values live in global systems, so the constructor
// sets what the tests rely on and the destructor puts back what would leak into the next test.
class LevelEndTest : public FrameworkTest {
protected:
    LevelEndTest() {
        eng::GameObject* cameraObject = engine().CreateGameObject("Main Camera");
        cameraObject->SetTag(CameraSystem::kMainCameraTag);
        camera = cameraObject->AddComponent<eng::Camera>();
        cameraObject->transform()->SetPosition({0, 2, -6});

        store = Tovan::GetSystem<RemoteConfigurationSystem>();
        levels = Tovan::GetSystem<LevelSystem>();
        windows = Tovan::GetSystem<WindowSystem>();
        windows->ClearTemplates();
        windows->AddTemplate(WonWindowTemplate());
        store->IsLevelEndInterActive = std::make_shared<InterstitialShowValues>(true, 0, 0, 0, false);
        store->IsNextButtonInterActive = std::make_shared<InterstitialShowValues>(true, 0, 0, 0, false);
        // The photo offer is due for the level won from the highest level number 3 (4 once
        // the win is counted), not from 4.
        store->SocialFeatureValues =
            std::make_shared<SocialFeatureValues>(true, 1, 0, 0, 0, 3, 2, 99, false, 0);
        // Keeps the photo offer out of the way by default. A win from 4 counts as 5, which is 4
        // levels after the start level 1, and (4 - 1) % 2 is 1, so no offer is due.
        levels->highestLevelNumber = 4;
        levels->currentLevel = std::make_shared<LevelData>();
        levels->IsLevelEndedFully = true;

        manager = engine().CreateGameObject("LevelEnd")->AddComponent<LevelEndManager>();
        recorder = engine().CreateGameObject("recorder");
        Record<BoxControlResetEvent>([](const BoxControlResetEvent&) { return std::string("Reset"); });
        // Records the request and plays the player too: the close follows 1 s later. A test that
        // wants another answer has to unregister this handler first.
        Record<ShowNextLevelContinuePopupEvent>([this](const ShowNextLevelContinuePopupEvent&) {
            Later(1, [] { EventManager::Send(OnHideNextLevelContinuePopupEvent::Create()); });
            return std::string("Continue");
        });
        Record<PhotoOfferPopupShowedEvent>(
            [](const PhotoOfferPopupShowedEvent&) { return std::string("PhotoOffer"); });
        Record<PhotoOfferCompletedEvent>(
            [](const PhotoOfferCompletedEvent& e) { return "Photo:" + e.Result; });
        Record<CloseFridgeDoorEvent>([](const CloseFridgeDoorEvent&) { return std::string("CloseDoor"); });
        Record<ShowInterstitialAdEvent>(
            [](const ShowInterstitialAdEvent& e) { return "Inter:" + e.AdContext; });
    }

    ~LevelEndTest() override {
        // The remote store is a global instance, so it is taken back only if this test put one in.
        // IsNoAds() gives access to a shared flag and is reset in any case.
        if (remote_) eng::services::RemoteValueStore::SetInstance(nullptr);
        IAPSystem::IsNoAds() = false;
    }

    eng::GameObject* WonWindowTemplate() {
        eng::GameObject* t = engine().CreateTemplate("GameWonWindow");
        t->ReplaceTransform<eng::ui::RectTransform>();
        t->AddComponent<eng::ui::Canvas>();
        t->AddComponent<eng::ui::CanvasGroup>();
        eng::GameObject* blocker = eng::ui::CreateUIObject("Blocker", t->transform());
        t->AddComponent<GameWonWindow>()->SetBlocker(blocker);
        return t;
    }

    // The first call creates the local store and installs it globally; later calls only add values
    // to it. It has to run before the step that reads the key.
    void SetRemote(const std::string& key, nlohmann::json value) {
        if (!remote_) {
            remote_ = std::make_shared<eng::services::LocalRemoteValueStore>();
            eng::services::RemoteValueStore::SetInstance(remote_);
        }
        remote_->SetValue(key, std::move(value));
    }

    double Now() const { return eng::Engine::Current().time().time - start; }
    std::string Stamp(const std::string& what) const {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f ", Now());
        return buf + what;
    }
    // The type passed as the last argument lets a test remove one of the recorder's handlers and
    // keep the others, as the continue pop-up test does.
    template <class T> void Record(std::function<std::string(const T&)> name) {
        EventManager::RegisterHandler<T>(
            recorder, [this, name](const T& e) { log.push_back(Stamp(name(e))); }, &typeid(T));
    }
    // A player action `seconds` after now, run between two frames.
    void Later(double seconds, std::function<void()> action) {
        // The due time is counted from the latest Win(), which moves the zero point. So call this
        // after Win(): an action queued before it would run at a different moment.
        actions.push_back({Now() + seconds, std::move(action)});
    }

    // A window that is still fading in counts as shown, so the log notes its first frame and not
    // the end of the fade.
    bool WonWindowShown() const {
        GameWonWindow* w = windows->Get<GameWonWindow>();
        return w && (w->IsAppearing() || w->IsVisible());
    }

    // The next win makes a new won window.
    void ForgetWonWindow() {
        // Repeats until the window system finds none, since one left over would count as shown
        // straight after the next win. Clearing wonSeen lets Run() log "Won" again.
        while (GameWonWindow* w = windows->Get<GameWonWindow>())
            engine().DestroyImmediate(w->gameObject());
        wonSeen = false;
    }

    // The zero point is set before the event goes out, so anything logged while it is being
    // handled already has the new time.
    void Win() {
        start = eng::Engine::Current().time().time;
        EventManager::Send(GameWonEvent::Create(nullptr));
    }

    // Steps the clock, runs the player's actions when due and notes the won window's first frame.
    void Run(double seconds) {
        const double until = Now() + seconds;
        // The small margin absorbs rounding in the summed steps. Without it a clock just short of
        // the end would run one frame too many, and an action could come one frame late.
        while (Now() < until - 1e-6) {
            engine().Tick(kStep);
            if (!wonSeen && WonWindowShown()) {
                wonSeen = true;
                log.push_back(Stamp("Won"));
            }
            // An action may queue another one, which can move the vector's storage. So the loop
            // goes by index, and the action is moved out before it is called. A time of 0 marks an
            // entry as done, which keeps it from running twice.
            for (size_t i = 0; i < actions.size(); ++i)
                if (actions[i].first && actions[i].first <= Now() + 1e-6) {
                    auto action = std::move(actions[i].second);
                    actions[i].first = 0;
                    action();
                }
        }
    }

    // Turns a setting into remote values, system state and fakes. It has to run before Win().
    void Apply(const Setting& s) {
        SetRemote("level_end_popups", s.continuePopup);
        if (s.bonus) levels->currentLevel = std::make_shared<BonusLevelData>();
        IAPSystem::IsNoAds() = s.noAds;
        levels->IsLevelEndedFully = s.endedFully;
        if (s.offer != Offer::NotDue) {
            levels->highestLevelNumber = 3;
            engine().CreateGameObject("Feed")->AddComponent<SocialMediaUIManager>();
            const bool accept = s.offer == Offer::Accept;
            // Stands in for the offer's pop-up. Declining takes one answer after 1 s; accepting
            // takes a second step, CompletePhotoFlow(), another second later, and the level end
            // waits for that one. The handle is tested each time because the feed may be gone by
            // then.
            tidyup_test::Provide<tidyup_test::FakePhotoOffer>().show = [this,
                                                                        accept](SocialMediaUIManager& feed) {
                eng::Handle<SocialMediaUIManager> h(&feed);
                Later(1, [this, h, accept] {
                    if (!h) return;
                    h->Answer(accept);
                    if (accept)
                        Later(1, [h] {
                            if (h) h->CompletePhotoFlow();
                        });
                });
            };
        }
        auto& room = tidyup_test::Provide<tidyup_test::FakeChestRoom>();
        if (s.chestRoom) {
            room.enoughKeys = [] { return true; };
            room.show = [this](float appear) {
                log.push_back(Stamp("ChestRoom:" + std::to_string(appear).substr(0, 4)));
                Later(1, [] { EventManager::Send(ChestRoomClosedEvent::Create()); });
            };
        }
        // 1.52 lies between two frames on purpose: at 1.50 the key still flies and at 1.55 it does
        // not, so rounding can't shift the result by a frame.
        if (s.keyFlying) room.keyActive = [this] { return Now() < 1.52; };
    }

    eng::Camera* camera = nullptr;
    RemoteConfigurationSystem* store = nullptr;
    LevelSystem* levels = nullptr;
    WindowSystem* windows = nullptr;
    LevelEndManager* manager = nullptr;
    eng::GameObject* recorder = nullptr;
    std::vector<std::string> log;
    std::vector<std::pair<double, std::function<void()>>> actions;
    double start = 0;
    bool wonSeen = false;

private:
    std::shared_ptr<eng::services::LocalRemoteValueStore> remote_;
};

class LevelEndSettingTest : public LevelEndTest, public ::testing::WithParamInterface<Setting> {};

TEST_P(LevelEndSettingTest, StepsComeInOrderAndOnTime) {
    const Setting& s = GetParam();
    Apply(s);
    Win();
    // Ten seconds is well past the longest setting, whose won window comes at 7.15, so a late
    // extra step would show up in the log too.
    Run(10);
    EXPECT_EQ(log, s.expected);
    EXPECT_FALSE(manager->IsSequenceRunning());
}

// Values follow the order of Setting's fields. An answer costs one extra frame: in continue_popup
// the request comes at 3.05, the close is sent after the tick at 4.05, and the sequence sees it on
// the next tick, so the doors close at 4.10 and the ad and won window follow 1 s later at 5.10.
const Setting kSettings[] = {
    {"plain",
     false,
     Offer::NotDue,
     false,
     false,
     true,
     false,
     false,
     {"0.05 Reset", "3.05 CloseDoor", "4.05 Inter:level_end_inter", "4.05 Won"}},
    {"continue_popup",
     true,
     Offer::NotDue,
     false,
     false,
     true,
     false,
     false,
     {"0.05 Reset", "3.05 Continue", "4.10 CloseDoor", "5.10 Inter:level_end_inter", "5.10 Won"}},
    {"photo_declined",
     false,
     Offer::Reject,
     false,
     false,
     true,
     false,
     false,
     {"0.05 Reset", "3.05 PhotoOffer", "4.05 Photo:Rejected", "4.10 CloseDoor", "5.10 Inter:level_end_inter",
      "5.10 Won"}},
    {"popup_then_photo_taken",
     true,
     Offer::Accept,
     false,
     false,
     true,
     false,
     false,
     {"0.05 Reset", "3.05 Continue", "4.10 PhotoOffer", "5.10 Photo:Accepted", "6.15 CloseDoor",
      "7.15 Inter:level_end_inter", "7.15 Won"}},
    {"bonus_level_skips_popup_and_offer",
     true,
     Offer::Accept,
     true,
     false,
     true,
     false,
     false,
     {"0.05 Reset", "0.65 CloseDoor", "2.15 Inter:level_end_inter", "2.15 Won"}},
    {"no_ads",
     true,
     Offer::NotDue,
     false,
     true,
     true,
     false,
     false,
     {"0.05 Reset", "3.05 Continue", "4.10 CloseDoor", "5.10 Won"}},
    {"no_ads_bonus_level",
     false,
     Offer::NotDue,
     true,
     true,
     true,
     false,
     false,
     {"0.05 Reset", "0.65 CloseDoor", "2.15 Won"}},
    {"ended_by_the_level_end_button",
     false,
     Offer::NotDue,
     false,
     false,
     false,
     false,
     false,
     {"0.05 Reset", "3.05 CloseDoor", "4.05 Inter:next_level_button_inter", "4.05 Won"}},
    {"chest_room",
     false,
     Offer::NotDue,
     false,
     false,
     true,
     true,
     false,
     {"0.05 Reset", "3.05 CloseDoor", "4.05 Inter:level_end_inter", "4.05 ChestRoom:0.35", "5.10 Won"}},
    {"key_still_flying",
     false,
     Offer::NotDue,
     false,
     false,
     true,
     false,
     true,
     {"1.55 Reset", "4.55 CloseDoor", "5.55 Inter:level_end_inter", "5.55 Won"}},
};

// The setting's name becomes part of the test name, so it has to be unique and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Settings, LevelEndSettingTest, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LevelEndTest, CameraFliesBackFromTheRecordedPoseOrToTheFallback) {
    Win();
    Run(0.5);
    EXPECT_EQ(camera->transform()->position(), eng::Vec3(0, 2, -6)) << "the flight starts after 1 s";
    Run(5);
    EXPECT_LT((camera->transform()->position() - eng::Vec3(-4, 0, 0)).Length(), 1e-3f)
        << "nobody answered the pose request";

    auto* answer = engine().CreateGameObject("movement");
    EventManager::RegisterHandler<LevelEndCameraPositionRequestedEvent>(
        answer, [](const LevelEndCameraPositionRequestedEvent& e) {
            e.Callback({1, 2, -6}, {10, 0, 0});
        });
    Win();
    Run(5);
    // The flight ends 4 to the left of the pose it was given: x is 1 - 4 = -3, with y and z
    // unchanged. The fallback above is the same shift from the origin, (-4, 0, 0).
    EXPECT_LT((camera->transform()->position() - eng::Vec3(-3, 2, -6)).Length(), 1e-3f);
    EXPECT_NEAR(camera->transform()->eulerAngles().x, 10, 1e-2f);
}

TEST_F(LevelEndTest, NewLevelStopsTheSequenceAndItsPendingWonWindow) {
    Win();
    Run(2);
    // At 2 s the sequence stands between the reset at 0.05 and the doors at 3.05, so the log must
    // end with the reset however long the clock runs on.
    manager->Spawn(LevelData());
    Run(8);
    EXPECT_EQ(log, std::vector<std::string>{"0.05 Reset"});
    EXPECT_FALSE(WonWindowShown());

    // Waiting on the rank pop-up: a new level must also drop that wait.
    auto& rank = tidyup_test::Provide<tidyup_test::FakeRanking>();
    rank.popupActive = true;
    log.clear();
    Win();
    Run(6);
    EXPECT_TRUE(manager->IsWaitingForRankPopup());
    EXPECT_FALSE(WonWindowShown());
    manager->Spawn(LevelData());
    EXPECT_FALSE(manager->IsWaitingForRankPopup());
    // The slide-out that the old wait was listening for comes after the new level has started, and
    // it must no longer reach the level end.
    rank.OnRakingSystemUIPassive.Emit(0.3f, eng::Ease::OutQuad);
    Run(1);
    EXPECT_FALSE(WonWindowShown()) << "no won window over the next level";
}

TEST_F(LevelEndTest, RankPopupSlidingOutShowsTheWonWindowOnce) {
    struct Case {
        const char* name;
        double openAt; // seconds after the win; negative: open from the start
    };
    auto& rank = tidyup_test::Provide<tidyup_test::FakeRanking>();
    // The doors close at 3.05 and the won window is due at 4.05. Opening at 3.5 falls between
    // them, so the pop-up has to be checked when the window is due and not just when the doors
    // close.
    for (Case c : {Case{"open when the doors close", -1}, Case{"opened after the doors closed", 3.5}}) {
        SCOPED_TRACE(c.name);
        ForgetWonWindow();
        rank.popupActive = c.openAt < 0;
        Win();
        if (c.openAt > 0) Later(c.openAt, [&rank] { rank.popupActive = true; });
        Run(6);
        EXPECT_FALSE(WonWindowShown());
        EXPECT_TRUE(manager->IsWaitingForRankPopup());
        rank.popupActive = false;
        rank.OnRakingSystemUIPassive.Emit(0.3f, eng::Ease::OutQuad);
        Run(0.1);
        EXPECT_TRUE(WonWindowShown());
        EXPECT_FALSE(manager->IsWaitingForRankPopup());
        // The level end must leave the signal after using it. A subscription left behind would
        // bring up the won window again on a later slide-out.
        EXPECT_EQ(rank.OnRakingSystemUIPassive.size(), 0u);
    }
}

// The rank pop-up's slide-out is one signal: the level end and the gameplay window's
// controls both come back on it.
TEST_F(LevelEndTest, OneRankSlideOutShowsTheWonWindowAndTheGameplayControls) {
    auto& rank = tidyup_test::Provide<tidyup_test::FakeRanking>();
    eng::GameObject* go = engine().CreateGameObject("GamePlay");
    go->AddComponent<eng::ui::RectTransform>();
    auto* controls = go->AddComponent<eng::ui::CanvasGroup>();
    auto* play = go->AddComponent<GamePlayWindow>();
    play->m_MyCanvas = eng::Handle<eng::ui::CanvasGroup>(controls);
    rank.popupActive = true;
    rank.OnRakingSystemUIActive.Emit(0, eng::Ease::Linear);
    Run(0.1);
    EXPECT_FLOAT_EQ(controls->alpha(), 0);

    Win();
    Run(6);
    EXPECT_FALSE(WonWindowShown());
    rank.popupActive = false;
    rank.OnRakingSystemUIPassive.Emit(0.2f, eng::Ease::Linear);
    // Runs longer than the 0.2 s of the slide-out, so the controls have finished fading in when
    // their alpha is compared with 1.
    Run(0.5);
    EXPECT_TRUE(WonWindowShown());
    EXPECT_FLOAT_EQ(controls->alpha(), 1);
}

TEST_F(LevelEndTest, ChestRoomBestPrizeOpensTheSkinShopBeforeTheWonWindow) {
    auto& room = tidyup_test::Provide<tidyup_test::FakeChestRoom>();
    room.enoughKeys = [] { return true; };
    // Replaces a room that closes itself with one that stays open, so the test decides when the
    // sequence goes on.
    room.show = [this](float) { log.push_back(Stamp("ChestRoom")); };
    room.prizeOwned = [] { return true; };
    room.showPrize = [this] { log.push_back(Stamp("SkinShop")); };
    Win();
    Run(8);
    EXPECT_FALSE(WonWindowShown()) << "the chest room stays open";
    EventManager::Send(ChestRoomClosedEvent::Create());
    Run(0.1);
    EXPECT_TRUE(WonWindowShown());
    ASSERT_GE(log.size(), 2u);
    // The close is sent at 8.00 and the shop opens within that same call. The won window is first
    // seen after the next tick, at 8.05.
    EXPECT_EQ(log[log.size() - 2], "8.00 SkinShop");
    EXPECT_EQ(log.back(), "8.05 Won");

    // The remote switch off, or fewer keys: the room is not shown at all.
    room.prizeOwned = nullptr;
    for (bool switchOn : {false, true}) {
        SCOPED_TRACE(switchOn ? "two keys" : "switch off");
        ForgetWonWindow();
        log.clear();
        store->IsChestRoomActive = std::make_shared<ChestRoom>(switchOn, 2, 2, true, 3, 2);
        // Each pass fails one condition only: first the switch is off with enough keys, then the
        // switch is on without them. So each condition is shown to block the room by itself.
        room.enoughKeys = [switchOn] { return !switchOn; };
        Win();
        Run(5);
        EXPECT_TRUE(WonWindowShown());
        EXPECT_EQ(
            std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.find("ChestRoom") != std::string::npos; }),
            0);
    }
}

TEST_F(LevelEndTest, ContinuePopupThatCannotOrDoesCloseAtOnceHoldsNothingUp) {
    SetRemote("level_end_popups", true);
    // Closed inside its own request: the close must not be lost.
    EventManager::UnregisterHandler<ShowNextLevelContinuePopupEvent>(
        recorder, &typeid(ShowNextLevelContinuePopupEvent));
    auto* popup = engine().CreateGameObject("popup");
    EventManager::RegisterHandler<ShowNextLevelContinuePopupEvent>(
        popup, [](const ShowNextLevelContinuePopupEvent&) {
            // The close arrives before the sending of the request has returned. The sequence has
            // to be ready for it beforehand, or it would wait for an answer already given. The
            // doors close at 3.05, so not even a frame is lost.
            EventManager::Send(OnHideNextLevelContinuePopupEvent::Create());
        });
    Win();
    Run(5);
    EXPECT_EQ(log, (std::vector<std::string>{"0.05 Reset", "3.05 CloseDoor", "4.05 Inter:level_end_inter",
                                             "4.05 Won"}));

    // Nobody to show it: no wait for a pop-up that never comes.
    engine().DestroyImmediate(popup);
    ForgetWonWindow();
    log.clear();
    Win();
    Run(5);
    EXPECT_EQ(log, (std::vector<std::string>{"0.05 Reset", "3.05 CloseDoor", "4.05 Inter:level_end_inter",
                                             "4.05 Won"}));
}

TEST_F(LevelEndTest, PhotoOfferRule) {
    struct Case {
        int first, frequency, last, startLevel, highest;
        bool active, due;
    };
    // n is highest minus startLevel. In the fourth row (7 - 1) % 2 is 0, so only the last level,
    // 5, turns the offer down. Frequency 0 must not reach the division at all. In the final row n
    // is 3 - 5 = -2 and the offer is still due, so frequency 1 is not held back by the first
    // level.
    const Case cases[] = {
        {3, 2, 99, 1, 4, true, true},   // n = 3: (3 - 1) % 2 == 0
        {3, 2, 99, 1, 5, true, false},  // n = 4
        {3, 2, 99, 1, 3, true, false},  // n = 2: before the first level
        {3, 2, 5, 1, 8, true, false},   // n = 7: past the last level
        {3, 2, 99, 1, 4, false, false}, // feed off
        {0, 0, 99, 3, 4, true, false},  // frequency 0: never, even at the start level
        {0, 0, 99, 1, 1, true, false},  // frequency 0, n = 0
        {0, -3, 99, 1, 8, true, true},  // n = 7: (7 - 1) % -3 == 0
        {0, 1, 99, 5, 3, true, true},   // every level
    };
    for (const Case& c : cases) {
        SocialFeatureValues v(true, c.startLevel, 0, 0, 0, c.first, c.frequency, c.last, false, 0);
        EXPECT_EQ(LevelEndManager::IsPhotoOfferDue(v, c.highest, c.active), c.due)
            << "first " << c.first << " frequency " << c.frequency << " highest " << c.highest;
    }
}

TEST_F(LevelEndTest, PhotoOfferWithoutAPopupIsDeclinedAtOnce) {
    levels->highestLevelNumber = 3;
    engine().CreateGameObject("Feed")->AddComponent<SocialMediaUIManager>();
    Win();
    Run(5);
    // With no fake to show the offer, the request, the refusal and the closing doors share one
    // frame at 3.05. When a player declines, as in photo_declined, the doors close one frame after
    // the answer.
    EXPECT_EQ(log, (std::vector<std::string>{"0.05 Reset", "3.05 PhotoOffer", "3.05 Photo:Rejected",
                                             "3.05 CloseDoor", "4.05 Inter:level_end_inter", "4.05 Won"}));
}

} // namespace
