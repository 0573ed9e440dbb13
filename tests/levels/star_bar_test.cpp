/*
 * Drives the in-game star bar with events and fixed frames, and checks its fill, stars, slide and
 * fill mark. The fixture builds a bar with a fill 500 units high, so a share of progress converts
 * directly to a height. Load goes before Progress because loading sets the thresholds that place
 * the stars and decide when they light. Progress gives the fill a new target, and the fill moves
 * toward it as frames are ticked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/framework/event_manager.h"
#include "game/framework/game_state_events.h"
#include "game/framework/input_system.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/pass_condition_system.h"
#include "game/levels/star_bar.h"
#include "platform/services/remote_values.h"

using namespace game;

namespace {

class StarBarTest : public FrameworkTest {
protected:
    StarBarTest() {
        pass = Tovan::GetSystem<PassConditionSystem>();
        levels = Tovan::GetSystem<LevelSystem>();
        levels->currentLevel = std::make_shared<LevelData>();
        bar = BuildInGameStarPanel(engine());
        // A fill 500 units high, as tall as the bar's own rect.
        bar->fillableImage->rectTransform()->Place({0.5f, 0}, {0.5f, 0}, {50, 500}, {0, 0});
        engine().Tick(kFrame);
    }
    // A store exists only if the test called SetRemote; leaving it installed would carry its
    // values into later tests.
    ~StarBarTest() override {
        if (remote_) eng::services::RemoteValueStore::SetInstance(nullptr);
    }

    static constexpr float kFrame = 1.0f / 60.0f;

    void SetRemote(const std::string& key, nlohmann::json value) {
        if (!remote_) {
            remote_ = std::make_shared<eng::services::LocalRemoteValueStore>();
            eng::services::RemoteValueStore::SetInstance(remote_);
        }
        remote_->SetValue(key, std::move(value));
    }
    void Load() { EventManager::Send(LevelLoadedEvent::Create(levels->currentLevel, LoadingType::None, 2)); }
    // The star count sent is 0 whatever the progress, so a star that lights does so from the fill
    // and the thresholds, not from this number.
    void Progress(float p) { EventManager::Send(StarProgressUpdateEvent::Create(p, 0)); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine().Tick(kFrame);
    }
    float Fill() const { return bar->fillableImage->fillAmount(); }
    Star* StarAt(int i) const { return bar->stars[size_t(i)].get(); }
    bool Lit(int i) const {
        return StarAt(i)->isOpened &&
               StarAt(i)->GetComponent<ScaleStarAnimationHandler>()->starImage->activeSelf();
    }
    eng::Vec2 Anchored(const Star* s) const { return eng::ui::GetRect(s)->anchoredPosition(); }
    eng::Vec2 Panel() const { return bar->rect->anchoredPosition(); }

    PassConditionSystem* pass = nullptr;
    LevelSystem* levels = nullptr;
    InGameStarPanel* bar = nullptr;

private:
    std::shared_ptr<eng::services::LocalRemoteValueStore> remote_;
};

TEST_F(StarBarTest, StarsSitAtTheThresholdHeightsOfTheLoadedLevel) {
    ASSERT_EQ(bar->stars.size(), 3u);
    const float x = Anchored(StarAt(1)).x;
    Load(); // the thresholds are set, then the bar is told
    // The heights checked below are these percentages of the 500 unit fill: 60 gives 300, 80 gives
    // 400 and 100 gives 500.
    ASSERT_EQ(pass->PassConditions(), (std::vector<int>{60, 80, 100}));
    EXPECT_EQ(Anchored(StarAt(0)).y, 300);
    EXPECT_EQ(Anchored(StarAt(1)).y, 400);
    EXPECT_EQ(Anchored(StarAt(2)).y, 500);
    EXPECT_EQ(Anchored(StarAt(1)).x, x) << "each star keeps its x";
}

TEST_F(StarBarTest, FillRisesPerFrameDropsAtOnceAndLightsAndDarkensStars) {
    Load();
    Progress(0.5f);
    int frames = 0;
    // The fill rises about 0.02 a frame, so 0.5 takes 25 frames. The cap of 100 ends the loop if
    // the fill stops short, and the small margin absorbs float rounding.
    while (Fill() < 0.5f - 1e-4f && frames < 100) {
        Frames(1);
        ++frames;
        EXPECT_FALSE(Lit(0));
    }
    EXPECT_EQ(frames, 25);
    Frames(3);
    EXPECT_FLOAT_EQ(Fill(), 0.5f) << "stops at the target";

    Progress(0.58f);
    Frames(5);
    EXPECT_FALSE(Lit(0));
    // One frame takes the fill from 0.58 to about 0.60, where rounding may leave it just under or
    // over the threshold. The star is therefore compared with the fill itself; the second frame
    // reaches 0.62 and must light it.
    Progress(0.62f);
    Frames(1);
    EXPECT_EQ(Lit(0), Fill() >= 60 * 0.01f) << "lit on the frame the fill reaches the threshold";
    Frames(1);
    EXPECT_TRUE(Lit(0));
    EXPECT_FALSE(Lit(1));
    auto* look = StarAt(0)->GetComponent<ScaleStarAnimationHandler>();
    Frames(20);
    EXPECT_GT(look->scalableRect->localScale().x, 1.1f) << "the lit star scales up";

    // A take-back below the threshold: down at once, the star goes dark.
    Progress(0.55f);
    Frames(1);
    EXPECT_FLOAT_EQ(Fill(), 0.55f);
    EXPECT_FALSE(Lit(0));
    EXPECT_EQ(look->scalableRect->localScale(), eng::Vec3::One());
}

TEST_F(StarBarTest, LitStarWithPulsesPulsesOncePerSecond) {
    StarAt(0)->isVibrateEnabled = true;
    auto* look = StarAt(0)->GetComponent<ScaleStarAnimationHandler>();
    Frames(70); // past the first second of game time
    Load();
    Progress(0.7f);
    std::vector<float> pulses;
    // The 190 frames are about 3.2 s. The fill needs some 30 frames to reach 0.6, so pulses come
    // near frames 30, 91 and 152, and a fourth would fall after the window.
    for (int i = 0; i < 60 * 3 + 10; ++i) {
        const float before = look->lastVibrationTime;
        Frames(1);
        if (look->lastVibrationTime != before) pulses.push_back(look->lastVibrationTime);
    }
    ASSERT_EQ(pulses.size(), 3u);
    for (size_t i = 1; i < pulses.size(); ++i) {
        EXPECT_GT(pulses[i] - pulses[i - 1], 1.0f);
        EXPECT_LT(pulses[i] - pulses[i - 1], 1.0f + 2 * kFrame);
    }
    EXPECT_FALSE(StarAt(1)->GetComponent<ScaleStarAnimationHandler>()->lastVibrationTime > 0) << "not lit";
}

TEST_F(StarBarTest, SlidesInOnPlayInStandardLevelsAndOutAfterTheWin) {
    struct Case {
        GameLevelType type;
        bool shownWhilePlaying;
    };
    // Both kinds run on the same bar, so the second case relies on the first having ended with the
    // bar closed.
    for (Case c : {Case{GameLevelType::STANDARD, true}, Case{GameLevelType::CHALLENGE, false}}) {
        SCOPED_TRACE(int(c.type));
        auto level = std::make_shared<LevelData>();
        level->gameLevelType = c.type;
        levels->currentLevel = level;
        Load();
        Frames(40);
        EXPECT_EQ(Panel(), eng::Vec2(bar->closedAnchoredPosition.x, bar->closedAnchoredPosition.y));
        EventManager::Send(GamePlayingEvent::Create(nullptr));
        Frames(40);
        const eng::Vec3 expected =
            c.shownWhilePlaying ? bar->openedAnchoredPosition : bar->closedAnchoredPosition;
        EXPECT_EQ(Panel(), eng::Vec2(expected.x, expected.y));
        EventManager::Send(GameWonEvent::Create(nullptr));
        // 50 frames are about 0.83 s and 100 about 1.67 s, so the bar waits out the first second
        // and has finished sliding by the last check.
        Frames(50);
        EXPECT_EQ(Panel(), eng::Vec2(expected.x, expected.y)) << "still there within the first second";
        Frames(50);
        EXPECT_EQ(Panel(), eng::Vec2(bar->closedAnchoredPosition.x, bar->closedAnchoredPosition.y));
    }
}

TEST_F(StarBarTest, FillMarkShowsOnlyWhileAFingerIsDownAndTheFillRises) {
    auto* input = Tovan::GetSystem<InputSystem>();
    Load();
    Progress(0.4f);
    Frames(2);
    EXPECT_FALSE(bar->particleSystem->activeSelf());
    input->OnDown.Emit({10, 10});
    Frames(2);
    EXPECT_TRUE(bar->particleSystem->activeSelf());
    // The tolerance is 10.5 units, a little more than one frame's rise of about 0.02 of 500, so
    // the mark may be a frame apart from the fill.
    EXPECT_NEAR(bar->particleSystemTransform->anchoredPosition().y, 500 * Fill(), 500 * 0.021f);
    input->OnUp.Emit({10, 10});
    Frames(1);
    EXPECT_FALSE(bar->particleSystem->activeSelf());
    input->OnPanExecuting.Emit({0, 0});
    // Five frames have raised the fill to about 0.1, so 15 more reach 0.4 and 30 are enough; 0.4
    // of 500 is 200.
    Frames(30);
    EXPECT_NEAR(bar->particleSystemTransform->anchoredPosition().y, 200, 0.01f) << "at the top of the fill";
}

TEST_F(StarBarTest, RankFeatureSwitchesTheBarOff) {
    SetRemote("ranking_system", true);
    Load();
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    Progress(0.9f);
    // A working bar would reach 0.9 in about 45 frames, so a fill still at 0 after 60 shows that
    // progress no longer moves it.
    Frames(60);
    EXPECT_EQ(Fill(), 0);
}

} // namespace
