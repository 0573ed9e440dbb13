/*
 * Runs pop-ups through showing, appearing, hiding and destruction frame by frame, and checks how a
 * panel follows the screen's safe area. The pop-up system makes its objects under the main canvas
 * and enters them in the window system, so the tests look at both. A hidden pop-up lives on until
 * its disappearing has finished and is destroyed at the end of that frame, which is why the tests
 * hold it through handles. The screen settings are shared state and are put back by the fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/framework/popup_main_canvas.h"
#include "game/framework/popup_notice.h"
#include "game/framework/popup_safe_area.h"
#include "game/framework/popup_system.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"

using namespace game;

namespace {

// Not in the pop-up list.
class UnlistedPopUp : public BasePopUp {
public:
    ENG_CLONEABLE(UnlistedPopUp)
};

class PopUpTest : public FrameworkTest {
protected:
    PopUpTest() {
        // The asset root is set before the systems are fetched, so it is in place for whatever
        // they load. The default screen is 540 by 960, which the tap positions and the safe area
        // text rely on.
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        eng::Screen::Apply({});
        eng::Input::Reset();
        popUps = Tovan::GetSystem<PopUpSystem>();
        windows = Tovan::GetSystem<WindowSystem>();
    }
    ~PopUpTest() override { eng::Screen::Apply({}); }

    void Frames(int n) { engine().RunFrames(n, 1.0f / 60.0f); }
    // Returns the number of frames it took, 0 if the condition already held, or -1 if it never
    // did. With the default limit the condition is tested 121 times, after 0 to 120 frames.
    template <class P> int FramesUntil(P p, int limit = 120) {
        for (int i = 0; i <= limit; ++i) {
            if (p()) return i;
            Frames(1);
        }
        return -1;
    }
    NoticePopUp* ShowAndWait() {
        NoticePopUp* p = popUps->Show<NoticePopUp>();
        // A non-fatal check followed by an if, because the fatal kind returns without a value and
        // cannot be used in a function that returns one.
        EXPECT_NE(p, nullptr);
        if (p) {
            EXPECT_NE(FramesUntil([&] { return p->IsVisible() && !p->IsAppearing(); }), -1);
        }
        return p;
    }
    // Runs `fn` in the late update of the next frame, after that frame's routines ran.
    void InLateUpdate(std::function<void()> fn) {
        int id = 0;
        // The hook removes itself, so it runs in one frame only. It captures the id by reference,
        // which works because the id is assigned before any frame runs and this function does not
        // return until the frame is over.
        id = engine().AddHook(eng::Phase::LateUpdate, 0, [this, &id, fn] {
            fn();
            engine().RemoveHook(id);
        });
        Frames(1);
    }
    void Tap(eng::Vec2 p) {
        // Press and release go into separate frames, so the press has been handled before the
        // release arrives.
        eng::Input::Queue({eng::PointerEventType::Down, 1, p});
        Frames(1);
        eng::Input::Queue({eng::PointerEventType::Up, 1, p});
        Frames(1);
    }

    PopUpSystem* popUps = nullptr;
    WindowSystem* windows = nullptr;
};

TEST_F(PopUpTest, PopUpsAreMadeUnderTheSafeAreaOfTheMainCanvas) {
    NoticePopUp* p = popUps->Show<NoticePopUp>();
    ASSERT_NE(p, nullptr);
    StaticMainCanvas* hud = windows->Get<StaticMainCanvas>();
    ASSERT_NE(hud, nullptr) << "the main canvas is made on demand";
    eng::ui::RectTransform* panel = hud->SafeAreaRectTransform();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(p->transform()->parent(), panel);
    // Later siblings are drawn over earlier ones, so the newest pop-up must come last to be on
    // top.
    EXPECT_EQ(panel->children().back(), p->transform()) << "last among its siblings";
    EXPECT_EQ(popUps->popUps(), (std::vector<IPopUp*>{p}));
    EXPECT_EQ(windows->windows().back(), static_cast<IWindow*>(p))
        << "pop-ups are the window system's entries";
}

TEST_F(PopUpTest, ShowReusesALivePopUpAndMakesANewOneAfterTheHide) {
    NoticePopUp* first = popUps->Show<NoticePopUp>();
    EXPECT_EQ(popUps->Show<NoticePopUp>(), first) << "shown twice in one frame: one pop-up";
    Frames(1);
    EXPECT_EQ(popUps->Show<NoticePopUp>(), first) << "still appearing";
    ASSERT_NE(FramesUntil([&] { return first->IsVisible(); }), -1);
    EXPECT_EQ(popUps->Show<NoticePopUp>(), first) << "visible: reused, its appear restarts";
    // The object is the same, but showing it again has started the appearing over, so the test
    // waits for that to finish before hiding.
    EXPECT_TRUE(first->IsAppearing());
    ASSERT_NE(FramesUntil([&] { return !first->IsAppearing(); }), -1);

    // A handle turns empty when its object is destroyed, while the raw pointer would dangle. The
    // loop below needs this, since the object disappears while it runs.
    eng::Handle<NoticePopUp> old(first);
    popUps->Hide<NoticePopUp>();
    EXPECT_TRUE(first->IsDisappearing());
    // The frame the hide completes in: still there in its late update, gone after it.
    bool seenDying = false;
    // Stops at the first frame in which the pop-up is dying. If it vanished without being seen in
    // that state, the empty handle ends the loop and the check after it fails.
    for (int i = 0; i < 60 && !seenDying && old; ++i) {
        InLateUpdate([&] { seenDying = old && old->IsDying(); });
        if (seenDying) {
            EXPECT_FALSE(old) << "destroyed at the end of the frame its hide completed";
        }
    }
    ASSERT_TRUE(seenDying);
    EXPECT_FALSE(popUps->IsVisible<NoticePopUp>());
    EXPECT_EQ(popUps->Get<NoticePopUp>(), nullptr);

    NoticePopUp* second = popUps->Show<NoticePopUp>();
    ASSERT_NE(second, nullptr);
    // One entry, so the destroyed pop-up has also left the list.
    EXPECT_EQ(popUps->popUps().size(), 1u);
    EXPECT_NE(FramesUntil([&] { return second->IsVisible(); }), -1);
}

TEST_F(PopUpTest, ShowInTheFrameItsHideCompletedMakesANewPopUp) {
    eng::Handle<NoticePopUp> p(ShowAndWait());
    popUps->Hide<NoticePopUp>();
    NoticePopUp* shown = nullptr;
    // Tries in each late update until the hide has completed. This is the narrow window in which
    // the old pop-up still exists but must count as gone.
    for (int i = 0; i < 60 && !shown; ++i)
        InLateUpdate([&] {
            if (p && p->IsDying()) shown = popUps->Show<NoticePopUp>();
        });
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, p.get()) << "the dying pop-up is not handed out again";
    // Held by a handle so the test notices if the clean-up of the old pop-up takes the new one
    // with it.
    eng::Handle<NoticePopUp> fresh(shown);
    Frames(1);
    EXPECT_FALSE(p) << "the old one is destroyed at the end of the frame its hide completed";
    ASSERT_TRUE(fresh);
    EXPECT_NE(FramesUntil([&] { return fresh && fresh->IsVisible(); }), -1);
    EXPECT_EQ(popUps->popUps().size(), 1u);
    // Half a second more, time enough for a leftover of the old hide to act on the new pop-up if
    // there were one.
    Frames(30);
    EXPECT_TRUE(fresh && fresh->IsVisible()) << "and the new one stays";
}

TEST_F(PopUpTest, BackgroundTapClosesOnlyOnceShownAndTheContentsDoNotClose) {
    // Without an event system the queued pointer events would reach no user interface at all, and
    // the checks that a tap does nothing would pass for the wrong reason.
    auto* events = engine().CreateGameObject("EventSystem")->AddComponent<eng::ui::EventSystem>();
    ASSERT_NE(events, nullptr);
    eng::Handle<NoticePopUp> p(popUps->Show<NoticePopUp>());
    // The corner lies outside the contents and so hits the background. The middle is half of 540
    // by 960 and hits the contents.
    const eng::Vec2 corner{30, 30}, middle{270, 480};
    Frames(1);
    Tap(corner);
    EXPECT_TRUE(p && (p->IsAppearing() || p->IsVisible())) << "a tap while appearing does nothing";
    ASSERT_NE(FramesUntil([&] { return p->IsVisible() && !p->IsAppearing(); }), -1);

    Tap(middle);
    // Waits before looking, because a close started by the tap would need some frames to show.
    Frames(20);
    EXPECT_TRUE(p && p->IsVisible() && !p->IsDisappearing()) << "a tap on the contents keeps it open";

    Tap(corner);
    EXPECT_TRUE(p && p->IsDisappearing());
    EXPECT_NE(FramesUntil([&] { return !p; }), -1) << "hidden, then destroyed";
}

TEST_F(PopUpTest, OkButtonAndHideAllClose) {
    eng::Handle<NoticePopUp> p(ShowAndWait());
    ASSERT_TRUE(p->okButton);
    p->SetTexts("No connection", "Check your internet");
    EXPECT_EQ(p->titleText->text(), "No connection");
    // The button is invoked directly, so this needs no event system. The pop-up still goes through
    // its hide before the handle empties.
    EXPECT_TRUE(p->okButton->Invoke());
    EXPECT_NE(FramesUntil([&] { return !p; }), -1);

    eng::Handle<NoticePopUp> q(ShowAndWait());
    // Works on whatever is open without naming a type. The pop-up starts its normal disappearing
    // and is not removed on the spot.
    popUps->HideAll();
    EXPECT_TRUE(q->IsDisappearing());
    EXPECT_NE(FramesUntil([&] { return !q; }), -1);
    EXPECT_TRUE(popUps->popUps().empty());
}

TEST_F(PopUpTest, MissingTemplateIsAnErrorAndShowsNothing) {
    eng::LogCapture log;
    EXPECT_EQ(popUps->Show<UnlistedPopUp>(), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "UnlistedPopUp"));
    // Hiding a type that was never shown has to be harmless, since callers need not know whether
    // the show succeeded.
    popUps->Hide<UnlistedPopUp>();
    EXPECT_FALSE(popUps->IsVisible<UnlistedPopUp>());
    EXPECT_TRUE(popUps->popUps().empty());
    EXPECT_EQ(windows->Get<StaticMainCanvas>(), nullptr) << "nothing is made for a pop-up that can't be";
}

TEST_F(PopUpTest, SafeAreaFollowsTheScreenFromTheNextFrame) {
    struct Case {
        const char* name;
        bool conformX, conformY;
        eng::Vec2 wantMin, wantMax; // anchors after the phone turns
    };
    // The turned screen: 960 x 540 with a 60 px notch on the left and 20 px at the bottom.
    const Case cases[] = {
        {"both", true, true, {60.0f / 960, 20.0f / 540}, {1, 1}},
        {"keeps full height", true, false, {60.0f / 960, 0}, {1, 1}},
        {"keeps full width", false, true, {0, 20.0f / 540}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Screen::Apply({});
        eng::GameObject* canvas = eng::ui::CreateCanvas("Canvas");
        eng::GameObject* panel = eng::ui::CreateUIObject("Panel", canvas->transform());
        // Inactive while the component is added and set up, so the first application happens on
        // activation with the chosen axes and not with the defaults.
        panel->SetActive(false);
        SafeArea* s = panel->AddComponent<SafeArea>();
        s->ConformX = c.conformX;
        s->ConformY = c.conformY;
        panel->SetActive(true);
        auto* rt = eng::ui::GetRect(panel);
        EXPECT_EQ(rt->anchorMin(), eng::Vec2(0, 0));
        EXPECT_EQ(rt->anchorMax(), eng::Vec2(1, 1));

        eng::ScreenSettings turned;
        turned.width = 960;
        turned.height = 540;
        turned.orientation = eng::ScreenOrientation::LandscapeLeft;
        // Given as x, y, width and height, so the notch is at the left edge and the right and top
        // edges stay free.
        turned.safeArea = {60, 20, 900, 520};
        eng::Screen::Apply(turned);
        EXPECT_EQ(rt->anchorMin(), eng::Vec2(0, 0)) << "not before the next frame";
        Frames(1);
        EXPECT_NEAR(rt->anchorMin().x, c.wantMin.x, 1e-5f);
        EXPECT_NEAR(rt->anchorMin().y, c.wantMin.y, 1e-5f);
        EXPECT_NEAR(rt->anchorMax().x, c.wantMax.x, 1e-5f);
        EXPECT_NEAR(rt->anchorMax().y, c.wantMax.y, 1e-5f);
        // Removes the panel of this case so that it does not react to the screen changes of the
        // next one.
        engine().DestroyImmediate(canvas);
    }
}

TEST_F(PopUpTest, SafeAreaLogsWhenAskedAndRefusesAnObjectWithoutARect) {
    eng::LogCapture log;
    eng::GameObject* plain = engine().CreateGameObject("Plain");
    // Reports the error as soon as it is added. The object goes away a little later, so the handle
    // is checked after a frame.
    plain->AddComponent<SafeArea>();
    EXPECT_TRUE(
        log.Contains(eng::LogLevel::Error, "Cannot apply safe area - no RectTransform found on Plain"));
    eng::Handle<eng::GameObject> h(plain);
    Frames(1);
    EXPECT_FALSE(h) << "the object is destroyed";

    eng::GameObject* canvas = eng::ui::CreateCanvas("Canvas");
    eng::GameObject* panel = eng::ui::CreateUIObject("Panel", canvas->transform());
    panel->SetActive(false);
    // The option is set before activation, because the first application is the one expected in
    // the log.
    panel->AddComponent<SafeArea>()->Logging = true;
    panel->SetActive(true);
    EXPECT_TRUE(
        log.Contains(eng::LogLevel::Info,
                     "New safe area applied to Panel: x=0, y=0, w=540, h=960 on full extents w=540, h=960"));
}

} // namespace
