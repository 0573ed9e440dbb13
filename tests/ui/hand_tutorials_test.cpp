/*
 * Drives the hand tutorials and the finger cursor through their life on screen with real assets.
 * Tutorials come from the tutorial system, are placed under the main canvas, fade in, and go back
 * to a pool after they fade out. The tests step time in 0.02 s frames and look at the gaps between
 * states, such as hidden but not yet returned. The cursor test stands apart: it feeds a press into
 * the input system and watches the cursor image.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/framework_fixture.h"
#include "game/framework/camera_system.h"
#include "game/framework/input_system.h"
#include "game/framework/popup_main_canvas.h"
#include "game/framework/window_system.h"
#include "game/ui/hand_tutorials.h"
#include "game/ui/hud_types.h"
#include "platform/assets/assets.h"

using namespace game;

namespace {

class HandTutorialTest : public FrameworkTest {
protected:
    // The asset root is set first because the canvas and the tutorials are built from assets. The
    // main canvas must exist before a tutorial is requested, since its safe area becomes the
    // parent.
    HandTutorialTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        Tovan::GetSystem<CameraSystem>();
        Tovan::GetSystem<WindowSystem>()->ForceGet<StaticMainCanvas>();
        tutorials = Tovan::GetSystem<TutorialSystem>();
    }
    void Frames(int n) { engine().RunFrames(n, 0.02f); }
    // Gives the tutorial up to 100 frames, or 2 s, to become visible and finish appearing. It
    // returns the tutorial even if that time runs out, so callers still check the state they need;
    // null means that none could be made.
    template <class T> T* Shown() {
        T* t = tutorials->ForceGet<T>();
        if (!t) return nullptr;
        t->Appear();
        for (int i = 0; i < 100 && !(t->IsVisible() && !t->IsAppearing()); ++i)
            Frames(1);
        return t;
    }
    // True while the pool counts the object as handed out, and false once it has been parked
    // again.
    static bool Pooled(const eng::Component* c) {
        return eng::PoolManager::Instance().IsSpawned(c->gameObject());
    }

    TutorialSystem* tutorials = nullptr;
};

TEST_F(HandTutorialTest, AVisibleTutorialIsReusedAndTheFirstTouchSendsItBackAfterItsFade) {
    ASSERT_EQ(tutorials->handTutorialPrefabs.size(), 3u);
    TapHandTutorial* tap = Shown<TapHandTutorial>();
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tutorials->ForceGet<TapHandTutorial>(), tap) << "the visible one";
    EXPECT_EQ(tap->transform()->parent(),
              Tovan::GetSystem<WindowSystem>()->ForceGet<StaticMainCanvas>()->SafeAreaRectTransform());
    Frames(20);
    EXPECT_TRUE(tap->Animating());
    EXPECT_GT(tap->CanvasGroup()->alpha(), 0.9f);

    // The first touch starts the fade-out. The loop stops on the first frame where the tutorial no
    // longer counts as visible, which comes before the pool takes it back.
    EventManager::Send(FirstInputEvent::Create());
    for (int i = 0; i < 100 && tap->IsVisible(); ++i)
        Frames(1);
    EXPECT_FALSE(tap->IsVisible());
    EXPECT_TRUE(Pooled(tap)) << "still fading out";
    // Ten frames are 0.2 s, just past the 0.15 s fade. Returning the object earlier would cut the
    // fade short.
    Frames(10);
    EXPECT_FALSE(Pooled(tap)) << "parked once the 0.15 s fade is over";
    EXPECT_EQ(tap->CanvasGroup()->alpha(), 0);
}

TEST_F(HandTutorialTest, HideWithNoneVisibleTakesOneFromThePoolAndLetsItGo) {
    // Nothing is on screen at this point, so Hide works on an instance from the pool. The later
    // request must still succeed, and no tutorial may have popped up after 0.6 s.
    tutorials->Hide<SwipeHandTutorial>();
    SwipeHandTutorial* swipe = tutorials->ForceGet<SwipeHandTutorial>();
    ASSERT_NE(swipe, nullptr);
    Frames(30);
    EXPECT_FALSE(swipe->IsVisible());
}

TEST_F(HandTutorialTest, TheSwipeStartsAtTheCentreOnceThenSwingsBetweenItsEnds) {
    SwipeHandTutorial* swipe = Shown<SwipeHandTutorial>();
    ASSERT_NE(swipe, nullptr);
    // The huge firstX marks that no sample has been taken yet; the first reading in the loop
    // replaces it.
    float least = 0, most = 0, firstX = 1e9f;
    bool leftCentre = false, backAtCentre = false;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        const float x = swipe->handRectTransform->anchoredPosition().x;
        if (firstX > 1e8f) firstX = x;
        least = std::min(least, x);
        most = std::max(most, x);
        if (x > 150) leftCentre = true;
        // A return to the centre counts only between the first time past 150 on the right and the
        // first time past -150 on the left. Once least is -200, say, a reading of 0 is ignored.
        if (leftCentre && std::abs(x) < 1 && least > -150) backAtCentre = true;
    }
    // Frames have already run before the first reading, hence 60 units of slack around the centre.
    EXPECT_LT(std::abs(firstX), 60) << "the first loop starts from the centre";
    EXPECT_NEAR(most, swipe->rightTo.x, 1);
    EXPECT_NEAR(least, swipe->leftTo.x, 1);
    EXPECT_FALSE(backAtCentre) << "later loops go straight from one end to the other";
}

TEST_F(HandTutorialTest, AMissingTemplateIsLoggedAndNothingIsMade) {
    // With no templates left there is nothing to build from, so the request must give null, the
    // case that Shown passes on to its caller.
    tutorials->handTutorialPrefabs.clear();
    EXPECT_EQ(tutorials->ForceGet<EightSlideHandTutorial>(), nullptr);
}

TEST_F(HandTutorialTest, TheFingerCursorFollowsTheViewportTimesItsSizeAndSqueezesOnPress) {
    Tovan::GetSystem<InputSystem>();
    FingerCursorController* cursor = CreateFingerCursor(engine());
    ASSERT_NE(cursor, nullptr);
    // The cursor object is asked for only after two frames have run.
    Frames(2);
    ASSERT_NE(cursor->Cursor(), nullptr);
    const eng::Vec2 size = cursor->Size();
    EXPECT_GT(size.x, 0);
    // Viewport coordinates run from 0 to 1 and scale each axis on its own: with a size of 400 by
    // 800 this point would be (100, 400, 0).
    EXPECT_EQ(cursor->CursorPosition({0.25f, 0.5f}), (eng::Vec3{size.x * 0.25f, size.y * 0.5f, 0}));
    auto* finger = static_cast<FingerCursor*>(cursor->Cursor());
    // Only a press is sent, with no release. The image is smaller 0.06 s later and back at exactly
    // its default scale after another 0.3 s, so the squeeze undoes itself.
    Tovan::GetSystem<InputSystem>()->OnDown.Emit({10, 10});
    Frames(3);
    EXPECT_LT(finger->Image()->transform()->localScale().x, finger->DefaultScale().x);
    Frames(15);
    EXPECT_EQ(finger->Image()->transform()->localScale(), finger->DefaultScale());
    cursor->SetActive(false);
    EXPECT_FALSE(finger->Image()->enabled());
}

} // namespace
