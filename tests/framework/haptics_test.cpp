/*
 * Checks which haptic presets reach the device and when, using a recorder in place of real
 * hardware. Game events go to HapticManager, which picks a preset and limits failure taps, while
 * VibrationSystem holds the on/off setting and its own shorter limit for direct triggers. Both
 * limits run on game time, so the tests step the clock with RunTo and compare the recorded presets
 * and times. A manager must exist before events are sent, and it has to be made anew after
 * Restart.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/flow/haptic_manager.h"
#include "game/framework/save_system.h"
#include "game/framework/vibration_system.h"

using namespace game;
using eng::HapticPreset;

namespace {

class HapticsTest : public FrameworkTest {
protected:
    // Support is a global switch, so the destructor resets it to keep one test's choice out of the
    // next.
    HapticsTest() { eng::Haptics::SetSupported(true); }
    ~HapticsTest() override { eng::Haptics::Reset(); }

    VibrationSystem* vibration() { return Tovan::GetSystem<VibrationSystem>(); }
    HapticManager* MakeManager() {
        return engine().CreateGameObject("Haptics")->AddComponent<HapticManager>();
    }
    // Steps the clock to a game time (in 10 ms frames).
    void RunTo(double seconds) {
        // The small slack stops summed float steps from adding an extra frame. A time already
        // reached returns at once, so target times must rise within a test.
        while (engine().time().time < seconds - 1e-6)
            engine().Tick(0.01f);
    }

    // Belongs to the fixture and not to the engine, so it keeps its entries across Restart until
    // Clear is called.
    eng::HapticsRecorder rec;
};

TEST_F(HapticsTest, EventsPlayTheirPresetsOnlyWhenSupportedAndSwitchedOn) {
    MakeManager();
    // Sent in the order of the expected presets: placing gives the medium tap, declining the light
    // one, buying the success pattern.
    auto sendAll = [] {
        EventManager::Send(ObjectPlaceHapticEvent::Create());
        EventManager::Send(NoAdsPopUpNoThanksButtonClickedEvent::Create());
        EventManager::Send(NoAdsPopUpBuyButtonClickEvent::Create());
    };
    struct Case {
        const char* name;
        bool supported;
        bool enabled;
        std::vector<HapticPreset> played;
    } cases[] = {
        {"on", true, true, {HapticPreset::MediumImpact, HapticPreset::LightImpact, HapticPreset::Success}},
        {"switched off", true, false, {}},
        {"no device support", false, true, {}},
    };
    for (const auto& c : cases) {
        // Drops the previous case's engine and manager; otherwise two managers would answer the
        // same event.
        Restart();
        eng::Haptics::SetSupported(c.supported);
        vibration()->SetIsVibrationEnabled(c.enabled);
        MakeManager();
        rec.Clear();
        sendAll();
        EXPECT_EQ(rec.presets(), c.played) << c.name;
    }
}

TEST_F(HapticsTest, WrongFitsGiveAtMostOneFailurePerThirdOfASecondOfGameTime) {
    HapticManager* manager = MakeManager();
    // The rows share one clock and one manager, so their times keep rising, and each row starts
    // more than 0.3 s after the last failure played.
    struct Case {
        const char* name;
        std::vector<double> at; // game times of the wrong fits
        std::vector<double> failures;
    } cases[] = {
        {"0.2 s apart, then 0.35 s after the first", {1.0, 1.2, 1.35}, {1.0, 1.35}},
        {"a drag over many cells", {2.0, 2.05, 2.1, 2.15, 2.2, 2.25, 2.3, 2.35, 2.4}, {2.0, 2.35}},
        {"just under and just over 0.3 s", {3.0, 3.29, 3.31}, {3.0, 3.31}},
    };
    for (const auto& c : cases) {
        rec.Clear();
        // The gap counts from the last tap played, not the last wrong fit. With fits at 1.0, 1.2
        // and 1.35, the second is 0.2 s after a tap and stays silent; the third is 0.35 s after it
        // and plays, though only 0.15 s after the second.
        for (double t : c.at) {
            RunTo(t);
            EventManager::Send(ObjectNonPlacableHpaticEvent::Create());
        }
        std::vector<double> got;
        for (const auto& e : rec.entries()) {
            EXPECT_EQ(e.preset, HapticPreset::Failure);
            got.push_back(e.time);
        }
        ASSERT_EQ(got.size(), c.failures.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.failures[i], 1e-3) << c.name;
    }
    EXPECT_NEAR(manager->lastFailHapticTime, 3.31, 1e-3);

    // The throttle runs on game time: while the game is paused, no time passes.
    rec.Clear();
    RunTo(4.0);
    EventManager::Send(ObjectNonPlacableHpaticEvent::Create());
    // With the scale at 0 the clock stays at 4.0 through 100 frames, so the second wrong fit is
    // still inside the gap. RunTo would loop forever here.
    engine().SetTimeScale(0);
    engine().RunFrames(100, 0.01f);
    EventManager::Send(ObjectNonPlacableHpaticEvent::Create());
    EXPECT_EQ(rec.Count(HapticPreset::Failure), 1);
}

TEST_F(HapticsTest, ThrottledTriggerPlaysOncePerTwentiethOfASecondAcrossCallers) {
    RunTo(1.0);
    vibration()->TriggerHaptic(HapticPreset::SoftImpact);
    vibration()->TriggerHaptic(HapticPreset::HeavyImpact); // same frame
    RunTo(1.04);
    vibration()->TriggerHaptic(HapticPreset::SoftImpact);
    RunTo(1.06);
    vibration()->TriggerHaptic(HapticPreset::Warning);
    // One limit covers all presets: 1.0 plays, the same frame and 1.04 are dropped, and 1.06 plays
    // because 0.06 s have passed since 1.0.
    EXPECT_EQ(rec.presets(), (std::vector<HapticPreset>{HapticPreset::SoftImpact, HapticPreset::Warning}));
    EXPECT_NEAR(VibrationSystem::lastHapticTime(), 1.06, 1e-3);
}

TEST_F(HapticsTest, SwitchingOffIsToldAndSilentSwitchingOnConfirmsWithOneMediumTap) {
    std::vector<bool> told;
    eng::GameObject* listener = engine().CreateGameObject("Listener");
    EventManager::RegisterHandler<VibrationChangeEvent>(
        listener, [&](const VibrationChangeEvent& e) { told.push_back(e.VibrationStatus); });

    // Flips the setting and returns the new value; it starts switched on, so the first call gives
    // false.
    EXPECT_FALSE(vibration()->ChangeVibrationStatus());
    EXPECT_TRUE(rec.entries().empty());
    EXPECT_TRUE(vibration()->ChangeVibrationStatus());
    EXPECT_EQ(rec.presets(), std::vector<HapticPreset>{HapticPreset::MediumImpact});
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

TEST_F(HapticsTest, VibrationSettingSurvivesARestartUnderItsKey) {
    EXPECT_TRUE(vibration()->IsVibrationEnabled());
    vibration()->ChangeVibrationStatus();
    Tovan::GetSystem<SaveSystem>()->PersistAllSavedData();
    Restart();
    // The fallback is true, so a false result can only come from the value saved before the
    // restart.
    EXPECT_FALSE(Tovan::GetSystem<SaveSystem>()->Get<bool>(SaveKeys::Vibration::IsVibrationEnabled, true));
    EXPECT_FALSE(vibration()->IsVibrationEnabled());
    MakeManager();
    EventManager::Send(ObjectPlaceHapticEvent::Create());
    EXPECT_TRUE(rec.entries().empty());
}

TEST_F(HapticsTest, DisabledManagerHearsNothing) {
    HapticManager* manager = MakeManager();
    manager->SetEnabled(false);
    RunTo(1.0);
    EventManager::Send(ObjectPlaceHapticEvent::Create());
    EventManager::Send(ObjectNonPlacableHpaticEvent::Create());
    EventManager::Send(NoAdsPopUpBuyButtonClickEvent::Create());
    EXPECT_TRUE(rec.entries().empty());
    manager->SetEnabled(true);
    EventManager::Send(ObjectPlaceHapticEvent::Create());
    // Exactly one tap: events sent while the manager was disabled are not played later.
    EXPECT_EQ(rec.presets(), std::vector<HapticPreset>{HapticPreset::MediumImpact});
}

} // namespace
