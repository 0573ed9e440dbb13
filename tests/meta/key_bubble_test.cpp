/*
 * Checks the key bubble at two levels: the entry and path rules on their own, then the live canvas
 * driven by game events and ticked frames. The fixture builds on the level-end one, so a tap on
 * the bubble goes through its ad handlers and `adAnswer` decides how the video ends. Both canvas
 * tests send a playing event first and count the wait for the bubble from there.
 */
#include <gtest/gtest.h>

#include "game/framework/game_state_events.h"
#include "game/meta/chest_room_seam.h"
#include "game/meta/chest_room_system.h"
#include "game/meta/key_bubble.h"
#include "meta/level_end_fixture.h"
#include "platform/ui/rect_transform.h"

using namespace game;
using level_end_test::AdAnswer;

namespace {

TEST(KeyBubbleRules, EntryOutsideOneEdgeAndPathPointsInsideTheBounds) {
    const BubbleSpace s{1080, 1920, 100, 100};
    eng::Random r(7);
    for (int i = 0; i < 200; ++i) {
        const eng::Vec2 e = BubbleEntryPoint(s, r);
        const bool outsideOneEdge =
            e.x == -250 || e.x == s.width + 250 || e.y == -250 || e.y == s.height + 250;
        EXPECT_TRUE(outsideOneEdge) << e.x << ", " << e.y;
        const auto path = BubblePath(s, e, r);
        ASSERT_EQ(path.size(), 9u);
        // Index 0 is left out because a path may begin at the entry point, off the screen. The
        // other eight points must lie at x 100 to 980 and y 292 to 1820, where 292 is a tenth of
        // 1920 plus 100.
        for (size_t k = 1; k < path.size(); ++k) {
            EXPECT_GE(path[k].x, 100);
            EXPECT_LE(path[k].x, s.width - 100);
            EXPECT_GE(path[k].y, 0.1f * s.height + 100);
            EXPECT_LE(path[k].y, s.height - 100);
        }
    }
}

class KeyBubbleTest : public level_end_test::LevelEndTest {
protected:
    KeyBubbleTest() {
        ProvideChestRoomSeams();
        remoteConfig->IsChestRoomActive = std::make_shared<const ChestRoom>(true, 2, 2, true, 1, -1);
        system = Tovan::GetSystem<ChestRoomSystem>();
        canvas = windows->ForceGet<KeyBubbleCanvas>();
    }
    double Keys() { return Tovan::GetSystem<CurrencySystem>()->GetCurrency(CurrencySystem::Key)->Currency(); }
    void Play() { EventManager::Send(GamePlayingEvent::Create()); }

    ChestRoomSystem* system = nullptr;
    KeyBubbleCanvas* canvas = nullptr;
};

TEST_F(KeyBubbleTest, EntersBetweenThreeAndTenSecondsAndTakesTapsOnlyThen) {
    ASSERT_NE(canvas, nullptr);
    Play();
    BubbleInputController* input = canvas->input();
    Seconds(2.9f);
    EXPECT_FALSE(canvas->BubbleVisible());
    input->OnClick(); // still out of sight
    EXPECT_FALSE(input->isRewardedWatched);
    // 2.9 seconds round to 93 frames and this allows 230 more, so the bubble has to show by frame
    // 323, about 10.1 seconds in.
    ASSERT_TRUE(FramesUntil([&] { return canvas->BubbleVisible(); }, int(7.2f / kDt)));
    EXPECT_TRUE(input->isSelectable);

    adAnswer = AdAnswer::Completed;
    input->OnClick();
    // The first tap has already completed its video inside the click, so this one must not pay a
    // second key.
    input->OnClick();
    EXPECT_DOUBLE_EQ(Keys(), 1);
    Frames(2);
    EXPECT_FALSE(canvas->BubbleVisible());
    EXPECT_FALSE(system->IsRwBubbleActiveInLevel()) << "one key a level";
}

TEST_F(KeyBubbleTest, AWinDuringTheWaitKeepsItHiddenAndALateFailedVideoLeavesItUntappable) {
    Play();
    Seconds(1.0f);
    EventManager::Send(GameWonEvent::Create());
    // With the second before the win this makes 12 seconds, past the latest moment the bubble
    // could enter.
    Seconds(11.0f);
    EXPECT_FALSE(canvas->BubbleVisible());

    Play();
    ASSERT_TRUE(FramesUntil([&] { return canvas->BubbleVisible(); }, int(10.5f / kDt)));
    adAnswer = AdAnswer::Pending;
    BubbleInputController* input = canvas->input();
    input->OnClick();
    ASSERT_TRUE(video.has_value());
    // The win arrives while the video is still open, so the failure callback runs after the level
    // is over and must not make the bubble tappable again.
    EventManager::Send(GameWonEvent::Create());
    video->OnFailedCallback();
    EXPECT_FALSE(input->isSelectable);
    EXPECT_DOUBLE_EQ(Keys(), 0);
}

} // namespace
