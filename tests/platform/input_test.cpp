/*
 * Checks how queued pointer and key events become the per-frame input state that game code polls.
 * Events wait in a queue until the engine ticks; the tick applies them, and the state then holds
 * until the next tick. Moves of a pointer within a frame are merged, but a press and its release
 * are spread over two frames so that neither is missed. Pointer 0 doubles as the mouse. Input is
 * static while the engine is an object, so a test needs a live engine and reads the results after
 * each Frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

using namespace eng;

namespace {

class InputTest : public ::testing::Test {
protected:
    // One tick at a fixed step; queued events become visible only through this.
    void Frame() { engine.Tick(1.0f / 60.0f); }
    // The id defaults to 0, the pointer that also acts as the mouse, so tests that leave it out
    // can check the mouse calls too.
    static void Queue(PointerEventType t, Vec2 p, int id = 0) { Input::Queue({t, id, p}); }
    // The phases of all current touches in order, so that one comparison checks their number as
    // well.
    static std::vector<TouchPhase> Phases() {
        std::vector<TouchPhase> out;
        for (auto& t : Input::touches())
            out.push_back(t.phase);
        return out;
    }
    using Phases_ = std::vector<TouchPhase>;
    Engine engine;
};

TEST_F(InputTest, PhasesAcrossFrames) {
    Queue(PointerEventType::Down, {100, 200}, 3);
    EXPECT_EQ(Input::touchCount(), 0); // nothing until the next frame
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, (Vec2{100, 200}));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Queue(PointerEventType::Move, {110, 200}, 3);
    Queue(PointerEventType::Move, {130, 190}, 3); // merged into one move
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, (Vec2{130, 190}));
    // The delta covers the whole frame, measured from the previous frame's position: 130 - 100 =
    // 30 and 190 - 200 = -10.
    EXPECT_EQ(t.deltaPosition, (Vec2{30, -10}));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2{});
    Queue(PointerEventType::Up, {135, 190}, 3);
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    // The release carries its own position, and the step from 130 to 135 is still reported in the
    // Ended frame.
    EXPECT_EQ(t.deltaPosition, (Vec2{5, 0}));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    Queue(PointerEventType::Down, {1, 1}, 3);
    Frame();
    Queue(PointerEventType::Cancel, {1, 1}, 3);
    Frame();
    // A cancelled touch stays visible for one frame, like an ended one, but with a phase of its
    // own.
    EXPECT_EQ(Phases(), Phases_{TouchPhase::Canceled});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, DownAndUpInOneFrameSpanTwoFrames) {
    // Two whole taps queued at once: one state change per frame.
    for (int i = 0; i < 2; ++i) {
        Queue(PointerEventType::Down, {50, 60});
        Queue(PointerEventType::Up, {50, 60});
    }
    // What each of the four frames must show. In a release frame held is already false while up is
    // true.
    const struct {
        TouchPhase phase;
        bool down, held, up;
    } frames[] = {{TouchPhase::Began, true, true, false},
                  {TouchPhase::Ended, false, false, true},
                  {TouchPhase::Began, true, true, false},
                  {TouchPhase::Ended, false, false, true}};
    for (const auto& f : frames) {
        Frame();
        EXPECT_EQ(Phases(), Phases_{f.phase});
        EXPECT_EQ(Input::GetMouseButtonDown(0), f.down);
        EXPECT_EQ(Input::GetMouseButton(0), f.held);
        EXPECT_EQ(Input::GetMouseButtonUp(0), f.up);
        // One event per frame shows that the other queued events are held back, not dropped or
        // merged.
        EXPECT_EQ(Input::frameEvents().size(), 1u);
    }
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::frameEvents().empty());
}

TEST_F(InputTest, MovesBeforeAReleaseLandInTheReleaseFrame) {
    Queue(PointerEventType::Down, {0, 0});
    Frame();
    Queue(PointerEventType::Move, {10, 0});
    Queue(PointerEventType::Up, {20, 0});
    Queue(PointerEventType::Move, {99, 99}); // after the release: next frame, as a hover
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The move to 10 and the release at 20 add up to one delta of 20 from the press at 0.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{20, 0}));
    EXPECT_EQ(Input::mousePosition(), (Vec2{20, 0}));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), (Vec2{99, 99}));
}

TEST_F(InputTest, MouseIsPointerZeroOnly) {
    Queue(PointerEventType::Move, {5, 5}); // hover: no touch, no press
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), (Vec2{5, 5}));
    EXPECT_FALSE(Input::GetMouseButton(0));

    Queue(PointerEventType::Down, {40, 40}, 1);
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // Finger 1 pressed at 40, 40, yet the mouse stays where pointer 0 last hovered.
    EXPECT_EQ(Input::mousePosition(), (Vec2{5, 5}));
    Queue(PointerEventType::Down, {7, 8}, 0);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::mousePosition(), (Vec2{7, 8}));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputTest, TwoFingers) {
    Queue(PointerEventType::Down, {10, 10}, 0);
    Frame();
    Queue(PointerEventType::Down, {300, 300}, 1);
    // Queued after the other finger's press but applied in the same frame: only events of the same
    // pointer hold each other back.
    Queue(PointerEventType::Move, {12, 10}, 0);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Queue(PointerEventType::Up, {12, 10}, 0);
    Frame();
    // The ended touch keeps its place at index 0 for this frame; finger 1 moves up to index 0 in
    // the next.
    EXPECT_EQ(Phases(), (Phases_{TouchPhase::Ended, TouchPhase::Stationary}));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    // Finger 1 is still down but does not inherit the mouse role from finger 0.
    EXPECT_TRUE(Input::GetMouseButtonUp(0) == false && Input::GetMouseButton(0) == false);
}

TEST_F(InputTest, StrayAndRepeatedEventsAreHarmless) {
    Queue(PointerEventType::Up, {1, 1}, 4);   // never went down
    Queue(PointerEventType::Move, {1, 1}, 4); // not a hover: only pointer 0 hovers
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::frameEvents().empty());
    Queue(PointerEventType::Down, {1, 1}, 4);
    Frame();
    Queue(PointerEventType::Down, {3, 1}, 4); // a second down moves it
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);

    LogCapture log;
    // An index out of range returns a touch with finger id 0, not 4 as the live touch has, and
    // logs one error per call.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(-1).fingerId, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(InputTest, KeysLastOneFrameAndSplitLikePointers) {
    Input::QueueKey(Key::Escape, true);
    Input::QueueKey(Key::Escape, false);
    // N is queued behind the Escape release, which has to wait a frame, and still goes down in
    // this one: the split works per key.
    Input::QueueKey(Key::N, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    EXPECT_TRUE(Input::GetKeyDown(Key::N));
    EXPECT_TRUE(Input::anyKeyDown());
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    EXPECT_FALSE(Input::GetKeyDown(Key::N));
    // N was never released, so it stays held although its key-down lasted only one frame.
    EXPECT_TRUE(Input::GetKey(Key::N));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(Key::Escape));
    // Key::Count and negative values lie outside the key range; they must be ignored when queued,
    // and asking for Key::Count answers false.
    Input::QueueKey(Key::Count, true); // not a key
    Input::QueueKey(Key(-3), true);
    Frame();
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_FALSE(Input::GetKey(Key::Count));
}

TEST_F(InputTest, AppliedBeforeLaterEarlyUpdateHooks) {
    bool sawDown = false;
    // The hook runs inside the tick, at order 10 of EarlyUpdate, and must already find the press
    // applied in that same frame.
    engine.AddHook(Phase::EarlyUpdate, 10, [&] { sawDown = Input::GetMouseButtonDown(0); });
    Queue(PointerEventType::Down, {1, 1});
    Frame();
    EXPECT_TRUE(sawDown);
}

TEST(InputEngine, EachEngineStartsClean) {
    {
        // This engine goes away with the button still held, leaving static input state that could
        // leak into the next one.
        Engine first;
        Input::Queue({PointerEventType::Down, 0, {1, 1}});
        first.Tick(0.02f);
        EXPECT_TRUE(Input::GetMouseButton(0));
    }
    Engine second;
    // Checked before the first tick, so the clearing cannot depend on a frame having run.
    EXPECT_FALSE(Input::GetMouseButton(0));
    second.Tick(0.02f);
    EXPECT_EQ(Input::touchCount(), 0);
}

} // namespace
