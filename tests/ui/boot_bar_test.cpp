/*
 * Runs the loading bar on the test engine in 0.1 s frames and reads back its percentage, label and
 * slider. The fixture creates the bar before each test body; the tests then steer it with limit
 * events, with the scene-loaded event that finishes it, or by setting a value directly. Time
 * passes only while frames are run, so what is checked right after a Send happened inside that
 * call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/config/ui_records.h"
#include "game/framework/event_manager.h"
#include "game/framework/scene_system.h"
#include "game/ui/game_open_loading.h"
#include "platform/assets/assets.h"
#include "platform/ui/graphic.h"

using namespace game;

namespace {

class BootBarTest : public FrameworkTest {
protected:
    BootBarTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        bar = eng::Handle<GameOpenLoading>(GameOpenLoading::Create(engine()));
    }
    // 0.1-s frames: one step of the bar every two frames.
    void Seconds(float s) { engine().RunFrames(int(s * 10 + 0.5f), 0.1f); }
    // The distinct percentages shown over `s` seconds, in order.
    std::vector<int> Shown(float s) {
        // Repeats collapse into one entry, but a step backwards would add a new one, so comparing
        // the whole list also proves that the bar never went down.
        std::vector<int> out;
        for (int i = 0; i < int(s * 10 + 0.5f); ++i) {
            engine().RunFrames(1, 0.1f);
            if (out.empty() || out.back() != bar->CurrentPercentage())
                out.push_back(bar->CurrentPercentage());
            EXPECT_EQ(bar->percentageText->text(), std::to_string(bar->CurrentPercentage()) + "%");
        }
        return out;
    }

    eng::Handle<GameOpenLoading> bar;
};

TEST_F(BootBarTest, LimitsSentTogetherClimbInFivePercentStepsAndHoldAtTheLast) {
    ASSERT_TRUE(bar);
    ASSERT_TRUE(bar->slider && bar->percentageText) << "the template wires the bar's parts";
    EXPECT_EQ(bar->CurrentPercentage(), 0);
    for (int limit : {25, 40, 60, 80})
        EventManager::Send(SetGameOpenLoadingPercentageEvent::Create(limit));

    std::vector<int> expected;
    for (int p = 0; p <= 80; p += 5)
        expected.push_back(p);
    // Reaching 80 takes 16 steps of two frames, about 3.2 s; the rest of the 6 s shows that it
    // holds there.
    EXPECT_EQ(Shown(6), expected) << "0 % first, then 5 % per 0.2 s, held at 80";
    EXPECT_FLOAT_EQ(bar->slider->value(), 0.8f);

    // A later limit may lower the bar's ceiling: it stops moving, never goes back.
    EventManager::Send(SetGameOpenLoadingPercentageEvent::Create(60));
    EXPECT_EQ(Shown(1), std::vector<int>{80});
}

TEST_F(BootBarTest, WithoutLimitsItHoldsAtTwentyAndTheGameSceneCompletesAndRemovesIt) {
    ASSERT_TRUE(bar);
    EXPECT_EQ(Shown(3), (std::vector<int>{0, 5, 10, 15, 20}));
    EXPECT_EQ(bar->CurrentPercentageLimit(), 20);

    // The handle is taken while the bar still exists, because it is tested after the removal, when
    // `bar` can no longer be used to reach the object.
    eng::Handle<eng::GameObject> object(bar->gameObject());
    auto touchable = [&] {
        int n = 0;
        for (auto* g : bar->gameObject()->GetComponentsInChildren<eng::ui::Graphic>(true))
            n += g->raycastTarget();
        return n;
    };
    EXPECT_GT(touchable(), 0) << "while loading, touches stop at the bar";
    EventManager::Send(GameSceneLoadedEvent::Create(std::string("Scenes/Game")));
    EXPECT_EQ(touchable(), 0) << "done, it lets them through to the level for its last 0.4 s";
    EXPECT_EQ(bar->CurrentPercentage(), 100);
    EXPECT_EQ(bar->percentageText->text(), "100%");
    EXPECT_FLOAT_EQ(bar->slider->value(), 1.0f);
    // Three frames stop short of the 0.4 s hold; the two that follow bring the total to 0.5 s and
    // pass it.
    Seconds(0.3f);
    ASSERT_TRUE(object) << "kept 0.4 s at 100 %";
    EXPECT_EQ(bar->CurrentPercentage(), 100) << "the stepping stopped";
    Seconds(0.2f);
    EXPECT_FALSE(object) << "then the whole bar is gone";
}

TEST_F(BootBarTest, RoundingOfTheShownPercentTakesTiesToEven) {
    ASSERT_TRUE(bar);
    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true ties and go to 12 and 38.
    // Rounding halves up would give 13 for the first.
    const std::pair<float, int> cases[] = {{0.125f, 12}, {0.375f, 38}, {0.2549f, 25}, {0.999f, 100}};
    for (const auto& [value, percent] : cases) {
        bar->ChangeValue(value);
        EXPECT_EQ(bar->CurrentPercentage(), percent) << value;
        EXPECT_EQ(bar->percentageText->text(), std::to_string(percent) + "%");
    }
}

} // namespace
