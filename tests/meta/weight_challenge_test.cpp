/*
 * Drives the weight-challenge scale through its hooks and level events, then checks wins, the
 * pending hold and where the challenge box is parented. The fixture builds the scale and loads a
 * challenge level that needs 2.5 kg; the tests then emit weight changes and let time run. Weights
 * add up within a test, so each expected reading depends on the emits before it.
 */
#include <gtest/gtest.h>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_controller.h"
#include "game/levels/level_events.h"
#include "game/meta/weight_challenge.h"
#include "meta/level_end_fixture.h"

using namespace game;

namespace {

// The remote switch is set before the controller is added, and the environment and the win
// listener are in place before the level-loaded event goes out.
class WeightScaleTest : public level_end_test::LevelEndTest {
protected:
    WeightScaleTest() {
        remote().SetValue("is_weight_challenge_enable", true);
        eng::GameObject* go = engine().CreateGameObject("Scale");
        scale = go->AddComponent<WeightChallengeEnvironmentController>();
        scale->m_WeightChallengeEnvironment.Reset(engine().CreateGameObject("Env", go->transform()));
        scale->m_WeightAmountTextAnimationDuration = 0.25f;
        win_ = ChallengeHooks().OnWeightChallengeWin.Connect([this] { ++wins; });
        auto level = std::make_shared<LevelData>();
        level->gameLevelType = GameLevelType::CHALLENGE;
        level->weightChallengeRequiredKG = 2.5f;
        EventManager::Send(LevelLoadedEvent::Create(level, LoadingType::None, 1));
    }
    void Add(float kg) { ChallengeHooks().OnWeightAmountTextUpdate.Emit(kg); }

    WeightChallengeEnvironmentController* scale = nullptr;
    int wins = 0;

private:
    eng::Connection win_;
};

TEST_F(WeightScaleTest, TheReadingHeldOnTargetForHalfASecondWins) {
    EXPECT_TRUE(scale->m_WeightChallengeEnvironment->activeSelf());
    Add(2.0f);
    // The sum is 2.504 against a target of 2.5, so the match has a tolerance and is not exact.
    Add(0.504f);
    Seconds(0.3f); // the read-out settles
    EXPECT_TRUE(scale->winCheckPending());
    // The read-out takes 0.25 s and the hold 0.5 s, so the win falls due near 0.75 s: none yet at
    // 0.7 s, one by 0.9 s.
    Seconds(0.4f);
    EXPECT_EQ(wins, 0);
    Seconds(0.2f);
    EXPECT_EQ(wins, 1);
}

TEST_F(WeightScaleTest, AChangeWithinTheHoldCancelsAndAReplacedReadOutStartsNoCheck) {
    Add(2.5f);
    Seconds(0.3f);
    ASSERT_TRUE(scale->winCheckPending());
    Add(0.3f); // in again within the half second
    EXPECT_FALSE(scale->winCheckPending());
    Seconds(1.0f);
    EXPECT_EQ(wins, 0);

    // On target for a moment, off again before the read-out ends: the first read-out's
    // completion must not start a check.
    Add(-0.3f);
    Seconds(0.05f);
    // The reading goes from 2.8 to 2.5 and, only 0.05 s into the 0.25 s read-out, on to 3.1.
    Add(0.6f);
    Seconds(1.5f);
    EXPECT_EQ(wins, 0);
    EXPECT_FLOAT_EQ(scale->GetCurrentWeightAmount(), 3.1f);
}

TEST_F(WeightScaleTest, TheChallengeBoxSitsOnTheSeatUntilItsLevelGoes) {
    eng::GameObject* seat =
        engine().CreateGameObject("Seat", scale->m_WeightChallengeEnvironment->transform());
    seat->transform()->SetLocalPosition({0, 0.3f, 0});
    scale->m_BoxPoint.Reset(seat->transform());
    eng::GameObject* boxes = engine().CreateGameObject("Boxes");
    auto* grid = engine().CreateGameObject("box", boxes->transform())->AddComponent<BaseBoxGrid>();
    grid->transform()->SetPosition({1, 2, 3});
    grid->transform()->SetEulerAngles({-30, 0, 0});
    auto* box = engine().CreateGameObject("controller", grid->transform())->AddComponent<BoxConroller>();
    box->parentTransform.Reset(grid->transform());

    ChallengeHooks().OnChallengeBoxSetPosition.Emit(box);
    Seconds(0.05f);
    EXPECT_EQ(grid->transform()->parent(), boxes->transform()) << "seated after a tenth of a second";
    Seconds(0.1f);
    ASSERT_EQ(grid->transform()->parent(), seat->transform());
    EXPECT_TRUE(eng::Approximately(grid->transform()->localPosition(), eng::Vec3::Zero()));
    // The seat has a local height of 0.3, yet the box keeps its world position at zero local
    // offset, so it is the scale that moves.
    EXPECT_TRUE(eng::Approximately(grid->transform()->position(), eng::Vec3(1, 2, 3)))
        << "the scale stands where the box was built";

    EventManager::Send(LevelUnloadedEvent::Create());
    EXPECT_EQ(grid->transform()->parent(), boxes->transform()) << "back with its level for the despawn";
}

TEST_F(WeightScaleTest, OffAChallengeLevelTheScaleStaysHidden) {
    auto level = std::make_shared<LevelData>();
    // The fixture's challenge level has already shown the environment, so this second load has to
    // hide it again.
    EventManager::Send(LevelLoadedEvent::Create(level, LoadingType::None, 1));
    EXPECT_FALSE(scale->m_WeightChallengeEnvironment->activeSelf());
}

} // namespace
