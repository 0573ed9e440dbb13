/*
 * Runs the tutorial checkers for sliding doors, ice boxes and sauce bowls inside a live engine.
 * The tests build the objects, send box and placement events, step frames and then read the result
 * from preferences, an animator, the hint object or a count of TutorialShowEvent. Whether a hint
 * is already done lives in preferences, so two tests write a key halfway through to switch a hint
 * off, and the bowl test checks that the hint writes its own.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/framework_fixture.h"
#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_events.h"
#include "game/config/config_vars.h"
#include "game/placement/custom_shape_grid.h"
#include "game/placement/input_events.h"
#include "game/placement/input_manager.h"
#include "game/placement/placement_events.h"
#include "game/ui/tutorial_checkers.h"
#include "game/ui/tutorial_manager.h"
#include "platform/prefs/preferences.h"
#include "platform/services/remote_values.h"

using namespace game;

namespace {

class CheckerTest : public FrameworkTest {
protected:
    CheckerTest() {
        listener = engine().CreateGameObject("Listener");
        shows_ = EventManager::RegisterHandler<TutorialShowEvent>(
            listener, [this](const TutorialShowEvent&) { ++shows; });
        grid = engine().CreateGameObject("Box")->AddComponent<BaseBoxGrid>();
    }
    // The remote value store is global, so a test that replaced it must take it out again; tests
    // that kept the default leave it alone.
    ~CheckerTest() override {
        if (remote_) eng::services::RemoteValueStore::SetInstance(nullptr);
    }
    // Steps are 0.02 s each: 60 frames make 1.2 s, past the one-second hint delay, while 10 frames
    // make 0.2 s, well inside it.
    void Frames(int n) { engine().RunFrames(n, 0.02f); }
    void Open() { EventManager::Send(BoxControlInputEvent::Create(nullptr, grid)); }
    void Return() { EventManager::Send(BoxControlResetEvent::Create(grid)); }
    static eng::Preferences& Prefs() { return eng::Preferences::Instance(); }
    // The config is reset last, so that the next read takes the switch from the store just filled
    // instead of a value kept from before.
    void SetBowlTapAndHold(bool on) {
        remote_ = std::make_shared<eng::services::LocalRemoteValueStore>();
        eng::services::RemoteValueStore::SetInstance(remote_);
        remote_->SetValue("is_bowl_tap_and_hold_active", on);
        ConfigVars::ResetInstance();
    }

    eng::GameObject* listener = nullptr;
    BaseBoxGrid* grid = nullptr;
    int shows = 0;
    EventToken shows_;
    std::shared_ptr<eng::services::LocalRemoteValueStore> remote_;
};

TEST_F(CheckerTest, ASlidingDoorFoundUnseenIsStoredPendingAndHintsASecondAfterABoxReturn) {
    eng::GameObject* door = engine().CreateGameObject("Door");
    auto* animator = door->AddComponent<eng::Animator>();
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->AddState("Idle", std::make_shared<eng::AnimationClip>())
        .AddParameter(SlidingDoorTutorialChecker::kSlidingParameter, eng::AnimatorParameterType::Bool);
    animator->SetController(controller);
    auto* checker = door->AddComponent<SlidingDoorTutorialChecker>();
    checker->m_TutorialConditionKey = "Door_7";
    checker->m_SlidingDoorAnimator = animator;
    // The key and the animator must be in place before this frame, in which the checker starts and
    // uses them.
    Frames(1);
    EXPECT_EQ(Prefs().GetInt("Door_7", 0), -1) << "stored pending at once";
    EXPECT_EQ(Prefs().GetString(kLastSlidingDoorKey, ""), "Door_7");
    EXPECT_FALSE(animator->enabled());

    Return();
    // No frame has run since the return: the point is set at once, while the animator waits for
    // its second.
    EXPECT_EQ(TutorialManager::currentPoint().get(), door->transform());
    Frames(10);
    Open(); // a box opened within the second drops the hint
    // Another 1.2 s pass, so a hint that was still pending would have started by now.
    Frames(60);
    EXPECT_FALSE(animator->enabled());
    Return();
    Frames(60);
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(animator->GetBool(SlidingDoorTutorialChecker::kSlidingParameter));

    Prefs().SetInt("Door_7", 1); // the door was used
    // A second checker with the same key stands for the same door met again: it must take over the
    // stored 1 and not write -1 over it.
    auto* again = engine().CreateGameObject("Door2")->AddComponent<SlidingDoorTutorialChecker>();
    again->m_TutorialConditionKey = "Door_7";
    Frames(1);
    EXPECT_EQ(again->Counter(), 1) << "a used door stays done";
}

TEST_F(CheckerTest, TheIceHintComesBackASecondAfterEachReturnUntilAnOpeningCancelsIt) {
    eng::GameObject* ice = engine().CreateGameObject("Ice");
    ice->AddComponent<IceBoxTutorialChecker>();
    Frames(1);
    EXPECT_EQ(shows, 1) << "shown at start while no ice box was tapped";
    Return();
    Frames(60);
    EXPECT_EQ(shows, 2);
    Return();
    Frames(10);
    Open();
    Frames(60);
    EXPECT_EQ(shows, 2) << "cancelled by the opening";
    Prefs().SetInt(kFirstIceBoxKey, 1);
    Return();
    Frames(60);
    EXPECT_EQ(shows, 2) << "an ice box was tapped: no more hints";
}

TEST_F(CheckerTest, TheBowlHintShowsOnlyWithItsSwitchAndUntilTheFirstBowlPlacement) {
    eng::GameObject* bowlGo = engine().CreateGameObject("Bowl");
    auto* bowl = bowlGo->AddComponent<CustomShapeGrid>();
    bowl->tutorialAreaObj = engine().CreateGameObject("Area");
    bowl->isBoxOpen = true;
    auto* input = engine().CreateGameObject("Input")->AddComponent<InputManager>();
    // The hint object gets no link to the bowl; the bowl is offered as the input manager's current
    // grid, already open.
    input->GlobalBaseBoxGrid = bowl;
    auto* hint = engine().CreateGameObject("Hint")->AddComponent<SauceBowlTutorial>();
    hint->tutorialObj = engine().CreateGameObject("HintObj");
    hint->tutorialObj->SetActive(false);

    // Off runs first because nothing between the rounds hides the hint: one left over from an on
    // round would spoil the off check.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "switch on" : "switch off");
        SetBowlTapAndHold(on);
        EventManager::Send(BoxReadyEvent::Create());
        Frames(10);
        EXPECT_EQ(hint->HintShown(), on);
    }
    // Only the grid is filled in, since a placement into the bowl is enough to end the hint and
    // store its key.
    SpawnObjectPoolableEvent placed;
    placed.BaseBoxGrid = bowl;
    EventManager::Send(placed);
    EXPECT_FALSE(hint->HintShown());
    EXPECT_EQ(Prefs().GetInt(kBowlTutorialShownKey, 0), 1);
    EventManager::Send(BoxReadyEvent::Create());
    Frames(10);
    EXPECT_FALSE(hint->HintShown()) << "used once, never shown again";
}

} // namespace
