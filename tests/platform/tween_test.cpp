/*
 * Drives the tween library through a real Engine, one tick at a time, and compares values and
 * callback logs after known amounts of time. A tween reads its start value through a getter,
 * writes through a setter and is advanced by the engine's frames, so nothing moves until a test
 * ticks. The tests go from single tweens (eases, delays, loops, kills) through transform helpers
 * to sequences, which take over the tweens put into them. The last ones cover pausing, unscaled
 * time, capacity and refused input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"

using namespace eng;

namespace {

using Log_ = std::vector<std::string>;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// GoogleTest builds a new fixture for each test, so tweens, the frame count and v start afresh.
// Within one test they carry over, which is why looped cases either finish their tweens or count
// frames from a base.
class TweenTest : public ::testing::Test {
protected:
    Engine engine;
    // Binary fractions keep frame times exact, so samples land on known points.
    static constexpr float dt = 0.125f;
    float v = 0;
    // The from value is never passed to the tween: it is stored in v, and the tween picks it up
    // through the getter when it starts. All tweens made here share v, so two running at once
    // would overwrite each other.
    Tween FloatTween(float from, float to, float duration) {
        v = from;
        return tween::To<float>([this] { return v; }, [this](float x) { v = x; }, to, duration);
    }
    Transform* MakeTransform(const std::string& name = "t") {
        return engine.CreateGameObject(name)->transform();
    }
    int64_t frame() const { return engine.time().frameCount; }
};

TEST_F(TweenTest, EveryEaseEndsOnTheTargetAndPassesItsKnownMidpoint) {
    struct Case {
        Ease ease;
        float mid; // value at half time for 0 -> 1; NaN: not checked
    };
    // The midpoints are the curves at t = 0.5. InQuad gives 0.5 * 0.5 = 0.25, OutQuad mirrors it
    // as 1 - 0.25 = 0.75, and the InOut forms pass through 0.5 by symmetry.
    const Case cases[] = {
        {Ease::Unset, 0.75f}, // the default is OutQuad
        {Ease::Linear, 0.5f},
        {Ease::InSine, 1 - std::cos(kPi / 4)},
        {Ease::OutSine, std::sin(kPi / 4)},
        {Ease::InOutSine, 0.5f},
        {Ease::InQuad, 0.25f},
        {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},
        {Ease::InCubic, 0.125f},
        {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},
        {Ease::InQuart, 0.0625f},
        {Ease::OutQuart, 0.9375f},
        {Ease::InOutQuart, 0.5f},
        {Ease::InQuint, 0.03125f},
        {Ease::OutQuint, 0.96875f},
        {Ease::InOutQuint, 0.5f},
        {Ease::InExpo, 0.03125f},
        {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},
        {Ease::InCirc, 1 - std::sqrt(0.75f)},
        {Ease::OutCirc, std::sqrt(0.75f)},
        {Ease::InOutCirc, 0.5f},
        {Ease::InElastic, -0.015625f},
        {Ease::OutElastic, 1.015625f},
        {Ease::InOutElastic, 0.5f},
        {Ease::InBack, -0.0876975f},
        {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},
        {Ease::InBounce, 0.234375f},
        {Ease::OutBounce, 0.765625f},
        {Ease::InOutBounce, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.ease));
        Tween t = FloatTween(0, 1, 1.0f).SetEase(c.ease);
        // Four frames of 0.125 s make 0.5 s, half of the one-second tween; the next four finish
        // it.
        engine.RunFrames(4, dt);
        if (!std::isnan(c.mid)) {
            EXPECT_NEAR(v, c.mid, 1e-4f);
        }
        engine.RunFrames(4, dt);
        // The comparison is exact on purpose: the last frame must land on the target itself, not
        // on a rounded curve value near it.
        EXPECT_EQ(v, 1.0f);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, CustomEasesAreReadAsGiven) {
    // There and back: a keyframed curve need not end at 1.
    FloatTween(0, 10, 1.0f).SetEase(EaseCurve::Polyline({{0, 0}, {0.5f, 1}, {1, 0}}));
    engine.RunFrames(2, dt);
    // At 0.25 s the curve is halfway up its first segment, so 0.5 * 10 = 5. It peaks at 0.5 s and
    // falls back to 0 at the end.
    EXPECT_NEAR(v, 5.0f, 1e-4f);
    engine.RunFrames(2, dt);
    EXPECT_NEAR(v, 10.0f, 1e-4f);
    engine.RunFrames(4, dt);
    EXPECT_NEAR(v, 0.0f, 1e-4f);

    FloatTween(0, 8, 1.0f).SetEase([](float t) { return t * t * t; });
    engine.RunFrames(4, dt);
    // Half time gives 0.5 cubed, 0.125, and 0.125 * 8 = 1.
    EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST_F(TweenTest, EachValueTypeReachesItsEnd) {
    int i = 0;
    Vec2 p;
    Color c = Color::Black();
    tween::To<int>([&] { return i; }, [&](int x) { i = x; }, 10, 1.0f).SetEase(Ease::Linear);
    tween::To<Vec2>([&] { return p; }, [&](Vec2 x) { p = x; }, Vec2{4, -2}, 1.0f).SetEase(Ease::Linear);
    tween::To<Color>([&] { return c; }, [&](Color x) { c = x; }, Color{1, 0.5f, 0, 0}, 1.0f)
        .SetEase(Ease::Linear);
    engine.RunFrames(3, dt);
    EXPECT_EQ(i, 4); // 3.75 rounds to 4
    // Three of eight frames is 0.375 of the way: 4 * 0.375 = 1.5 and -2 * 0.375 = -0.75.
    EXPECT_EQ(p, (Vec2{1.5f, -0.75f}));
    engine.RunFrames(5, dt);
    EXPECT_EQ(i, 10);
    EXPECT_EQ(p, (Vec2{4, -2}));
    EXPECT_EQ(c, (Color{1, 0.5f, 0, 0}));
}

TEST_F(TweenTest, DelayIsSpentFirstAndTheStartValueIsReadWhenItEnds) {
    Log_ log;
    // The delay takes frames 1 and 2 and the half-second move takes frames 3 to 6, hence start 2
    // and complete 6 in the log.
    Tween t = FloatTween(0, 1, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
    t.OnStart([&] { log.push_back("start " + std::to_string(frame())); });
    t.OnComplete([&] { log.push_back("complete " + std::to_string(frame())); });
    engine.Tick(dt);
    v = 0.5f; // moved during the delay: the tween sets off from here
    engine.Tick(dt);
    EXPECT_EQ(log, (Log_{"start 2"}));
    EXPECT_EQ(v, 0.5f);
    engine.RunFrames(2, dt);
    // Two of the four moving frames have passed, so the value is halfway from 0.5 to 1. A start
    // value read when the tween was made would give 0.5 here.
    EXPECT_EQ(v, 0.75f);
    engine.RunFrames(2, dt);
    EXPECT_EQ(log, (Log_{"start 2", "complete 6"}));
    EXPECT_EQ(v, 1.0f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncremental) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> values; // after each frame; 2 frames per loop
    };
    // A frame that ends on an inner loop boundary already shows the next loop's start, so Restart
    // reads 0 on frame 2 and only the last loop shows 1. Yoyo turns round instead, which leaves an
    // even number of loops back at 0. Incremental adds the whole distance each time and ends at 3.
    const Case cases[] = {
        {LoopType::Restart, 3, {0.5f, 0, 0.5f, 0, 0.5f, 1}},
        {LoopType::Yoyo, 3, {0.5f, 1, 0.5f, 0, 0.5f, 1}},
        {LoopType::Yoyo, 2, {0.5f, 1, 0.5f, 0}},
        {LoopType::Incremental, 3, {0.5f, 1, 1.5f, 2, 2.5f, 3}},
    };
    for (const Case& c : cases) {
        // Type and loop count are packed into one number for the failure message, which keeps the
        // two Yoyo cases apart.
        SCOPED_TRACE(int(c.type) * 10 + c.loops);
        int steps = 0, completes = 0;
        Tween t = FloatTween(0, 1, 0.25f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        t.OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
        std::vector<float> seen;
        for (size_t f = 0; f < c.values.size(); ++f) {
            engine.Tick(dt);
            seen.push_back(v);
        }
        EXPECT_EQ(seen, c.values);
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(t.IsActive());
    }

    // Endless loops keep going; a long frame crosses several loops at once.
    int steps = 0;
    Tween endless = FloatTween(0, 1, 0.25f).SetLoops(-1).OnStepComplete([&] { ++steps; });
    engine.RunFrames(40, dt);
    engine.Tick(1.0f);
    // Forty frames are 5 s, or 20 loops of 0.25 s; the one-second frame adds 4 more. Each loop
    // crossed must report its own step, even when several fall into one frame.
    EXPECT_EQ(steps, 24);
    EXPECT_TRUE(endless.IsPlaying());
    EXPECT_EQ(endless.Duration(), std::numeric_limits<float>::infinity());
}

TEST_F(TweenTest, CallbackOrderOverOneTween) {
    Log_ log;
    Tween t = FloatTween(0, 1, 0.25f).SetLoops(2);
    t.OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnStepComplete([&] { log.push_back("step"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    engine.RunFrames(5, dt);
    // Four live frames give four updates. The loop end at frame 2 reports its step before that
    // frame's update, while the final one at frame 4 updates first, then reports step, complete
    // and kill. The fifth frame adds nothing.
    EXPECT_EQ(log,
              (Log_{"start", "update", "step", "update", "update", "update", "step", "complete", "kill"}));
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
    // Only the address serves as an id, so the variable has to outlive the tweens that carry it;
    // static storage sees to that.
    static const int marker = 0;
    struct Case {
        const char* name;
        TweenId id;
        std::function<void(Tween&)> kill;
        float value;
        Log_ log;
    };
    // A completing kill jumps to the end value and reports complete before kill; a plain kill
    // leaves the value where it was and reports only kill.
    const Log_ killed{"kill"}, completed{"complete", "kill"};
    const Case cases[] = {
        {"handle", "fade", [](Tween& t) { t.Kill(); }, 0.5f, killed},
        {"handle, completing", "fade", [](Tween& t) { t.Kill(true); }, 1, completed},
        {"by text id", "fade", [](Tween&) { EXPECT_EQ(tween::Kill("fade"), 1); }, 0.5f, killed},
        {"by address, completing", &marker, [](Tween&) { EXPECT_EQ(tween::Kill(&marker, true), 1); }, 1,
         completed},
        {"complete", "fade", [](Tween& t) { t.Complete(); }, 1, completed},
        {"complete by id", "fade", [](Tween&) { EXPECT_EQ(tween::Complete("fade"), 1); }, 1, completed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log_ log;
        Tween t = FloatTween(0, 1, 1.0f).SetEase(Ease::Linear).SetId(c.id);
        t.OnComplete([&] { log.push_back("complete"); }).OnKill([&] { log.push_back("kill"); });
        engine.RunFrames(4, dt);
        EXPECT_TRUE(tween::IsTweening(c.id));
        c.kill(t);
        EXPECT_FALSE(t.IsActive());
        EXPECT_FALSE(tween::IsTweening(c.id));
        // Another full second passes before the checks, so a tween still running would move v away
        // from 0.5, and a repeated callback would show in the log.
        engine.RunFrames(8, dt);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(TweenTest, KillByTargetTouchesOnlyThatTargetsTweens) {
    Transform* a = MakeTransform("a");
    Transform* b = MakeTransform("b");
    tween::Move(a, {1, 0, 0}, 1.0f);
    tween::Scale(a, 2.0f, 1.0f);
    Tween tb = tween::Move(b, {1, 0, 0}, 1.0f);
    EXPECT_TRUE(tween::IsTweening(a));
    // The helpers register the transform as the tween's target, so one call finds both the move
    // and the scale and returns 2. No frame has run yet, which is why a is still at the origin
    // below.
    EXPECT_EQ(tween::Kill(a), 2);
    EXPECT_FALSE(tween::IsTweening(a));
    EXPECT_TRUE(tween::IsTweening(b));
    engine.RunFrames(8, dt);
    EXPECT_EQ(a->position(), Vec3::Zero());
    EXPECT_EQ(b->position(), (Vec3{1, 0, 0}));
}

TEST_F(TweenTest, CompletionCallbackRunsAtMostOnce) {
    int completes = 0;
    // Without auto-kill the tween stays alive after completing, so the calls inside the callback
    // reach a live tween and would recurse if completion could fire twice.
    Tween t = FloatTween(0, 1, 0.25f).SetAutoKill(false);
    t.OnComplete([&] {
        ++completes;
        t.Complete(); // re-entrant: already complete
        t.Kill(true); // completing kill of a completed tween
    });
    engine.RunFrames(4, dt);
    // The callback has already killed the tween, so this goes through a dead handle and must
    // change nothing.
    t.Complete();
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());

    // A kept tween completes again only after an explicit replay.
    int kept = 0;
    Tween k = FloatTween(0, 1, 0.25f).SetAutoKill(false).OnComplete([&] { ++kept; });
    engine.RunFrames(4, dt);
    k.Complete();
    EXPECT_EQ(kept, 1);
    EXPECT_TRUE(k.IsActive());
    // Restart puts v back to 0 at once, before any tick, and allows one more completion. The next
    // four frames use that up, so the completing kill after them adds nothing and kept stays at 2.
    k.Restart();
    EXPECT_EQ(v, 0.0f);
    engine.RunFrames(4, dt);
    k.Kill(true);
    EXPECT_EQ(kept, 2);
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenSilently) {
    struct Case {
        const char* name;
        bool immediateFromCallback;
    };
    for (const Case& c :
         {Case{"destroyed between frames", false}, Case{"destroyed by its own update", true}}) {
        SCOPED_TRACE(c.name);
        GameObject* go = engine.CreateGameObject("box");
        Log_ log;
        int updates = 0;
        Tween t = tween::Move(go->transform(), {0, 5, 0}, 0.25f);
        t.OnUpdate([&, imm = c.immediateFromCallback] {
             ++updates;
             // The second update falls on the frame where the 0.25 s move would end. Destroying
             // the target there must still suppress complete and kill, and the tween must not
             // touch the transform again after the callback returns.
             if (imm && updates == 2) engine.DestroyImmediate(go);
         })
            .OnComplete([&] { log.push_back("complete"); })
            .OnKill([&] { log.push_back("kill"); });
        engine.Tick(dt);
        if (!c.immediateFromCallback) engine.Destroy(go);
        engine.RunFrames(4, dt);
        // In the other case one frame runs before Destroy, so a single update is counted and the
        // four later frames add none.
        EXPECT_EQ(updates, c.immediateFromCallback ? 2 : 1);
        EXPECT_TRUE(log.empty());
        EXPECT_FALSE(t.IsActive());
        // The manager must have let go of the tween as well; an inactive handle alone would not
        // show that.
        EXPECT_EQ(TweenManager::Main(engine).liveTweens(), 0);
    }

    // A guard object gone: its callback is skipped while the tween itself runs on.
    GameObject* watcher = engine.CreateGameObject("watcher");
    bool called = false;
    // The second argument ties the callback to watcher, not the tween, so v still reaches 1 after
    // watcher is destroyed.
    FloatTween(0, 1, 0.25f).OnComplete([&] { called = true; }, watcher);
    engine.Destroy(watcher);
    engine.RunFrames(2, dt);
    EXPECT_FALSE(called);
    EXPECT_EQ(v, 1.0f);
}

TEST_F(TweenTest, RotationsBeyond360) {
    struct Case {
        const char* name;
        RotateMode mode;
        Vec3 by;
        std::vector<float> yaw; // after each frame, in degrees
    };
    // 720 degrees over eight frames is 90 per frame. The end pose equals the start pose, so only
    // the frames in between can tell two full turns from no turn at all.
    const std::vector<float> twice{90, 180, 270, 360, 450, 540, 630, 720};
    // Fast takes the shortest way to the target orientation, so 720 means no movement, and -90 is
    // reached directly in steps of 90 / 8 = 11.25 degrees.
    const Case cases[] = {
        {"relative, own axes", RotateMode::LocalAxisAdd, {0, 720, 0}, twice},
        {"relative, world axes", RotateMode::WorldAxisAdd, {0, 720, 0}, twice},
        {"absolute, literal", RotateMode::FastBeyond360, {0, 720, 0}, twice},
        {"absolute, short way", RotateMode::Fast, {0, 720, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"absolute, short way round 0",
         RotateMode::Fast,
         {0, -90, 0},
         {-11.25f, -22.5f, -33.75f, -45, -56.25f, -67.5f, -78.75f, -90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = MakeTransform();
        tween::Rotate(t, c.by, 1.0f, c.mode).SetEase(Ease::Linear);
        for (size_t f = 0; f < c.yaw.size(); ++f) {
            engine.Tick(dt);
            float a = c.yaw[f] * kDeg2Rad;
            // The forward vector is compared because it has no jump at 360: a yaw of 450 looks the
            // same as 90, which is (1, 0, 0).
            EXPECT_TRUE(Approximately(t->forward(), Vec3{std::sin(a), 0, std::cos(a)}, 1e-4f))
                << "frame " << f + 1 << " forward " << t->forward().x << "," << t->forward().z;
        }
    }

    // Relative turns add to the rotation it had when it started.
    Transform* t = MakeTransform();
    t->SetRotation(Quat::Euler(0, 90, 0));
    tween::LocalRotate(t, {0, 360 + 90, 0}, 0.5f, RotateMode::LocalAxisAdd);
    engine.RunFrames(4, dt);
    // The start yaw of 90 plus 450 is 540, which is the same orientation as 180.
    EXPECT_TRUE(Approximately(t->rotation(), Quat::Euler(0, 180, 0)));
}

TEST_F(TweenTest, PunchShakeAndJumpEndWhereTheyShould) {
    const Vec3 start{1, 2, 3};
    const Quat facing = Quat::Euler(0, 30, 0);
    enum Read { Position, Scale, Facing };
    // Rotation is read as the direction it faces, so one distance check serves position, scale and
    // rotation alike.
    auto read = [](Transform* t, Read r) {
        return r == Position ? t->position() : r == Scale ? t->localScale() : t->rotation() * Vec3::Forward();
    };
    using Make = std::function<Tween(Transform*)>;
    struct Case {
        const char* name;
        Make make;
        Read read;
        Vec3 end;
    };
    const Vec3 ahead = facing * Vec3::Forward();
    const Case cases[] = {
        {"punch position",
         [](Transform* t) {
             return tween::PunchPosition(t, {0, 1, 0}, 1);
         },
         Position, start},
        {"punch scale",
         [](Transform* t) {
             return tween::PunchScale(t, {1, 1, 1}, 1, 5, 0.5f);
         },
         Scale, start},
        {"punch rotation",
         [](Transform* t) {
             return tween::PunchRotation(t, {0, 45, 0}, 1);
         },
         Facing, ahead},
        {"shake position", [](Transform* t) { return tween::ShakePosition(t, 1, 2.0f); }, Position, start},
        {"shake scale",
         [](Transform* t) {
             return tween::ShakeScale(t, 1, {1, 1, 1}, 20, 180, false);
         },
         Scale, start},
        {"shake rotation",
         [](Transform* t) {
             return tween::ShakeRotation(t, 1, {30, 30, 30});
         },
         Facing, ahead},
        {"jump",
         [](Transform* t) {
             return tween::Jump(t, {5, 2, 3}, 3, 2, 1);
         },
         Position,
         {5, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = MakeTransform();
        t->SetLocalPosition(start);
        t->SetLocalScale(start);
        t->SetLocalRotation(facing);
        c.make(t).SetEase(Ease::Linear);
        float away = 0;
        for (int f = 0; f < 8; ++f) {
            engine.Tick(dt);
            // The last frame is left out, since it should sit on the end value. Without this
            // minimum distance, a punch or shake that did nothing would pass, because it ends
            // where it began.
            if (f < 7) away = std::max(away, Vec3::Distance(read(t, c.read), c.end));
        }
        EXPECT_GT(away, 0.1f);
        EXPECT_TRUE(Approximately(read(t, c.read), c.end, 1e-3f));
    }

    // Elasticity 0 never swings back past the start; 1 does.
    for (float elasticity : {0.0f, 1.0f}) {
        Transform* t = MakeTransform();
        tween::PunchPosition(t, {0, 1, 0}, 1.0f, 10, elasticity).SetEase(Ease::Linear);
        float lowest = 0, highest = 0;
        // Frames of 1/64 s sample the swings closely enough to catch their peaks, which frames of
        // 0.125 s could step over.
        for (int f = 0; f < 64; ++f) {
            engine.Tick(1.0f / 64);
            lowest = std::min(lowest, t->localPosition().y);
            highest = std::max(highest, t->localPosition().y);
        }
        EXPECT_GT(highest, 0.8f);
        if (elasticity == 0)
            EXPECT_GE(lowest, 0.0f);
        else
            EXPECT_LT(lowest, -0.5f);
    }

    // Two hops of power 3: at each hop's middle it is 3 above the straight path.
    Transform* j = MakeTransform();
    tween::Jump(j, {4, 0, 0}, 3, 2, 1.0f).SetEase(Ease::Linear);
    engine.RunFrames(2, dt);
    // Each hop takes 0.5 s, so 0.25 s is the middle of the first: x is a quarter of 4 and y is the
    // full power of 3. Two frames later it lands at x = 2 with y back at 0.
    EXPECT_TRUE(Approximately(j->position(), Vec3{1, 3, 0}));
    engine.RunFrames(2, dt);
    EXPECT_TRUE(Approximately(j->position(), Vec3{2, 0, 0}));
}

TEST_F(TweenTest, SequenceTimingAndCallbackOrderWithJoinAndInsert) {
    for (bool oneBigFrame : {false, true}) {
        SCOPED_TRACE(oneBigFrame ? "one long frame" : "frame by frame");
        Log_ log;
        // Both passes share one engine, so the frame count does not start at 0 the second time.
        const int64_t base = frame(); // frames counted from the sequence's making
        auto note = [&](std::string what) {
            // The text and base are copied into the callback, which runs long after note has
            // returned; only log is held by reference.
            return [&log, what, base, this] { log.push_back(what + " " + std::to_string(frame() - base)); };
        };
        float a = 0, b = 0, c = 0;
        auto make = [&](float& x, const char* name, float d) {
            // Capturing the reference parameter binds to the caller's variable, so the getter and
            // setter stay valid after make returns, as long as a, b and c are in scope.
            return tween::To<float>([&x] { return x; }, [&x](float y) { x = y; }, 1.0f, d)
                .SetEase(Ease::Linear)
                .OnStart(note(std::string(name) + " start"))
                .OnComplete(note(std::string(name) + " done"));
        };
        Sequence s = tween::NewSequence();
        // A runs from 0 to 1 s and B joins at A's start, ending at 0.5. cb1 sits at 1.0, and C is
        // placed at 0.25 and ends at 0.75 without lengthening anything. The interval moves the
        // end, and cb2 with it, to 1.5 s, or 12 frames.
        s.Append(make(a, "A", 1.0f))
            .Join(make(b, "B", 0.5f))
            .AppendCallback(note("cb1"))
            .Insert(0.25f, make(c, "C", 0.5f))
            .AppendInterval(0.5f)
            .AppendCallback(note("cb2"));
        s.OnStart(note("seq start")).OnComplete(note("seq done"));
        EXPECT_EQ(s.Duration(), 1.5f);
        if (oneBigFrame) {
            engine.Tick(10.0f);
            // One tick covers the whole sequence, yet the callbacks come in the same order as
            // frame by frame; only the frame numbers differ.
            EXPECT_EQ(log, (Log_{"seq start 1", "A start 1", "B start 1", "C start 1", "B done 1", "C done 1",
                                 "A done 1", "cb1 1", "cb2 1", "seq done 1"}));
        } else {
            engine.RunFrames(4, dt);
            EXPECT_EQ(a, 0.5f);
            EXPECT_EQ(b, 1.0f);
            // C has run 0.25 s of its 0.5 s, because it started a quarter second into the
            // sequence.
            EXPECT_EQ(c, 0.5f);
            engine.RunFrames(8, dt);
            EXPECT_EQ(log, (Log_{"seq start 1", "A start 1", "B start 1", "C start 2", "B done 4", "C done 6",
                                 "A done 8", "cb1 8", "cb2 12", "seq done 12"}));
        }
        EXPECT_EQ(a, 1.0f);
        EXPECT_FALSE(s.IsActive());
    }
}

TEST_F(TweenTest, SequenceLoopsReplayItsTweens) {
    struct Case {
        LoopType type;
        std::vector<float> x; // after each frame; 4 frames per loop
    };
    // On a Restart boundary x returns to 0, so frame 4 reads 0 and not 2; the last loop has no
    // successor and stays at 2. Yoyo plays both moves backwards in its second loop.
    const Case cases[] = {
        {LoopType::Restart, {0.5f, 1, 1.5f, 0, 0.5f, 1, 1.5f, 2}},
        {LoopType::Yoyo, {0.5f, 1, 1.5f, 2, 1.5f, 1, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Transform* t = MakeTransform();
        int starts = 0;
        Sequence s = tween::NewSequence();
        s.Append(tween::MoveX(t, 1, 0.25f).SetEase(Ease::Linear))
            .Append(tween::MoveX(t, 2, 0.25f).SetEase(Ease::Linear))
            .AppendCallback([&] { ++starts; })
            .SetLoops(2, c.type);
        std::vector<float> seen;
        for (size_t f = 0; f < c.x.size(); ++f) {
            engine.Tick(dt);
            seen.push_back(t->position().x);
        }
        EXPECT_EQ(seen, c.x);
        // The callback sits at the end of the sequence. Restart passes it forwards twice, while
        // the backward half of Yoyo does not fire it again.
        EXPECT_EQ(starts, c.type == LoopType::Restart ? 2 : 1);
    }
}

TEST_F(TweenTest, SequenceOwnsItsTweens) {
    Log_ log;
    Tween inner = FloatTween(0, 1, 1.0f).OnComplete([&] { log.push_back("inner done"); });
    Sequence s = tween::NewSequence();
    s.Append(inner);
    EXPECT_TRUE(inner.IsNested());
    inner.Kill(); // ignored: the sequence drives it
    engine.RunFrames(2, dt);
    EXPECT_TRUE(inner.IsActive());
    // Once a sequence has started its timeline is fixed, so the append is refused and the duration
    // stays at 1.
    s.Append(FloatTween(0, 1, 1.0f)); // too late: it started
    EXPECT_EQ(s.Duration(), 1.0f);
    // Killing the sequence takes its nested tween with it and does not complete it, so the log
    // stays empty.
    s.Kill();
    EXPECT_FALSE(inner.IsActive());
    // Ten frames are 1.25 s, longer than either one-second tween, before the live counts are
    // checked.
    engine.RunFrames(10, dt);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(TweenManager::Main(engine).liveTweens(), 0);
    EXPECT_EQ(TweenManager::Main(engine).liveSequences(), 0);

    // A sequence can't hold itself, even through another one.
    Sequence outer = tween::NewSequence();
    Sequence mid = tween::NewSequence();
    outer.Append(mid);
    mid.Append(outer);
    EXPECT_FALSE(outer.IsNested());
}

TEST_F(TweenTest, PauseRewindRestartAndUnscaledTime) {
    Tween t = FloatTween(0, 1, 1.0f).SetEase(Ease::Linear).SetId("t");
    engine.RunFrames(2, dt);
    t.Pause();
    engine.RunFrames(2, dt);
    EXPECT_EQ(v, 0.25f);
    EXPECT_TRUE(tween::IsTweening("t")); // paused still counts
    t.Play();
    engine.RunFrames(2, dt);
    EXPECT_EQ(v, 0.5f);
    t.Rewind();
    EXPECT_EQ(v, 0.0f);
    // Rewind also leaves the tween paused: two more frames do not move it, and it takes the
    // Restart by id to set it going.
    engine.RunFrames(2, dt);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(tween::Restart("t"), 1);
    engine.RunFrames(2, dt);
    EXPECT_EQ(v, 0.25f);

    engine.SetTimeScale(0);
    float u = 0;
    tween::To<float>([&] { return u; }, [&](float x) { u = x; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetUnscaled();
    engine.RunFrames(4, dt);
    // A time scale of 0 stops v but not u, which advances by the real frame time: 4 * 0.125 = 0.5.
    EXPECT_EQ(u, 0.5f);
    EXPECT_EQ(v, 0.25f); // scaled time stood still
}

TEST_F(TweenTest, CapacityGrowsWithASingleWarning) {
    LogCapture logs;
    // Room for two tweens and one sequence, against six and two made below. Both limits are
    // passed, yet only one warning is allowed in total, and nothing may be dropped.
    tween::SetCapacity(2, 1);
    int done = 0;
    for (int i = 0; i < 6; ++i)
        tween::To<float>([] { return 0.0f; }, [](float) {}, 1.0f, 0.25f).OnComplete([&] { ++done; });
    tween::NewSequence().AppendInterval(0.25f);
    tween::NewSequence().AppendCallback([&] { ++done; });
    engine.RunFrames(3, dt);
    // Six tween completions plus the callback of the second sequence, which runs even though that
    // sequence has no length.
    EXPECT_EQ(done, 7);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "capacity"));
}

TEST_F(TweenTest, NullTargetsAndSettersAreRefused) {
    LogCapture logs;
    EXPECT_FALSE(tween::Move(nullptr, {1, 1, 1}, 1).IsActive());
    EXPECT_FALSE(tween::To<float>(
                     nullptr, [](float) {}, 1, 1)
                     .IsActive());
    // Each refusal logs one error and still returns a handle, an inactive one, so callers can go
    // on chaining setters without testing it first.
    EXPECT_EQ(logs.Count(LogLevel::Error), 2);
    Tween none;
    none.SetEase(Ease::InBack).Kill(true); // an empty handle ignores everything
    EXPECT_FALSE(none.IsActive());
}

} // namespace
