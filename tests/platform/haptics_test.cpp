/*
 * Checks which haptic presets get played, using a recorder and a rumble hook as witnesses. Support
 * has to be switched on before Play has an effect, and then the recorder and the hook see the same
 * presets in the same order.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/haptics/haptics.h"

using namespace eng;

namespace {

class HapticsTest : public ::testing::Test {
protected:
    // Support and the hook are static state shared by all tests, hence a reset on both sides. The
    // recorder member already exists here and still records afterwards.
    void SetUp() override { Haptics::Reset(); }
    void TearDown() override { Haptics::Reset(); }
    Engine engine;
    HapticsRecorder rec;
};

TEST_F(HapticsTest, NothingPlaysWithoutSupport) {
    Haptics::Play(HapticPreset::MediumImpact);
    EXPECT_TRUE(rec.entries().empty());
}

TEST_F(HapticsTest, PresetsKeepTheLibraryNumbersAndReachTheHook) {
    Haptics::SetSupported(true);
    std::vector<HapticPreset> rumbled;
    Haptics::SetRumbleHook([&](HapticPreset p, RumblePattern r) {
        EXPECT_GT(r.milliseconds, 0);
        rumbled.push_back(p);
    });
    // Moves the engine clock to 0.5 so that the recorded time can be told from a default of 0.
    engine.RunSeconds(0.5, 0.1f);
    Haptics::Play(5);
    Haptics::Play(HapticPreset::SoftImpact);
    Haptics::Play(0);
    Haptics::Play(HapticPreset::None);
    // Play(5) arrives as MediumImpact and Play(0) as Selection; None leaves no entry.
    const std::vector<HapticPreset> want{HapticPreset::MediumImpact, HapticPreset::SoftImpact,
                                         HapticPreset::Selection};
    EXPECT_EQ(rec.presets(), want);
    EXPECT_EQ(rumbled, want);
    EXPECT_NEAR(rec.entries()[0].time, 0.5, 1e-6);
    EXPECT_EQ(rec.Count(HapticPreset::SoftImpact), 1);
    EXPECT_STREQ(HapticPresetName(HapticPreset::RigidImpact), "RigidImpact");
}

TEST_F(HapticsTest, OutOfRangeNumbersWarnAndPlayNothing) {
    Haptics::SetSupported(true);
    LogCapture log;
    // -1 lies just below the valid numbers, the others above them; each must log its own warning.
    for (int bad : {-1, 9, 1000})
        Haptics::Play(bad);
    EXPECT_TRUE(rec.entries().empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

} // namespace
