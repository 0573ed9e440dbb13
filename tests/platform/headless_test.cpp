/*
 * Drives the engine without a window and checks time, gestures and screen settings. The gesture
 * helpers run frames themselves, and a probe component notes the input state in each Update, so a
 * test can read back frame by frame what game code would have seen. The screen test watches a
 * version counter and listeners to tell real changes from calls that change nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/screen.h"
#include "platform/headless/headless.h"

using namespace eng;

namespace {

// Records what input looked like in each frame's Update.
class Probe : public Component {
public:
    // Input as one frame saw it; phase and pos carry meaning only when touches is not 0.
    struct Seen {
        int touches;
        TouchPhase phase;
        Vec2 pos;
        bool keyDown;
    };
    void Update() override {
        // Began is just a filler here. The touch is read only if there is one, because asking for
        // a missing index logs an error.
        Seen s{Input::touchCount(), TouchPhase::Began, {}, Input::GetKeyDown(Key::Escape)};
        if (s.touches) {
            s.phase = Input::GetTouch(0).phase;
            s.pos = Input::GetTouch(0).position;
        }
        seen.push_back(s);
    }
    std::vector<Seen> seen;
};

TEST(Headless, DefaultsAndExactTime) {
    Headless h;
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_EQ(Screen::dpi(), 160.0f);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 540, 960}));
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(h.RunSeconds(1.0), 60);
    EXPECT_EQ(h.engine().time().frameCount, 60);
    EXPECT_NEAR(h.engine().time().time, 1.0, 1e-6);
    h.SetStep(0.1f);
    h.SetStep(-1); // ignored
    // The step is still 0.1, so half a second takes 5 frames; had -1 been taken, the count would
    // differ.
    EXPECT_EQ(h.RunSeconds(0.5), 5);
    EXPECT_NEAR(h.engine().time().time, 1.5, 1e-5);
}

TEST(Headless, TapDragAndKeyGestures) {
    Headless h;
    auto* probe = h.engine().CreateGameObject("probe")->AddComponent<Probe>();
    h.Tap({100, 200});
    // A tap costs two frames, one for the press and one for the release.
    ASSERT_EQ(probe->seen.size(), 2u);
    EXPECT_EQ(probe->seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(probe->seen[1].phase, TouchPhase::Ended);
    EXPECT_EQ(probe->seen[1].pos, (Vec2{100, 200}));

    probe->seen.clear();
    h.Drag({{0, 0}, {10, 0}, {20, 5}});
    // Three points make four frames: press at the first, a move to each of the other two, then the
    // release.
    ASSERT_EQ(probe->seen.size(), 4u);
    EXPECT_EQ(probe->seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(probe->seen[1].phase, TouchPhase::Moved);
    EXPECT_EQ(probe->seen[2].pos, (Vec2{20, 5}));
    EXPECT_EQ(probe->seen[3].phase, TouchPhase::Ended);
    // An ended touch still counts in its last frame, so one more frame is needed to see it gone.
    h.RunFrames(1);
    EXPECT_EQ(probe->seen.back().touches, 0);

    probe->seen.clear();
    h.PressKey(Key::Escape);
    ASSERT_EQ(probe->seen.size(), 2u);
    EXPECT_TRUE(probe->seen[0].keyDown);
    EXPECT_FALSE(probe->seen[1].keyDown);
}

TEST(Screen, ChangesBumpTheVersionAndTellListeners) {
    Headless h(ScreenSettings{1080, 1920, 420, {0, 80, 1080, 1760}, ScreenOrientation::Portrait});
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 80, 1080, 1760}));
    int calls = 0;
    int id = Screen::AddChangedListener([&] { ++calls; });
    uint64_t v = Screen::version();
    Screen::SetSize(1080, 1920); // no change
    EXPECT_EQ(Screen::version(), v);
    Screen::SetSize(720, 1280); // a partial safe area is clipped, not stretched
    // The area keeps its start at 80 and loses what sticks out: 1280 - 80 leaves a height of 1200.
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 80, 720, 1200}));
    Screen::SetSafeArea({-10, -10, 2000, 2000});
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 720, 1280}));
    Screen::SetSize(540, 960); // a full safe area follows the screen
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 540, 960}));
    // Three real changes so far: two sizes and one safe area. The repeated size at the start did
    // not count.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Screen::version(), v + 3);
    Screen::RemoveChangedListener(id);
    Screen::SetDpi(0); // refused
    EXPECT_EQ(Screen::dpi(), 420.0f);
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    // The orientation did change, but the listener was removed before that, so the count stays at
    // 3.
    EXPECT_EQ(calls, 3);

    // A listener tied to an object stops with it.
    GameObject* owner = h.engine().CreateGameObject("owner");
    int owned = 0;
    Screen::AddChangedListener(owner, [&] { ++owned; });
    Screen::SetSize(600, 1000);
    h.engine().DestroyImmediate(owner);
    Screen::SetSize(540, 960);
    // Only the resize to 600 x 1000 was heard; the owner was gone before the next one.
    EXPECT_EQ(owned, 1);
    EXPECT_NEAR(Screen::aspect(), 540.0f / 960.0f, 1e-6f);
}

} // namespace
