#pragma once
// Resumable routines on C++20 coroutines, their schedulers and delayed calls.
//
//   Routine Blink(Handle<Light> light) {
//       for (;;) {
//           if (Light* l = light.get()) l->Toggle();
//           co_await WaitSeconds(0.5f);
//       }
//   }
//   RoutineHandle h = StartRoutine(this, Blink(light));
//
// Every routine is bound to what it may point at: a component owner, or a
// RoutineScope. Its frame (and so every local and argument of the routine) is
// destroyed at the latest when that ends, while it is still whole: a component
// owner's routines die just before its memory goes (after its OnDestroy), a
// scope's when the scope is destroyed. A routine can therefore not outlive its
// owner; what else it points at must live as long as that owner, or be held
// through a Handle. There is no routine without an owner.
//
// Every scheduler runs in the Update phase after the components' Update (order
// RoutineScheduler::kUpdateOrder, before the tweens) and again in the
// EndOfFrame phase. Timing under Engine::Tick:
// - Start runs the routine at once, up to its first co_await.
// - A suspended routine is looked at once per frame, from the frame after the
//   one it suspended in (between frames, the last ticked frame counts).
// - NextFrame(): resumes in the next frame.
// - WaitSeconds(s): resumes in the first later frame whose game time
//   (Time().time) has reached the game time at the co_await plus s, within
//   10 microseconds. With a fixed dt and a steady time scale k that is
//   ceil(s / (dt * k)) frames after the co_await, and never fewer than one.
//   WaitRealSeconds(s) counts unscaled time the same way.
// - WaitUntil(p) / WaitWhile(p): p is tested at the co_await, and when not yet
//   satisfied once per later frame; resumes in the first frame it holds.
// - EndOfFrame(): resumes in the EndOfFrame phase of the frame it was awaited
//   in, or of the next frame when awaited in or after that phase.
// - co_await SomeRoutine(): starts it on the same scheduler with the same owner
//   (it runs at once up to its first wait); the caller resumes right after it
//   ends, in the same pass. Stopping the caller stops it.
// - co_await handle: waits for a routine started elsewhere, without owning it.
//   If that routine is stopped rather than ending, the waiter resumes in the
//   next pass.
// A component's routines also stop, never to resume, once it is flagged for
// destruction or no longer active and enabled (checked at every pass). An
// exception escaping a routine is logged as an error and ends that routine only.
//
// Delayed calls fire in the Update pass just before the routines, with the
// timing of WaitSeconds, in the order they were scheduled (also when several
// fall due in the same frame). A call bound to an owner (or a scope) is dropped
// once the owner is destroyed or flagged for destruction.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/routine/engine_link.h"

namespace eng {

class RoutineScheduler;
class RoutineHandle;
class RoutineScope;
namespace detail {
struct RoutineTask;
struct DelayedEntry;
} // namespace detail

// What a routine waits for; made by the functions below.
struct RoutineWait {
    enum class Kind { NextFrame, Seconds, RealSeconds, Until, While, EndOfFrame };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> test;
};

RoutineWait NextFrame();
RoutineWait EndOfFrame();
RoutineWait WaitSeconds(float seconds);
RoutineWait WaitRealSeconds(float seconds);
RoutineWait WaitUntil(std::function<bool()> condition);
RoutineWait WaitWhile(std::function<bool()> condition);

// The return type of a routine. It owns the coroutine until a scheduler starts it;
// a routine that is never started is simply destroyed.
class Routine {
public:
    struct promise_type;
    using CoHandle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(CoHandle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return bool(h_); }

private:
    friend class RoutineScheduler;
    CoHandle Release() {
        CoHandle h = h_;
        h_ = {};
        return h;
    }
    CoHandle h_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready();
    void await_suspend(Routine::CoHandle h);
    void await_resume() const noexcept {}
};
struct ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.valid(); }
    bool await_suspend(Routine::CoHandle h);
    void await_resume() const noexcept {}
};
struct JoinAwaiter {
    std::weak_ptr<RoutineTask> target;
    bool await_ready() const noexcept;
    bool await_suspend(Routine::CoHandle h);
    void await_resume() const noexcept {}
};
} // namespace detail

struct Routine::promise_type {
    detail::RoutineTask* task = nullptr;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    // Only the scheduler's own waits can be awaited.
    detail::WaitAwaiter await_transform(RoutineWait w) { return {std::move(w)}; }
    detail::ChildAwaiter await_transform(Routine&& r) { return {std::move(r)}; }
    detail::JoinAwaiter await_transform(const RoutineHandle& h);
};

// A weak reference to a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    void Stop() const;

private:
    friend class RoutineScheduler;
    friend class RoutineScope;
    friend struct Routine::promise_type;
    std::weak_ptr<detail::RoutineTask> task_;
};

inline detail::JoinAwaiter Routine::promise_type::await_transform(const RoutineHandle& h) {
    return {h.task_};
}

// A weak reference to a scheduled call.
class DelayedCall {
public:
    DelayedCall() = default;
    bool IsActive() const;
    void Kill() const;

private:
    friend class RoutineScheduler;
    std::weak_ptr<detail::DelayedEntry> entry_;
};

enum class TimeMode { Scaled, Unscaled };

class RoutineScheduler {
public:
    static constexpr int kUpdateOrder = 100; // tweens run after, at TweenManager::kUpdateOrder

    explicit RoutineScheduler(Engine& engine = Engine::Current());
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // The engine's own scheduler, made on first use; it lives as long as the engine.
    static RoutineScheduler& Main(Engine& engine = Engine::Current());

    // No owner, or one that is not active and enabled, gets no routine (logged as an
    // error). Routines bound to a scope start through the scope.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& h);
    // Every routine and delayed call of this owner.
    void StopAll(const Object* owner);
    // Every routine and delayed call of this scheduler.
    void StopAll();

    DelayedCall Delay(float seconds, std::function<void()> fn, Object* owner = nullptr,
                      TimeMode mode = TimeMode::Scaled);
    void Kill(const DelayedCall& call);

    size_t runningCount() const;
    size_t pendingCallCount() const;
    // Null once the engine is gone.
    Engine* engine() const { return link_.engine(); }

private:
    friend struct detail::WaitAwaiter;
    friend struct detail::ChildAwaiter;
    friend struct detail::JoinAwaiter;
    friend class RoutineHandle;
    friend class RoutineScope;
    using TaskPtr = std::shared_ptr<detail::RoutineTask>;
    // What a task is bound to: a component (checked every pass) or only a key (a scope).
    struct Owner {
        Component* component = nullptr;
        const void* key = nullptr;
    };
    // Entries are only removed when no loop over them is running.
    struct IterationGuard {
        RoutineScheduler& s;
        explicit IterationGuard(RoutineScheduler& sc) : s(sc) { ++s.iterating_; }
        ~IterationGuard() {
            --s.iterating_;
            s.Compact();
        }
    };

    void RunPhase(Phase phase);
    void FireCalls(const TimeState& t);
    bool IsDue(detail::RoutineTask& task, Phase phase, const TimeState& t);
    TaskPtr Launch(Routine routine, Owner owner);
    void StopAllOf(const void* key);
    DelayedCall Schedule(float seconds, std::function<void()> fn, Object* owner, const void* key,
                         TimeMode mode);
    // The engine is about to free `o`: what it owns ends now.
    void OnObjectDestroyed(const Object& o);
    void Step(const TaskPtr& task);
    void Finish(const TaskPtr& task);
    void KillTask(const TaskPtr& task);
    // Called by the awaiters of a running routine.
    void Suspend(detail::RoutineTask& task, RoutineWait wait);
    bool AwaitChild(detail::RoutineTask& parent, Routine child);
    bool AwaitTask(detail::RoutineTask& waiter, const TaskPtr& target);
    void Compact();

    detail::EngineLink link_;
    std::vector<TaskPtr> tasks_;
    std::vector<std::shared_ptr<detail::DelayedEntry>> calls_;
    uint64_t seq_ = 0;
    int iterating_ = 0;
    bool dying_ = false;
    const Engine* mainOf_ = nullptr;
    size_t ownedCount_ = 0; // tasks and calls bound to an owner or a scope, for a cheap miss
    std::shared_ptr<char> life_ = std::make_shared<char>(); // scopes watch it
};

// Owns routines and delayed calls that belong to no component: everything started
// through it is stopped when it is destroyed (or StopAll is called), so declare it
// after what its routines point at. A scope that outlives its scheduler is harmless.
class RoutineScope {
public:
    explicit RoutineScope(RoutineScheduler& scheduler);
    // On the main scheduler of the current engine.
    RoutineScope();
    ~RoutineScope();
    RoutineScope(const RoutineScope&) = delete;
    RoutineScope& operator=(const RoutineScope&) = delete;

    RoutineHandle Start(Routine routine);
    DelayedCall Delay(float seconds, std::function<void()> fn, TimeMode mode = TimeMode::Scaled);
    void StopAll();
    // Null once the scheduler is gone.
    RoutineScheduler* scheduler() const;

private:
    RoutineScheduler* scheduler_;
    std::weak_ptr<char> life_;
};

// Shortcuts on the main scheduler of the owner's engine (or the current one).
RoutineHandle StartRoutine(Component* owner, Routine routine);
void StopRoutine(const RoutineHandle& h);
void StopAllRoutines(const Component* owner);
DelayedCall DelayCall(float seconds, std::function<void()> fn, Object* owner = nullptr,
                      TimeMode mode = TimeMode::Scaled);

} // namespace eng
