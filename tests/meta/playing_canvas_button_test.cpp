/*
 * Follows a rewarded-video button from press to ending and checks that the window it sits on never
 * stays blocked. A press first asks whether an ad is ready; if so the window's blocker goes up,
 * the button hides and a video is requested, and one of the request's callbacks ends it. The
 * fixture plays the ad layer, answering readiness at once and keeping the request so a test can
 * end it whenever it likes, even after the button has been disabled or destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/framework/event_manager.h"
#include "game/meta/playing_canvas_button.h"
#include "game/publishing/ad_events.h"
#include "game/ui/fading_window.h"
#include "game/ui/game_won_window.h"
#include "game/ui/main_windows.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

using namespace game;

namespace {

// A subclass that replaces only the two video endings, as the simple boosters do.
class CountingButton : public PlayingCanvasButton {
public:
    int successes = 0, failures = 0, inits = 0, deinits = 0;
    void InternalInitiaize() override { ++inits; }
    void InternalDeinitilize() override { ++deinits; }
    void OnRewardedVideoSucess() override {
        // The base version runs first and the count follows, so a count shows that the whole
        // ending was handled and the base's work is not lost by overriding.
        PlayingCanvasButton::OnRewardedVideoSucess();
        ++successes;
    }
    void OnRewardedVideoFailOrSkipped() override {
        PlayingCanvasButton::OnRewardedVideoFailOrSkipped();
        ++failures;
    }
};

// NotReady is the one case in which no video starts. The other four match the callbacks of a video
// request.
enum class Ending { NotReady, Completed, Failed, Skipped, Editor };

// A window with a blocker, a button on it, and an ad layer that answers readiness at once
// and keeps the video request for the test to end.
class RewardedButtonTest : public FrameworkTest {
protected:
    RewardedButtonTest() {
        eng::GameObject* w = eng::ui::CreateUIObject("Window");
        window = w->AddComponent<GamePlayWindow>();
        blocker = eng::ui::CreateUIObject("Blocker", w->transform());
        // Starts inactive, so an active blocker later can only mean that a button press raised it.
        blocker->SetActive(false);
        window->SetBlocker(blocker);
        // Created under the window, which already has its blocker. Adding the component also
        // enables it at once, so `inits` is 1 before a test begins.
        button = eng::ui::CreateUIObject("Button", w->transform())->AddComponent<CountingButton>();

        ads = engine().CreateGameObject("ads");
        EventManager::RegisterHandler<IsRewardedAdReadyEvent>(ads, [this](const IsRewardedAdReadyEvent& e) {
            ++readyAsks;
            // Answers inside the event, so `_ShowRewardedAd` has the result before it returns. The
            // late answer has a test of its own.
            e.OnRewardedVideoReadyCallback(ready);
        });
        EventManager::RegisterHandler<ShowRewardedVideoEvent>(
            ads, [this](const ShowRewardedVideoEvent& e) { request = e; });
    }

    void End(Ending ending) {
        if (ending == Ending::NotReady) return;
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after `End` still run.
        ASSERT_TRUE(request.has_value());
        // Works on a copy, so the callbacks stay alive even if ending one video makes a new
        // request that overwrites `request`.
        const ShowRewardedVideoEvent r = *request;
        switch (ending) {
        case Ending::Completed:
            r.OnCompletedCallback();
            break;
        case Ending::Failed:
            r.OnFailedCallback();
            break;
        case Ending::Skipped:
            r.OnSkipCallback();
            break;
        case Ending::Editor:
            r.OnEditorCallback();
            break;
        case Ending::NotReady:
            break;
        }
    }

    // Shown means all three at once: fully opaque, interactable and catching taps. A button that
    // is only half restored counts as hidden.
    bool Visible() {
        auto* g = button->canvasGroup();
        return g->alpha() == 1.0f && g->interactable() && g->blocksRaycasts();
    }

    GamePlayWindow* window = nullptr;
    eng::GameObject* blocker = nullptr;
    CountingButton* button = nullptr;
    // The handlers are registered on this object, so destroying it takes the ad layer away.
    eng::GameObject* ads = nullptr;
    bool ready = true;
    int readyAsks = 0;
    std::optional<ShowRewardedVideoEvent> request;
};

TEST_F(RewardedButtonTest, EnableAndDisableRunTheButtonsOwnSetUpAndTearDown) {
    EXPECT_EQ(button->inits, 1);
    button->SetEnabled(false);
    EXPECT_EQ(button->deinits, 1);
    button->SetEnabled(true);
    EXPECT_EQ(button->inits, 2);
}

TEST_F(RewardedButtonTest, EachOutcomeEndsUnblockedWithItsOwnCallback) {
    struct Case {
        Ending ending;
        int successes, failures;
        bool visibleAfter; // only the not-ready answer gives the button back by itself
    };
    const Case cases[] = {
        {Ending::NotReady, 0, 0, true}, {Ending::Completed, 1, 0, false}, {Ending::Failed, 0, 1, false},
        {Ending::Skipped, 0, 1, false}, {Ending::Editor, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.ending));
        button->successes = button->failures = 0;
        // A finished video leaves the button hidden, so it is brought back before the next round.
        // The counts and the old request are cleared too, or a round could pass on what the last
        // one left.
        button->ActivateButton(true);
        request.reset();
        ready = c.ending != Ending::NotReady;

        button->_ShowRewardedAd();
        if (c.ending != Ending::NotReady) {
            EXPECT_TRUE(blocker->activeSelf()) << "the window waits for the video";
            EXPECT_FALSE(Visible());
            ASSERT_TRUE(request.has_value());
            // Nothing here sets a type or source, so these are the values a button asks with by
            // default.
            EXPECT_EQ(request->RewardedType, RewardedAdType::Booster);
            EXPECT_EQ(request->Source, RewardedSourceType::Add_15_undo);
        } else {
            EXPECT_FALSE(request.has_value());
        }
        End(c.ending);
        EXPECT_FALSE(blocker->activeSelf());
        EXPECT_EQ(Visible(), c.visibleAfter);
        // A skipped video counts as a failure and the editor's ending as a success, so five
        // endings lead to only two overridable callbacks.
        EXPECT_EQ(button->successes, c.successes);
        EXPECT_EQ(button->failures, c.failures);
    }
}

TEST_F(RewardedButtonTest, ShowRwRequestsTheGivenTypeAndSource) {
    button->ShowRw(RewardedAdType::Level, RewardedSourceType::Skip_level, true);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->RewardedType, RewardedAdType::Level);
    EXPECT_EQ(request->Source, RewardedSourceType::Skip_level);
}

// With no handler nobody calls the readiness callback, so the button has to treat the silence as
// not ready. Otherwise it would stay hidden.
TEST_F(RewardedButtonTest, WithoutAnAdLayerTheRequestAnswersNotReady) {
    engine().DestroyImmediate(ads);
    button->_ShowRewardedAd();
    EXPECT_TRUE(Visible());
    EXPECT_FALSE(blocker->activeSelf());
}

// The video outlives the button's enabled state. A player who watched to the end still gets the
// reward, even if the button was switched off meanwhile.
TEST_F(RewardedButtonTest, CallbacksReachADisabledButton) {
    button->_ShowRewardedAd();
    button->SetEnabled(false);
    End(Ending::Completed);
    EXPECT_EQ(button->successes, 1);
}

TEST_F(RewardedButtonTest, CallbacksIntoADestroyedButtonAreDroppedAndTheWindowIsFreed) {
    for (Ending ending : {Ending::Completed, Ending::Failed}) {
        SCOPED_TRACE(int(ending));
        button->_ShowRewardedAd();
        ASSERT_TRUE(blocker->activeSelf());
        // From here `button` points to a destroyed object and must not be used until a new one is
        // assigned at the end of the round. The request's callbacks still exist and have to notice
        // that by themselves.
        engine().DestroyImmediate(button->gameObject());
        End(ending); // must not reach the gone object
        EXPECT_FALSE(blocker->activeSelf()) << "nothing else would ever unblock the window";
        button = eng::ui::CreateUIObject("Button", window->transform())->AddComponent<CountingButton>();
        request.reset();
    }
}

TEST_F(RewardedButtonTest, ADestroyedButtonIgnoresALateReadinessAnswer) {
    std::function<void(bool)> answer;
    engine().DestroyImmediate(ads);
    ads = engine().CreateGameObject("slow ads");
    // Only stores the callback, which leaves the button between asking and knowing.
    EventManager::RegisterHandler<IsRewardedAdReadyEvent>(
        ads, [&answer](const IsRewardedAdReadyEvent& e) { answer = e.OnRewardedVideoReadyCallback; });
    button->_ShowRewardedAd();
    engine().DestroyImmediate(button->gameObject());
    ASSERT_TRUE(answer);
    // The answer says ready, yet with the button gone it must not raise the blocker, since no
    // video ending would follow to lower it.
    answer(true);
    EXPECT_FALSE(blocker->activeSelf());
}

} // namespace
