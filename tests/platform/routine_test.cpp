/*
 * Drives coroutines through a real engine one tick at a time and compares frame numbers, step
 * counts and logs to pin down when a routine starts, resumes and ends. A test hands a small
 * coroutine to a scope, an owning component or a scheduler; it runs at once up to its first
 * unsatisfied wait, and later ticks carry it on. Guards living inside the coroutine frames report
 * when a frame is destroyed, so a stop can be told from a mere pause. Flags and counters a routine
 * points to must outlive it, which is why tests stop routines or keep such data in the fixture.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"

using namespace eng;

namespace {

// Forwards two frame phases to functions a test can assign, so test code can run inside Update or
// LateUpdate. An unassigned function is skipped, since calling an empty std::function would throw.
class Host : public Component {
public:
    std::function<void()> onUpdate, onLate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (onLate) onLate();
    }
};

// Sets a flag when the routine's frame is destroyed.
struct FrameGone {
    explicit FrameGone(bool* f) : flag(f) {}
    // A copy would set the flag as soon as it died, long before the routine's frame goes.
    FrameGone(const FrameGone&) = delete;
    ~FrameGone() { *flag = true; }
    bool* flag;
};

using Log_ = std::vector<std::string>;

// The wait is taken by value so that it is stored in the coroutine frame; a reference to the
// caller's temporary would dangle once the routine suspends. The stamp is the frame in which the
// wait ended, so -1 in the target can stand for "not resumed yet".
Routine AwaitThenStamp(RoutineWait w, const Engine* e, int64_t* at) {
    co_await std::move(w);
    *at = e->time().frameCount;
}

// Counts one step at the start and one for each frame it is resumed in, so after N frames the
// count is N + 1. The loop has no exit, so the guard sets its flag only when something destroys
// the frame from outside.
Routine Ticker(int* steps, bool* gone) {
    FrameGone g{gone};
    for (;;) {
        ++*steps;
        co_await NextFrame();
    }
}

// What a ticker reports. Kept by the fixture, before its engine: a routine still
// running when the test body returns ends with the engine and must not write into
// the body's dead frame.
struct Probe {
    int steps = 0;
    bool gone = false;
};
// Not a coroutine itself: it passes on the other overload's Routine, so there is a single frame
// and a single guard.
Routine Ticker(Probe* p) {
    return Ticker(&p->steps, &p->gone);
}

// The tag is a by-value parameter because the second push_back uses it after the suspension, when
// the caller's string may be gone.
Routine Logged(Log_* log, std::string tag, RoutineWait w) {
    log->push_back(tag + " start");
    co_await std::move(w);
    log->push_back(tag + " resumed");
}

class RoutineTest : public ::testing::Test {
protected:
    // A deque, because emplace_back leaves references to earlier elements valid. Tests hold
    // several Probe references at once, and running routines point into them.
    std::deque<Probe> probes_; // outlives the engine and every routine in it
    Engine engine;
    // Members are built in this order and destroyed in reverse: the scope needs the engine to find
    // its scheduler, and at the end the scope goes first, then the engine, then the probes that
    // their routines still write to.
    RoutineScope scope{RoutineScheduler::Main(engine)}; // routines that belong to no component
    static constexpr float dt = 0.02f;
    RoutineScheduler& main() { return RoutineScheduler::Main(engine); }
    Probe& NewProbe() { return probes_.emplace_back(); }
    int64_t frame() const { return engine.time().frameCount; }
    Host* MakeHost(const std::string& name = "host") {
        return engine.CreateGameObject(name)->AddComponent<Host>();
    }
};

TEST_F(RoutineTest, EachWaitResumesOnItsExactFrame) {
    struct Case {
        // Shown by SCOPED_TRACE, so a failure inside the loop tells which row it came from.
        const char* name;
        float timeScale;
        std::function<RoutineWait()> wait;
        int frames; // after the frame it was started in; -1: not within 200 frames
    };
    // With ticks of 0.02 s, 0.1 s takes 5 frames. 0.05 s is not reached after two (0.04) and ends
    // in the third (0.06). At scale 0.5 a tick adds 0.01 s of scaled time, so the same 0.1 s takes
    // 10 frames, while real seconds still need 5. The one-second row adds up 50 deltas and must
    // not slip to frame 51 through float rounding.
    const Case cases[] = {
        {"next frame", 1, [] { return NextFrame(); }, 1},
        {"seconds, whole frames", 1, [] { return WaitSeconds(0.1f); }, 5},
        {"seconds, a part frame rounds up", 1, [] { return WaitSeconds(0.05f); }, 3},
        {"one second of float deltas", 1, [] { return WaitSeconds(1.0f); }, 50},
        {"zero seconds still yields a frame", 1, [] { return WaitSeconds(0); }, 1},
        {"seconds follow the time scale", 0.5f, [] { return WaitSeconds(0.1f); }, 10},
        {"seconds stand still at scale 0", 0, [] { return WaitSeconds(0.1f); }, -1},
        {"real seconds ignore the time scale", 0.5f, [] { return WaitRealSeconds(0.1f); }, 5},
        {"real seconds run at scale 0", 0, [] { return WaitRealSeconds(0.1f); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.SetTimeScale(c.timeScale);
        int64_t at = -1;
        // The engine is shared by all rows, so the frame count keeps growing and results are
        // compared relative to this start.
        const int64_t started = frame();
        scope.Start(AwaitThenStamp(c.wait(), &engine, &at));
        // Stops as soon as the stamp is written. The cap of 200 frames ends the row at scale 0,
        // whose wait never runs out.
        for (int i = 0; i < 200 && at < 0; ++i)
            engine.Tick(dt);
        if (c.frames < 0)
            EXPECT_EQ(at, -1);
        else
            EXPECT_EQ(at - started, c.frames);
        // The routine of the scale 0 row is still waiting here and holds a pointer to this
        // iteration's local stamp, so it has to end before the variable does.
        main().StopAll();
    }
}

TEST_F(RoutineTest, StartRunsAtOnceAndAWaitFromUpdateLastsUntilTheNextFrame) {
    Host* h = MakeHost();
    Log_ log;
    int64_t at = -1;
    engine.Tick(dt);
    bool once = true;
    h->onUpdate = [&] {
        // exchange returns the old value and leaves false behind, so the first Update passes and
        // later ones return early. Without it a new pair of routines would start in every frame.
        if (!std::exchange(once, false)) return;
        StartRoutine(h, Logged(&log, "r", NextFrame()));
        EXPECT_EQ(log, (Log_{"r start"})); // ran synchronously up to its wait
        StartRoutine(h, AwaitThenStamp(NextFrame(), &engine, &at));
    };
    engine.Tick(dt); // frame 2: started in Update; the routine pass of this frame must not resume it
    EXPECT_EQ(log, (Log_{"r start"}));
    // Frame 3 is the first one after the start in frame 2, so this is where both routines resume
    // and the stamp becomes 3.
    engine.Tick(dt);
    EXPECT_EQ(log, (Log_{"r start", "r resumed"}));
    EXPECT_EQ(at, 3);
}

TEST_F(RoutineTest, WaitUntilAndWhileTestAtOnceThenEachFrame) {
    Host* h = MakeHost();
    bool flag = true;
    Log_ log;
    // Already satisfied: no suspension at all.
    StartRoutine(h, Logged(&log, "until", WaitUntil([&] { return flag; })));
    StartRoutine(h, Logged(&log, "while", WaitWhile([&] { return !flag; })));
    // All four entries are there without a single tick: a condition that already holds lets the
    // coroutine run straight through its wait.
    EXPECT_EQ(log, (Log_{"until start", "until resumed", "while start", "while resumed"}));

    flag = false;
    log.clear();
    // Both conditions are false now, so the two routines suspend and are tested again in later
    // frames.
    int64_t untilAt = -1, whileAt = -1;
    StartRoutine(h, AwaitThenStamp(WaitUntil([&] { return flag; }), &engine, &untilAt));
    StartRoutine(h, AwaitThenStamp(WaitWhile([&] { return !flag; }), &engine, &whileAt));
    // Frames 1 to 3 leave the flag false. Neither routine may resume here, or its stamp would be
    // below 4.
    engine.RunFrames(3, dt);
    // Set during the Update of frame 4: the routine pass of that same frame sees it.
    h->onUpdate = [&] { flag = frame() >= 4; };
    engine.Tick(dt);
    EXPECT_EQ(untilAt, 4);
    EXPECT_EQ(whileAt, 4);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    Host* h = MakeHost();
    Log_ log;
    engine.Tick(dt);
    bool once = true;
    h->onUpdate = [&] {
        if (std::exchange(once, false)) StartRoutine(h, Logged(&log, "eof", EndOfFrame()));
    };
    h->onLate = [&] { log.push_back("late " + std::to_string(frame())); };
    engine.Tick(dt);
    // The start comes from Update of frame 2 and the resume follows LateUpdate of that same frame,
    // so the wait can end in the frame it began in, unlike NextFrame.
    EXPECT_EQ(log, (Log_{"eof start", "late 2", "eof resumed"}));

    // Awaited between frames (or again from an end-of-frame resume): the next frame's end.
    log.clear();
    h->onLate = nullptr;
    int64_t at = -1;
    // Started after frame 2 has finished, so the nearest frame end still to come is that of frame
    // 3.
    StartRoutine(h, AwaitThenStamp(EndOfFrame(), &engine, &at));
    engine.Tick(dt);
    EXPECT_EQ(at, 3);
}

TEST_F(RoutineTest, StopOneByHandleLeavesOthersRunning) {
    Host* h = MakeHost();
    Probe &a = NewProbe(), &b = NewProbe();
    RoutineHandle ha = StartRoutine(h, Ticker(&a));
    RoutineHandle hb = StartRoutine(h, Ticker(&b));
    engine.RunFrames(2, dt);
    EXPECT_TRUE(ha.IsRunning());
    // Called between frames after two ticks, so the first ticker stays at 1 + 2 = 3 steps. The
    // second goes on for two more frames and reaches 1 + 4 = 5.
    StopRoutine(ha);
    EXPECT_FALSE(ha.IsRunning());
    EXPECT_TRUE(a.gone); // frame released at once
    engine.RunFrames(2, dt);
    EXPECT_EQ(a.steps, 3);
    EXPECT_EQ(b.steps, 5);
    EXPECT_TRUE(hb.IsRunning());
    StopRoutine(ha); // a stopped handle is harmless
}

// The handle is passed by pointer because it does not exist yet when the routine begins: Start
// runs the body up to its first wait before it returns the handle. Stop is therefore called only
// after that wait, when the caller has stored it.
Routine StopsItself(RoutineHandle* self, int* after, bool* gone) {
    FrameGone g{gone};
    co_await NextFrame();
    self->Stop();
    ++*after; // the current step still finishes
    co_await NextFrame();
    ++*after; // never reached
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
    int after = 0;
    bool gone = false;
    RoutineHandle h;
    h = scope.Start(StopsItself(&h, &after, &gone));
    // Frame 1 resumes the routine, which stops itself, counts once and reaches its second wait.
    // The two further frames show that it is not resumed from there.
    engine.RunFrames(3, dt);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(main().runningCount(), 0u);
}

TEST_F(RoutineTest, StopAllOfAnOwnerOnly) {
    Host* h1 = MakeHost("a");
    Host* h2 = MakeHost("b");
    Probe &a = NewProbe(), &b = NewProbe();
    bool called1 = false, called2 = false;
    StartRoutine(h1, Ticker(&a));
    StartRoutine(h2, Ticker(&b));
    DelayCall(
        0.1f, [&] { called1 = true; }, h1);
    DelayCall(
        0.1f, [&] { called2 = true; }, h2);
    // Takes the first owner's pending delayed call along with its ticker. The ticker keeps just
    // its step from the start, while the other owner's ticker gets 1 + 10 steps and its call, due
    // after 5 frames, fires.
    StopAllRoutines(h1);
    engine.RunFrames(10, dt);
    EXPECT_TRUE(a.gone);
    EXPECT_FALSE(b.gone);
    EXPECT_EQ(a.steps, 1);
    EXPECT_EQ(b.steps, 11);
    EXPECT_FALSE(called1);
    EXPECT_TRUE(called2);
    // Ended while `bGone` is alive: its frame writes the flag when it goes.
    StopAllRoutines(h2);
}

TEST_F(RoutineTest, OwnerDestroyedOrDisabledStopsItsRoutinesForGood) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Host*)> act;
        // Reverses the act, to show that bringing the owner back does not bring the routine back.
        // It is empty for the destroyed row, where the host pointer must not be used again.
        std::function<void(Engine&, Host*)> undo;
    };
    const Case cases[] = {
        {"destroyed", [](Engine& e, Host* h) { e.Destroy(h->gameObject()); }, nullptr},
        {"component disabled", [](Engine&, Host* h) { h->SetEnabled(false); },
         [](Engine&, Host* h) { h->SetEnabled(true); }},
        {"object deactivated", [](Engine&, Host* h) { h->gameObject()->SetActive(false); },
         [](Engine&, Host* h) { h->gameObject()->SetActive(true); }},
        {"parent deactivated",
         [](Engine&, Host* h) { h->transform()->parent()->gameObject()->SetActive(false); },
         [](Engine&, Host* h) { h->transform()->parent()->gameObject()->SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = engine.CreateGameObject("parent");
        // The host sits under a parent so that one row can deactivate it from above without
        // touching the host's own object.
        Host* h = engine.CreateGameObject("host", parent->transform())->AddComponent<Host>();
        int steps = 0;
        bool gone = false;
        RoutineHandle r = StartRoutine(h, Ticker(&steps, &gone));
        engine.Tick(dt);
        c.act(engine, h);
        // The flag is read after this tick rather than right after the act, but the routine must
        // not take a step in it: the count stays at 2.
        engine.Tick(dt);
        EXPECT_TRUE(gone);
        EXPECT_FALSE(r.IsRunning());
        if (c.undo) c.undo(engine, h);
        engine.RunFrames(3, dt);
        EXPECT_EQ(steps, 2); // the start and frame 1; never again
        // Clears this row's objects before the next one builds its own; the tick lets the deferred
        // destroy take effect.
        engine.Destroy(parent);
        engine.Tick(dt);
    }
}

TEST_F(RoutineTest, NoOwnerOrAnInactiveOneGetsNoRoutine) {
    Host* inactive = MakeHost();
    inactive->SetEnabled(false);
    const struct {
        const char* name;
        Host* owner;
        const char* error;
    } cases[] = {{"no owner", nullptr, "needs an owner"}, {"inactive", inactive, "not active and enabled"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        Log_ log;
        // Calling Logged only creates the coroutine; its body waits for Start. A refused Start
        // must therefore leave the log empty, without even the line that comes before the first
        // wait.
        RoutineHandle r = main().Start(c.owner, Logged(&log, "r", NextFrame()));
        EXPECT_FALSE(r.IsRunning());
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(logs.Contains(LogLevel::Error, c.error));
    }
}

// Reads its owner when the routine's frame is destroyed: a frame that outlived its
// owner would read freed memory.
struct ReadsOwner {
    Host* owner;
    bool* sawOwner;
    // Comparing the name makes the destructor really read through the owner, and the flag becomes
    // true only if it still finds the expected text.
    ~ReadsOwner() { *sawOwner = owner->name() == "reader"; }
};
Routine HoldsOwner(Host* owner, bool* sawOwner) {
    // A local of the coroutine frame, so its destructor runs when the suspended frame is
    // destroyed; the endless loop offers no other way out.
    ReadsOwner r{owner, sawOwner};
    for (;;)
        co_await NextFrame();
}

TEST_F(RoutineTest, AnOwnersRoutinesEndWhileTheOwnerIsStillWhole) {
    const struct {
        const char* name;
        std::function<void(Engine&, Host*)> act; // leaves the owner freed
    } cases[] = {
        {"object destroyed at the frame's end",
         [](Engine& e, Host* h) {
             // Destroy is deferred, so the tick is needed to free the object before the checks.
             e.Destroy(h->gameObject());
             e.Tick(dt);
         }},
        {"object destroyed at once", [](Engine& e, Host* h) { e.DestroyImmediate(h->gameObject()); }},
        {"component destroyed", [](Engine& e, Host* h) { e.DestroyImmediate(h); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool saw = false;
        Host* h = MakeHost("reader");
        StartRoutine(h, HoldsOwner(h, &saw));
        engine.Tick(dt);
        c.act(engine, h);
        EXPECT_TRUE(saw);
        // The flag shows that the frame was destroyed in time, the count that the scheduler keeps
        // no entry for it.
        EXPECT_EQ(main().runningCount(), 0u);
    }
    // An engine going away ends its routines before it frees their owners.
    bool saw = false;
    {
        // Declared inside the block while the flag stays outside, because the destructor of the
        // routine's local writes the flag during the engine's own destruction.
        Engine e;
        Host* h = e.CreateGameObject("reader")->AddComponent<Host>();
        StartRoutine(h, HoldsOwner(h, &saw));
        e.Tick(dt);
    }
    EXPECT_TRUE(saw);
}

TEST_F(RoutineTest, SeparateSchedulerHasItsOwnStopAll) {
    // Attached to the same engine as the main scheduler, so a tick drives both. The scope below is
    // declared after it and so goes before it.
    RoutineScheduler separate(engine);
    RoutineScope onSeparate(separate);
    Probe &m = NewProbe(), &s = NewProbe();
    bool delayedMove = false;
    scope.Start(Ticker(&m));
    onSeparate.Start(Ticker(&s));
    separate.Delay(0.5f, [&] { delayedMove = true; });
    engine.RunFrames(2, dt);
    // Comes after frame 2, long before the 0.5 s call would be due in frame 25. The separate
    // ticker stays at 1 + 2 = 3 steps and the call is dropped, while the main ticker runs through
    // all 32 frames to 33 steps.
    separate.StopAll();
    engine.RunFrames(30, dt);
    EXPECT_TRUE(s.gone);
    EXPECT_FALSE(m.gone);
    EXPECT_FALSE(delayedMove);
    EXPECT_EQ(s.steps, 3);
    EXPECT_EQ(m.steps, 33);
    EXPECT_EQ(separate.runningCount(), 0u);
    EXPECT_EQ(main().runningCount(), 1u);
}

// Uses no fixture, because the test itself decides in which order the engine, the schedulers and
// the scopes go away.
TEST(RoutineSchedulerLife, DestroyedSchedulerOrEngineLeavesNothingDangling) {
    int steps = 0;
    bool gone = false;
    // Scopes that outlive their schedulers: harmless once those are gone.
    std::unique_ptr<RoutineScope> first, onLate, onMain;
    std::unique_ptr<RoutineScheduler> late;
    {
        Engine e;
        {
            RoutineScheduler s(e);
            first = std::make_unique<RoutineScope>(s);
            first->Start(Ticker(&steps, &gone));
            e.Tick(0.02f);
        }
        EXPECT_TRUE(gone); // its routines died with it, its hooks are gone
        EXPECT_EQ(first->scheduler(), nullptr);
        first.reset();
        // Ticks the engine after its extra scheduler is gone. The count stays at 2, one step from
        // the start and one from the single tick before.
        e.RunFrames(2, 0.02f);
        EXPECT_EQ(steps, 2);
        late = std::make_unique<RoutineScheduler>(e);
        gone = false;
        onLate = std::make_unique<RoutineScope>(*late);
        onLate->Start(Ticker(&steps, &gone));
        onMain = std::make_unique<RoutineScope>(RoutineScheduler::Main(e));
        onMain->Start(Ticker(&steps, &gone));
    }
    // The engine's block has ended while the late scheduler and two scopes still exist. They now
    // report null for what they were attached to and are then released one by one, the last scope
    // after its scheduler.
    EXPECT_TRUE(gone); // the engine's own scheduler went with it
    EXPECT_EQ(onMain->scheduler(), nullptr);
    onMain.reset();
    EXPECT_EQ(late->engine(), nullptr);
    late.reset(); // after its engine: must not touch it
    onLate.reset();
}

// With zero frames the loop never awaits and the routine ends within its own start. Otherwise it
// ends in the Nth frame after the start and logs that frame number.
Routine Child(Log_* log, std::string tag, int frames, const Engine* e, bool* gone = nullptr) {
    // Held by pointer so that the guard exists only when a flag was passed; it still dies with the
    // coroutine frame.
    std::unique_ptr<FrameGone> g;
    if (gone) g = std::make_unique<FrameGone>(gone);
    log->push_back(tag + " start");
    for (int i = 0; i < frames; ++i)
        co_await NextFrame();
    log->push_back(tag + " end " + std::to_string(e->time().frameCount));
}

Routine Parent(Log_* log, const Engine* e) {
    log->push_back("parent start");
    // Awaiting a Routine, rather than a handle, starts the child and makes it part of this
    // routine's chain.
    co_await Child(log, "slow", 2, e);
    log->push_back("parent resumed " + std::to_string(e->time().frameCount));
    co_await Child(log, "instant", 0, e);
    log->push_back("parent done");
}

TEST_F(RoutineTest, AwaitedRoutineRunsAtOnceAndTheCallerResumesInTheFrameItEnds) {
    Log_ log;
    scope.Start(Parent(&log, &engine));
    EXPECT_EQ(log, (Log_{"parent start", "slow start"}));
    engine.Tick(dt);
    EXPECT_EQ(log.size(), 2u);
    // Frame 2 ends the slow child, and everything after it happens in the same pass: the parent
    // resumes, runs the instant child to its end and finishes, so each number logged is 2.
    engine.Tick(dt);
    EXPECT_EQ(log, (Log_{"parent start", "slow start", "slow end 2", "parent resumed 2", "instant start",
                         "instant end 2", "parent done"}));
}

Routine ParentOf(Log_* log, const Engine* e, bool* childGone) {
    co_await Child(log, "child", 5, e, childGone);
    log->push_back("parent resumed");
}

TEST_F(RoutineTest, StoppingTheCallerStopsTheAwaitedRoutine) {
    Host* h = MakeHost();
    Log_ log;
    bool childGone = false;
    // The child needs 5 frames. One tick later it is still suspended, and so is the parent waiting
    // for it.
    RoutineHandle p = StartRoutine(h, ParentOf(&log, &engine, &childGone));
    engine.Tick(dt);
    p.Stop();
    EXPECT_TRUE(childGone);
    // Long enough for the child to have finished if it were still alive, so a log with nothing but
    // its first line proves that neither routine went on.
    engine.RunFrames(10, dt);
    EXPECT_EQ(log, (Log_{"child start"}));
    EXPECT_EQ(main().runningCount(), 0u);

    // The owner going away takes the whole chain with it too.
    childGone = false;
    StartRoutine(h, ParentOf(&log, &engine, &childGone));
    h->SetEnabled(false);
    engine.Tick(dt);
    EXPECT_TRUE(childGone);
    EXPECT_EQ(main().runningCount(), 0u);
}

// Waits for a routine started elsewhere and does not take it over: the handle only tells whether
// that one still runs.
Routine Joiner(RoutineHandle other, Log_* log, const Engine* e) {
    co_await other;
    log->push_back("joined " + std::to_string(e->time().frameCount));
}

TEST_F(RoutineTest, AwaitingAHandleEndsWhenThatRoutineEndsOrIsStopped) {
    Log_ log;
    RoutineHandle slow = scope.Start(Child(&log, "slow", 2, &engine));
    scope.Start(Joiner(slow, &log, &engine));
    // The slow child ends in frame 2 and the joiner, started after it, resumes within that same
    // frame.
    engine.RunFrames(2, dt);
    EXPECT_EQ(log, (Log_{"slow start", "slow end 2", "joined 2"}));

    log.clear();
    int steps = 0;
    bool gone = false;
    RoutineHandle forever = scope.Start(Ticker(&steps, &gone));
    scope.Start(Joiner(forever, &log, &engine));
    engine.Tick(dt);
    // The ticker never ends by itself, so this stop is what releases the joiner. It falls between
    // frames 3 and 4, hence the empty log now and "joined 4" after the next tick.
    forever.Stop();
    EXPECT_TRUE(log.empty());
    engine.Tick(dt); // noticed in the next pass
    EXPECT_EQ(log, (Log_{"joined 4"}));
}

Routine AwaitTween(Tween t, const Engine* e, int64_t* at) {
    co_await t.WaitForCompletion();
    *at = e->time().frameCount;
}

TEST_F(RoutineTest, AwaitingATweenResumesThePassAfterItCompletesOrIsKilled) {
    float v = 0;
    // 0.1 s at 0.02 s a tick puts the end of the tween in frame 5. Tweens advance after the
    // routine pass, so the waiting routine finds out in frame 6.
    Tween done = tween::To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.1f);
    int64_t doneAt = -1;
    scope.Start(AwaitTween(done, &engine, &doneAt));
    engine.RunFrames(5, dt); // the tween completes in frame 5, after the routine pass
    EXPECT_FALSE(done.IsActive());
    EXPECT_EQ(doneAt, -1);
    engine.Tick(dt);
    EXPECT_EQ(doneAt, 6);

    float w = 0;
    // Ten seconds would be 500 frames, so within this test nothing but the kill can end the wait.
    // It is killed after frame 7 and the routine resumes in frame 8.
    Tween killed = tween::To<float>([&] { return w; }, [&](float x) { w = x; }, 1.0f, 10.0f);
    int64_t killedAt = -1;
    scope.Start(AwaitTween(killed, &engine, &killedAt));
    engine.Tick(dt);
    killed.Kill();
    engine.Tick(dt);
    EXPECT_EQ(killedAt, 8);
}

// Covers both places a body can fail: inside the call to Start, before any wait, and later while
// the scheduler resumes it.
Routine Throws(bool atOnce, Log_* log) {
    if (atOnce) throw std::runtime_error("bad start");
    co_await NextFrame();
    log->push_back("about to throw");
    throw std::runtime_error("bad step");
}

// The child's exception is logged and not passed on through co_await, so the line after it runs as
// if the child had ended normally.
Routine SurvivesChildFailure(Log_* log) {
    co_await Throws(false, log);
    log->push_back("parent goes on");
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    LogCapture logs;
    Host* h = MakeHost("thrower");
    Log_ log;
    Probe& ticker = NewProbe();
    scope.Start(Ticker(&ticker));
    RoutineHandle first = StartRoutine(h, Throws(true, &log));
    EXPECT_FALSE(first.IsRunning());
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "bad start"));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "'thrower'"));
    RoutineHandle later = scope.Start(Throws(false, &log));
    scope.Start(SurvivesChildFailure(&log));
    engine.RunFrames(3, dt);
    EXPECT_FALSE(later.IsRunning());
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "bad step"));
    // One error for the start that threw and one for each of the two routines that threw after
    // their wait, the second of them awaited by a parent.
    EXPECT_EQ(logs.Count(LogLevel::Error), 3);
    EXPECT_EQ(log, (Log_{"about to throw", "about to throw", "parent goes on"}));
    EXPECT_EQ(ticker.steps, 4);
    EXPECT_FALSE(ticker.gone);

    // A failing wait condition ends its routine the same way.
    int64_t at = -1;
    int calls = 0;
    scope.Start(AwaitThenStamp(WaitUntil([&]() -> bool {
                                   // The first test happens at the start and returns false, which
                                   // suspends the routine. The second, in the next frame, throws.
                                   // A count that stays at 2 through one more frame shows that the
                                   // condition is dropped with its routine.
                                   if (++calls > 1) throw std::runtime_error("bad test");
                                   return false;
                               }),
                               &engine, &at));
    engine.RunFrames(2, dt);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "bad test"));
    EXPECT_EQ(at, -1);
    EXPECT_EQ(calls, 2);
}

TEST_F(RoutineTest, DelayedCallsDueTogetherFireInScheduleOrder) {
    Log_ order;
    auto& s = main();
    engine.SetTimeScale(0.5f);
    s.Delay(0.2f, [&] { order.push_back("scaled 0.2"); });
    s.Delay(
        0.3f, [&] { order.push_back("unscaled 0.3"); }, nullptr, TimeMode::Unscaled);
    s.Delay(0.1f, [&] { order.push_back("scaled 0.1"); });
    s.Delay(0.0f, [&] { order.push_back("scaled 0"); });
    // One step long enough for all four calls to fall due in the same pass, even at half speed.
    // They fire in the order they were scheduled, not by their delays or by the clock they use.
    engine.Tick(1.0f);
    EXPECT_EQ(order, (Log_{"scaled 0.2", "unscaled 0.3", "scaled 0.1", "scaled 0"}));
}

TEST_F(RoutineTest, DelayedCallTimingKillAndOwner) {
    engine.SetTimeScale(0.5f);
    Host* h = MakeHost();
    std::vector<std::pair<std::string, int64_t>> fired;
    // Copies the label into the inner lambda, because the parameter is gone once note returns; the
    // list of fired calls is a local of the test and can be held by reference.
    auto note = [&](const char* what) { return [&, what] { fired.emplace_back(what, frame()); }; };
    DelayCall(0.04f, note("scaled"));
    DelayCall(0.04f, note("unscaled"), nullptr, TimeMode::Unscaled);
    DelayedCall killed = DelayCall(0.02f, note("killed"));
    DelayCall(0.02f, note("owner gone"), h);
    DelayCall(0.06f, note("owner kept"), h);
    EXPECT_TRUE(killed.IsActive());
    killed.Kill();
    EXPECT_FALSE(killed.IsActive());
    engine.Tick(dt);
    // Both calls owned by the host are still pending after frame 1, being due in frames 2 and 6,
    // and both are dropped, whatever their labels say.
    engine.Destroy(h->gameObject());
    engine.RunFrames(10, dt);
    // At scale 0.5 a tick adds 0.01 s of scaled time, so 0.04 s is due in frame 4, while unscaled
    // time gets there in frame 2.
    EXPECT_EQ(fired, (std::vector<std::pair<std::string, int64_t>>{{"unscaled", 2}, {"scaled", 4}}));
    EXPECT_EQ(main().pendingCallCount(), 0u);
}

TEST_F(RoutineTest, AScopeStopsWhatItStartedWhenItEnds) {
    Probe &kept = NewProbe(), &scoped = NewProbe();
    bool scopedCall = false, keptCall = false;
    Log_ log;
    bool childGone = false;
    scope.Start(Ticker(&kept));
    scope.Delay(0.1f, [&keptCall] { keptCall = true; });
    {
        // Shares the main scheduler with the fixture's scope, so the test shows that a scope ends
        // its own routines and calls and leaves the others on that scheduler alone.
        RoutineScope inner(main());
        inner.Start(Ticker(&scoped));
        inner.Start(ParentOf(&log, &engine, &childGone));
        inner.Delay(0.1f, [&scopedCall] { scopedCall = true; });
        engine.Tick(dt);
        EXPECT_FALSE(scoped.gone);
    }
    EXPECT_TRUE(scoped.gone); // at once, with the awaited routine of its chain
    EXPECT_TRUE(childGone);
    // Takes the engine past frame 5, where both 0.1 s calls were due; only the one from the outer
    // scope is still there to fire.
    engine.RunFrames(10, dt);
    EXPECT_FALSE(scopedCall);
    EXPECT_TRUE(keptCall);
    EXPECT_FALSE(kept.gone);
    EXPECT_EQ(main().runningCount(), 1u);
}

} // namespace
