/*
 * Taps the buttons of the bonus level offer and checks what follows: a watched video, no video
 * ready, and a refusal. The fixture registers the window type, provides a bonus level, attaches
 * event handlers to a probe object and only then shows the offer, so a test body starts with the
 * window up. Three of the handlers append to one step list, which is compared whole, so a missing,
 * extra or misplaced event fails the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/meta/bonus_level_window.h"
#include "game/publishing/ad_events.h"
#include "game/publishing/meta_feature_events.h"
#include "meta/level_end_fixture.h"

using namespace game;
using level_end_test::AdAnswer;

namespace {

// The offer window over a level system with one money-bonus level; every step of a play
// is written down in the order it happens, with whether the offer still showed.
class BonusOfferTest : public level_end_test::LevelEndTest {
protected:
    BonusOfferTest() {
        BonusLevelWindow::RegisterType();
        // Slot 0 is null, so the one usable bonus level sits at index 1.
        levels->moneyBonusLevels.Levels = {nullptr, std::make_shared<BonusLevelData>()};
        offer = windows->ForceGet<BonusLevelWindow>();
        eng::GameObject* probe = engine().CreateGameObject("order");
        // A step that arrives while the offer is visible gets a plus, so "load+" instead of "load"
        // fails the comparison and shows that the window closed too late.
        auto note = [this](const char* step) { steps.push_back(std::string(step) + (Shown() ? "+" : "")); };
        EventManager::RegisterHandler<BonusLevelRwCompletedEvent>(
            probe, [note](const BonusLevelRwCompletedEvent&) { note("completed"); });
        EventManager::RegisterHandler<LevelDataLoadedEvent>(
            probe, [note](const LevelDataLoadedEvent&) { note("load"); });
        EventManager::RegisterHandler<BonusRewardedEvent>(
            probe, [note](const BonusRewardedEvent&) { note("rewarded"); });
        // Counted apart from the steps, so a test can expect one report and still demand an empty
        // step list.
        EventManager::RegisterHandler<AdIsNotReadyEvent>(probe,
                                                         [this](const AdIsNotReadyEvent&) { ++notReady; });
        offer->Appear(0, 0);
        Seconds(0.5f);
    }

    bool Shown() const { return offer->IsVisible(); }
    eng::ui::Button* Find(const char* name) {
        eng::Transform* t = offer->transform()->Find(name);
        return t ? t->gameObject()->GetComponent<eng::ui::Button>() : nullptr;
    }
    void Play() {
        eng::ui::Button* play = Find("Content/BonusPlayButton");
        ASSERT_NE(play, nullptr);
        play->Invoke();
        Seconds(0.5f);
    }

    BonusLevelWindow* offer = nullptr;
    std::vector<std::string> steps;
    int notReady = 0;
};

TEST_F(BonusOfferTest, AWatchedVideoClosesTheOfferThenCompletesLoadsTheBonusLevelAndRewards) {
    adAnswer = AdAnswer::Pending; // a video plays for a while
    Play();
    EXPECT_FALSE(Shown()) << "closed at the tap, before the video ends";
    ASSERT_TRUE(video.has_value());
    video->OnCompletedCallback();
    EXPECT_EQ(steps, (std::vector<std::string>{"completed", "load", "rewarded"}));
    // The load event does not tell which kind of level came, so the type is checked too.
    EXPECT_NE(dynamic_cast<const BonusLevelData*>(levels->currentLevel.get()), nullptr);
}

TEST_F(BonusOfferTest, WithoutAVideoTheOfferClosesReportsNotReadyOnceAndLoadsNothing) {
    adAnswer = AdAnswer::NotReady;
    Play();
    // Extra time in which a second report would show up, as the count must be exactly one.
    Seconds(1.0f);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(notReady, 1);
    EXPECT_TRUE(steps.empty());
}

TEST_F(BonusOfferTest, NoThanksWaitsItsRemoteDurationAndDeclinesWithoutALoad) {
    // The fixture has already shown the offer, so it is closed and shown again after the new
    // duration is set.
    offer->Disappear(0, 0, true);
    Seconds(0.5f);
    remoteConfig->NoThanksAppearDuration = 1.5f;
    offer->Appear(0, 0);
    Seconds(1.0f);
    eng::ui::Button* no = Find("Content/BonusNoButton");
    ASSERT_NE(no, nullptr);
    EXPECT_FALSE(no->gameObject()->activeInHierarchy() && no->IsInteractable()) << "hidden for 1.5 s";
    Seconds(1.0f);
    ASSERT_TRUE(no->gameObject()->activeInHierarchy());
    no->Invoke();
    Seconds(0.5f);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(steps.empty());
}

} // namespace
