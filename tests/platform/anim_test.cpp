/*
 * Drives an animator and a skeleton animation by known amounts of time and checks the states,
 * events and log lines that come out. The animator tests share one object with a small state
 * machine and a receiver whose handlers write to calls; the skeleton tests log start, complete and
 * end for the track entries. Time moves either through engine frames or through Advance, which
 * takes one step of a chosen length, so a test can cross several events at once. Some tests let a
 * handler change the state or destroy the object in the middle of such a step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using namespace eng;

namespace {

AnimationClipPtr Clip(std::string name, float length, bool loop, std::vector<AnimationEvent> events = {},
                      std::vector<TransformCurve> curves = {}) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->loop = loop;
    c->events = std::move(events);
    c->curves = std::move(curves);
    return c;
}

// Time is in seconds of the clip, not a share of it: 0.4 puts GiveReward at the very end of the
// 0.4 s stop clip.
AnimationEvent Event(float time, std::string fn, std::string arg = {}) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(fn);
    e.stringParameter = std::move(arg);
    return e;
}

// exitTime is a share of the clip: 1.0 on the 0.4 s stop clip means leaving after 0.4 s.
AnimatorTransition On(std::string from, std::string to, std::vector<AnimatorCondition> conds,
                      bool exit = false, float exitTime = 1) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conds);
    t.hasExitTime = exit;
    t.exitTime = exitTime;
    return t;
}

// A machine like the capsule one: idle, a looping "work" with a turn event, a
// one-shot "stop" that hands back to idle at its end.
AnimatorControllerPtr Machine() {
    // The order matters to the tests: Idle, added first, is where they expect a new or rebound
    // animator to be, and one test removes the Stop to Idle transition by its index, 2.
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle", Clip("idle", 1, true))
        .AddState("Work", Clip("work", 1, true, {Event(0.5f, "TurnLoop")}))
        .AddState("Stop", Clip("stop", 0.4f, false, {Event(0.4f, "GiveReward")}))
        .AddParameter("gasha_work", AnimatorParameterType::Trigger)
        .AddParameter("gasha_stop", AnimatorParameterType::Trigger)
        .AddParameter("open", AnimatorParameterType::Bool)
        .AddParameter("level", AnimatorParameterType::Int)
        .AddTransition(On("Idle", "Work", {{ConditionMode::If, "gasha_work"}}))
        .AddTransition(On("Work", "Stop", {{ConditionMode::If, "gasha_stop"}}))
        .AddTransition(On("Stop", "Idle", {}, true, 1.0f));
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        go = engine.CreateGameObject("machine");
        anim = go->AddComponent<Animator>(Machine());
        receiver = go->AddComponent<AnimationEventReceiver>();
        for (const char* fn : {"TurnLoop", "GiveReward", "OnHit"})
            receiver->Register(fn, [this, fn](const AnimationEvent& e) {
                calls.push_back(std::string(fn) + "@" + std::to_string(int(engine.time().time * 100 + 0.5)) +
                                e.stringParameter);
            });
        engine.Tick(0); // Start
    }
    void Run(float seconds) { engine.RunSeconds(seconds, dt); }
    std::string State() { return anim->GetCurrentStateInfo().name; }

    static constexpr float dt = 0.05f;
    Engine engine;
    GameObject* go = nullptr;
    Animator* anim = nullptr;
    AnimationEventReceiver* receiver = nullptr;
    std::vector<std::string> calls;
};

TEST_F(AnimatorTest, TriggerMovesStateAndLoopEventFiresOncePerLoop) {
    EXPECT_EQ(State(), "Idle");
    Run(0.3f);
    EXPECT_EQ(State(), "Idle"); // no trigger, no move
    anim->SetTrigger("gasha_work");
    // The frame that takes the transition does not also advance the new state, so the 2.6 s below
    // end at 2.6, having crossed 0.5, 1.5 and 2.5.
    engine.Tick(dt);
    EXPECT_EQ(State(), "Work");
    EXPECT_FALSE(anim->IsTriggerSet("gasha_work")); // consumed
    std::vector<float> at;                          // where in its loop each event was heard
    receiver->Register("TurnLoop", [&] { at.push_back(anim->GetCurrentStateInfo().normalizedTime); });
    Run(2.6f);
    ASSERT_EQ(at.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // normalizedTime keeps counting whole loops. The clip is 1 s long, so dt in seconds serves
        // as a share here too.
        EXPECT_GE(at[k], k + 0.5f - 1e-4f);
        EXPECT_LT(at[k], k + 0.5f + dt); // in the frame that crossed it
    }
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, 2.6f, 1e-3f);
}

TEST_F(AnimatorTest, ExitTimeReturnsToIdleAndEndEventFiresOnce) {
    anim->Play("Work", 0);
    anim->SetTrigger("gasha_stop");
    engine.Tick(dt);
    EXPECT_EQ(State(), "Stop");
    Run(0.3f);
    EXPECT_TRUE(calls.empty());
    // 0.45 s in all: this stretch passes both the event and the exit at 0.4 s, and the event must
    // not be lost to the move.
    Run(0.15f);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(State(), "Idle");
    Run(1.0f);
    EXPECT_EQ(calls.size(), 1u);
}

// Advance makes one big step, so events have to be fired per crossing and not per frame; the next
// mark after 3.2 is at 3.5.
TEST_F(AnimatorTest, LongFrameFiresEveryCrossedLoop) {
    anim->Play("Work", 0);
    anim->Advance(3.2f); // loops 0, 1, 2 cross their 0.5 s mark
    EXPECT_EQ(calls.size(), 3u);
    anim->Advance(0.2f); // 3.4: nothing new
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(AnimatorTest, BoolAndNumberConditions) {
    auto c = std::make_shared<AnimatorController>(*Machine());
    c->AddTransition(On("Idle", "Stop", {{ConditionMode::If, "open"}, {ConditionMode::Greater, "level", 2}}));
    c->AddTransition(On("Stop", "Work", {{ConditionMode::IfNot, "open"}}));
    // Index 2 counts in Machine's order; the two transitions just added come behind it. Were it
    // left in, Stop could go back to Idle by itself.
    c->transitions.erase(c->transitions.begin() + 2); // no exit-time return from Stop
    anim->SetController(c);

    struct Step {
        bool open;
        int level;
        const char* expect;
    };
    // Each step starts from the state the last one left. In the fourth, level 0 does not matter,
    // as leaving Stop asks only about open; in the last, Work has no way out but gasha_stop.
    const Step steps[] = {{true, 1, "Idle"}, {false, 3, "Idle"}, {true, 3, "Stop"},
                          {true, 0, "Stop"}, {false, 0, "Work"}, {true, 5, "Work"}};
    for (const Step& s : steps) {
        anim->SetBool("open", s.open);
        anim->SetInteger("level", s.level);
        engine.Tick(dt);
        EXPECT_EQ(State(), s.expect) << "open " << s.open << " level " << s.level;
    }
}

TEST_F(AnimatorTest, AnyStateTransitionSkipsItsOwnTarget) {
    auto c = std::make_shared<AnimatorController>(*Machine());
    c->AddParameter("Hand", AnimatorParameterType::Trigger);
    c->AddTransition(On("Any", "Stop", {{ConditionMode::If, "Hand"}}));
    anim->SetController(c);
    anim->Play("Work", 0);
    anim->SetTrigger("Hand");
    engine.Tick(dt);
    EXPECT_EQ(State(), "Stop");
    anim->SetTrigger("Hand");
    engine.Tick(dt);
    EXPECT_EQ(State(), "Stop"); // not restarted
    // One frame of 0.05 s in a 0.4 s clip is 0.125; a restart would have set it back to 0.
    EXPECT_NEAR(anim->GetCurrentStateInfo().normalizedTime, dt / 0.4f, 1e-4f);
    EXPECT_TRUE(anim->IsTriggerSet("Hand")); // unused triggers stay set
    anim->ResetTrigger("Hand");
    EXPECT_FALSE(anim->IsTriggerSet("Hand"));
}

// Play with a second argument jumps to that share of the clip; without it, a state already playing
// is left where it is.
TEST_F(AnimatorTest, PlaySpeedAndRebind) {
    anim->Play("Work", 0.25f);
    EXPECT_EQ(State(), "Work");
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo().normalizedTime, 0.25f);
    anim->Play("Work"); // already playing: goes on
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo().normalizedTime, 0.25f);
    anim->SetSpeed(0);
    Run(1.0f);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo().normalizedTime, 0.25f);
    EXPECT_TRUE(calls.empty());
    anim->SetSpeed(2);
    Run(0.15f);
    EXPECT_EQ(calls.size(), 1u); // 0.25 + 0.3 crosses 0.5
    anim->SetBool("open", true);
    // Puts back both the first state and the parameter defaults, so open is false again.
    anim->Rebind();
    EXPECT_EQ(State(), "Idle");
    EXPECT_FALSE(anim->GetBool("open"));
    EXPECT_FLOAT_EQ(anim->GetCurrentStateInfo().length, 1.0f);
}

TEST_F(AnimatorTest, UnknownNamesWarnAndChangeNothing) {
    LogCapture log;
    anim->Play("Nope", 0);
    anim->SetTrigger("nope");
    anim->SetBool("gasha_work", true); // a trigger; bools and triggers share the flag
    anim->SetFloat("open", 1);         // wrong kind
    // Still Idle although gasha_work is now set, because no frame has run to take the transition.
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Nope"));
}

TEST_F(AnimatorTest, EventWithoutReceiverWarns) {
    LogCapture log;
    receiver->Unregister("TurnLoop");
    anim->Play("Work", 0);
    anim->Advance(0.6f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "TurnLoop"));
}

TEST_F(AnimatorTest, EventsStopWhenAHandlerChangesStateOrDestroysTheObject) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("A", Clip("a", 1, false, {Event(0.1f, "OnHit", "1"), Event(0.2f, "OnHit", "2")}));
    c->AddState("B", Clip("b", 1, false));
    anim->SetController(c);
    receiver->Register("OnHit", [&](const AnimationEvent& e) {
        calls.push_back(e.stringParameter);
        anim->Play("B", 0);
    });
    // Crosses 0.1 and 0.2 in one step. The first handler moves to B, so the second event, which
    // belongs to the state just left, must be dropped.
    anim->Advance(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"1"}));
    EXPECT_EQ(State(), "B");

    anim->Play("A", 0);
    // When it fires, this destroys the animator and the receiver holding the handler while Advance
    // is still running; after that go, anim and receiver are dangling.
    receiver->Register("OnHit", [&](const AnimationEvent&) { engine.DestroyImmediate(go); });
    anim->Advance(0.5f); // must not touch the freed animator
    EXPECT_EQ(engine.Find("machine"), nullptr);
}

TEST_F(AnimatorTest, MethodOfADestroyedOwnerIsSkipped) {
    GameObject* other = engine.CreateGameObject("listener");
    auto* owner = other->AddComponent<AnimationEventReceiver>();
    int hits = 0;
    // The third argument ties the handler to owner, though the machine's receiver holds it. The
    // later 1.0 s crosses 1.5 with the owner gone, so hits stays at 1.
    receiver->Register(
        "TurnLoop", [&] { ++hits; }, owner);
    anim->Play("Work", 0);
    anim->Advance(0.6f);
    engine.DestroyImmediate(other);
    anim->Advance(1.0f);
    EXPECT_EQ(hits, 1);
}

TEST_F(AnimatorTest, CurvesMoveObjectAndChildren) {
    GameObject* door = engine.CreateGameObject("Door", go->transform());
    // Values between keys are interpolated evenly: at 0.25 s the swing is a quarter of the way to
    // -120, so -30, and the lift is halfway to its key at 0.5 s, so 0.5.
    TransformCurve swing{"Door", CurveProperty::Rotation, {{0, {0, 0, 0}}, {1, {0, -120, 0}}}};
    TransformCurve lift{"", CurveProperty::Position, {{0, {0, 0, 0}}, {0.5f, {0, 1, 0}}, {1, {0, 1, 2}}}};
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Open", Clip("open", 1, false, {}, {swing, lift}));
    anim->SetController(c);
    anim->Advance(0.25f);
    EXPECT_TRUE(Approximately(go->transform()->localPosition(), {0, 0.5f, 0}));
    EXPECT_TRUE(Approximately(door->transform()->localRotation(), Quat::Euler(0, -30, 0)));
    anim->Advance(5.0f); // held at the end
    EXPECT_TRUE(Approximately(go->transform()->localPosition(), {0, 1, 2}));
    EXPECT_TRUE(Approximately(door->transform()->localRotation(), Quat::Euler(0, -120, 0)));
}

TEST_F(AnimatorTest, DisableRestartsUnlessKeepingState) {
    anim->Play("Work", 0.5f);
    anim->SetEnabled(false);
    anim->SetEnabled(true);
    EXPECT_EQ(State(), "Idle");
    anim->SetKeepStateOnDisable(true);
    anim->Play("Work", 0.5f);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(State(), "Work");
}

TEST_F(AnimatorTest, ControllerListsItsClips) {
    auto clips = anim->runtimeAnimatorController()->animationClips();
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0]->name, "idle");
    EXPECT_FLOAT_EQ(clips[2]->length, 0.4f);
}

// ---- skeletal ----

class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        skel = engine.CreateGameObject("token")->AddComponent<SkeletonAnimation>();
        skel->SetAnimations({{"idle", 1.0f}, {"open", 0.5f}, {"stars", 0.8f}});
        // Handlers on the component log for whichever entry plays, beside any Complete set on a
        // single entry.
        skel->OnStart = [this](TrackEntry& e) { log.push_back("start " + e.animationName()); };
        skel->OnComplete = [this](TrackEntry& e) { log.push_back("complete " + e.animationName()); };
        skel->OnEnd = [this](TrackEntry& e) { log.push_back("end " + e.animationName()); };
    }
    Engine engine;
    SkeletonAnimation* skel = nullptr;
    std::vector<std::string> log;
};

TEST_F(SkeletonTest, CompleteAtEachLoopEndAndEndWhenReplaced) {
    TrackEntryPtr idle = skel->SetAnimation(0, "idle", true);
    int ownCompletes = 0;
    idle->Complete = [&](TrackEntry&) { ++ownCompletes; }; // attached after the call, still heard
    // Passes the loop end at 1.0 and 2.0, so two completes and 0.5 s left over.
    skel->Advance(2.5f);
    EXPECT_EQ(ownCompletes, 2);
    EXPECT_EQ(skel->currentAnimationName(), "idle");
    EXPECT_NEAR(skel->currentTime(), 0.5f, 1e-5f);
    skel->SetAnimation(0, "open", false);
    skel->Advance(0.3f);
    skel->Advance(0.3f);
    skel->Advance(0.3f); // held at its end: one complete only
    EXPECT_EQ(log, (std::vector<std::string>{"start idle", "complete idle", "complete idle", "end idle",
                                             "start open", "complete open"}));
    EXPECT_FLOAT_EQ(skel->currentTime(), 0.5f);
    skel->ClearTrack(0);
    EXPECT_EQ(log.back(), "end open");
    EXPECT_EQ(skel->currentAnimationName(), "");
}

TEST_F(SkeletonTest, QueuedAnimationFollowsTheEndOfTheCurrentLoop) {
    skel->SetAnimation(0, "idle", true);
    skel->Advance(0.4f);
    TrackEntryPtr open = skel->AddAnimation(0, "open", false);
    // Given no delay, the new entry waits for the end of the running loop. The 1.0 counts from
    // idle's start, not from this call, which came at 0.4.
    EXPECT_FLOAT_EQ(open->delay(), 1.0f);
    skel->Advance(0.7f); // 1.1: idle completed its loop and handed over
    EXPECT_EQ(skel->currentAnimationName(), "open");
    EXPECT_NEAR(skel->currentTime(), 0.1f, 1e-5f);
    skel->AddAnimation(0, "stars", true, 0.2f); // 0.2 s after open started
    // open goes from 0.1 towards 0.25 and is replaced at 0.2, short of its 0.5 s, so the log has
    // no complete for it.
    skel->Advance(0.15f);
    EXPECT_EQ(skel->currentAnimationName(), "stars");
    EXPECT_EQ(log, (std::vector<std::string>{"start idle", "complete idle", "end idle", "start open",
                                             "end open", "start stars"}));
}

TEST_F(SkeletonTest, TracksRunSideBySideAndClearTracksEndsAll) {
    skel->SetAnimation(0, "idle", true);
    skel->SetAnimation(1, "stars", false);
    skel->SetTimeScale(2);
    skel->Advance(0.5f);
    EXPECT_EQ(skel->currentAnimationName(1), "stars");
    EXPECT_NEAR(skel->currentTime(1), 0.8f, 1e-5f);
    EXPECT_TRUE(skel->GetCurrent(1)->isComplete());
    skel->ClearTracks();
    // Counted rather than compared in order, so the test does not depend on which track ends
    // first.
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("end idle")), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("end stars")), 1);
    EXPECT_EQ(skel->GetCurrent(0), nullptr);
}

TEST_F(SkeletonTest, UnknownAnimationWarnsAndKeepsTheTrack) {
    LogCapture capture;
    skel->SetAnimation(0, "idle", true);
    EXPECT_EQ(skel->SetAnimation(0, "dance", true), nullptr);
    EXPECT_EQ(skel->AddAnimation(0, "dance", true), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "dance"));
    EXPECT_EQ(skel->currentAnimationName(), "idle");
    EXPECT_EQ(skel->AnimationDuration("stars"), 0.8f);
}

TEST_F(SkeletonTest, HandlersMayReplaceTheAnimationOrDestroyTheObject) {
    // The won window's pattern: play once, and at its end show something else.
    TrackEntryPtr open = skel->SetAnimation(0, "open", false);
    open->Complete = [&](TrackEntry&) { skel->SetAnimation(0, "idle", true); };
    skel->Advance(0.6f);
    EXPECT_EQ(skel->currentAnimationName(), "idle");
    skel->OnComplete = [&](TrackEntry&) { engine.DestroyImmediate(skel->gameObject()); };
    // Idle reaches its loop end within this step and the handler destroys skel in the middle of
    // it, so skel must not be used afterwards.
    skel->Advance(1.5f); // must stop at once
    EXPECT_EQ(engine.Find("token"), nullptr);
}

TEST_F(SkeletonTest, UpdateUsesFrameTime) {
    skel->SetAnimation(0, "stars", false);
    // No call to Advance: the engine's frames must move the track, and their 1.0 s is past the 0.8
    // s of stars.
    engine.RunSeconds(1.0, 0.1f);
    EXPECT_TRUE(skel->GetCurrent(0)->isComplete());
    EXPECT_EQ(skel->color(), Color::White());
}

} // namespace
