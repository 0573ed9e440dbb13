/*
 * Runs coroutines and delayed calls from an engine's Update and EndOfFrame phases. A launched
 * routine runs at once up to its first suspension, where its awaiter records on the task what it
 * waits for; RunPhase later resumes the tasks that are due. Stopping marks a task dead and
 * destroys its coroutine frame, but a routine that is executing is only flagged and dies at its
 * next suspension. Dead entries stay in the lists until Compact runs with no iteration in
 * progress, so loops by index stay valid. Scopes and owners are matched by address through a key.
 */
#include "platform/routine/routine.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"

namespace eng {

namespace {
// Frame times are sums of float deltas; this keeps s = k * dt from slipping a frame.
constexpr double kTimeTolerance = 1e-5;

double SafeSeconds(float s) {
    return s > 0 ? double(s) : 0.0;
} // NaN waits nothing rather than forever

// An owner flagged for destruction counts as gone: it won't see another frame.
bool Doomed(const Object* o) {
    if (auto* c = dynamic_cast<const Component*>(o))
        return c->destroyed() || !c->gameObject() || c->gameObject()->destroyRequested();
    if (auto* g = dynamic_cast<const GameObject*>(o)) return g->destroyRequested();
    return false;
}

bool Runnable(const Component* owner) {
    return owner && !Doomed(owner) && owner->isActiveAndEnabled();
}

std::string Describe(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}
} // namespace

namespace detail {

// State of one launched coroutine. The scheduler's list and a parent's ownedChild hold it
// strongly; handles and waiters hold it weakly, so they never prolong its life.
struct RoutineTask : std::enable_shared_from_this<RoutineTask> {
    Routine::CoHandle co;
    RoutineScheduler* scheduler = nullptr;
    Handle<Component> owner;
    // Used only for comparison and null tests, never dereferenced.
    const void* ownerKey = nullptr; // the owning component (as an Object) or scope
    bool hasOwner = false;          // owned by a component, checked every pass
    std::string ownerName;

    RoutineWait::Kind kind = RoutineWait::Kind::NextFrame;
    // Absolute time on the scaled or the unscaled clock, depending on kind.
    double until = 0;
    std::function<bool()> test;
    bool waitingOnTask = false;
    std::weak_ptr<RoutineTask> waitedTask;
    std::shared_ptr<RoutineTask> ownedChild; // a nested routine, stopped with this one
    std::vector<std::weak_ptr<RoutineTask>> waiters;
    // Frame of the last suspension; an Update pass resumes the task only in a later frame.
    int64_t waitFrame = 0;
    // Position in the scheduler's sequence of suspensions, compared with the snapshot in RunPhase.
    uint64_t waitSeq = 0;

    bool running = false;
    bool stopRequested = false;
    bool dead = false;
};

// A pending callback. It is dropped when its owner goes, and `due` is measured on the clock chosen
// by `mode`.
struct DelayedEntry {
    std::function<void()> fn;
    Handle<Object> owner;
    const void* ownerKey = nullptr;
    bool hasOwner = false; // bound to an object, not only to a scope
    TimeMode mode = TimeMode::Scaled;
    double due = 0;
    int64_t frame = 0;
    bool dead = false;
};

// A condition that already holds lets the routine go on without suspending. An exception thrown
// here surfaces inside the routine, whereas one thrown by a later poll is caught in RunPhase.
bool WaitAwaiter::await_ready() {
    if (wait.kind == RoutineWait::Kind::Until) return wait.test();
    if (wait.kind == RoutineWait::Kind::While) return !wait.test();
    return false;
}

void WaitAwaiter::await_suspend(Routine::CoHandle h) {
    RoutineTask* t = h.promise().task;
    t->scheduler->Suspend(*t, std::move(wait));
}

// Returning false resumes the parent immediately, which happens when the child ended during its
// first step.
bool ChildAwaiter::await_suspend(Routine::CoHandle h) {
    RoutineTask* parent = h.promise().task;
    return parent->scheduler->AwaitChild(*parent, std::move(child));
}

bool JoinAwaiter::await_ready() const noexcept {
    auto t = target.lock();
    return !t || t->dead;
}

bool JoinAwaiter::await_suspend(Routine::CoHandle h) {
    RoutineTask* waiter = h.promise().task;
    return waiter->scheduler->AwaitTask(*waiter, target.lock());
}

} // namespace detail

using detail::RoutineTask;

// ---------------------------------------------------------------- waits

RoutineWait NextFrame() {
    return {RoutineWait::Kind::NextFrame, 0, nullptr};
}
RoutineWait EndOfFrame() {
    return {RoutineWait::Kind::EndOfFrame, 0, nullptr};
}
RoutineWait WaitSeconds(float s) {
    return {RoutineWait::Kind::Seconds, SafeSeconds(s), nullptr};
}
RoutineWait WaitRealSeconds(float s) {
    return {RoutineWait::Kind::RealSeconds, SafeSeconds(s), nullptr};
}
RoutineWait WaitUntil(std::function<bool()> c) {
    // A missing condition becomes one that is already met, so the wait passes at once instead of
    // calling an empty function.
    if (!c) c = [] { return true; };
    return {RoutineWait::Kind::Until, 0, std::move(c)};
}
RoutineWait WaitWhile(std::function<bool()> c) {
    if (!c) c = [] { return false; };
    return {RoutineWait::Kind::While, 0, std::move(c)};
}

// ---------------------------------------------------------------- handles

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

// Turns false as soon as a stop is requested, even while the routine is still executing towards
// its next suspension.
bool RoutineHandle::IsRunning() const {
    auto t = task_.lock();
    return t && !t->dead && !t->stopRequested;
}

void RoutineHandle::Stop() const {
    if (auto t = task_.lock()) t->scheduler->KillTask(t);
}

bool DelayedCall::IsActive() const {
    auto e = entry_.lock();
    return e && !e->dead;
}

void DelayedCall::Kill() const {
    // Only marks the entry; the callback and its captures stay in memory until the scheduler
    // compacts its list.
    if (auto e = entry_.lock()) e->dead = true;
}

// ---------------------------------------------------------------- scheduler

RoutineScheduler::RoutineScheduler(Engine& engine) {
    // Both hooks capture `this`, so the destructor has to detach the link.
    link_.Attach(
        engine, {{Phase::Update, kUpdateOrder}, {Phase::EndOfFrame, kUpdateOrder}},
        [this](Phase p) { RunPhase(p); }, [this](const Object& o) { OnObjectDestroyed(o); });
}

RoutineScheduler::~RoutineScheduler() {
    // Set first: destroying coroutine frames runs the destructors of their locals, and these must
    // not be able to start routines or schedule calls again.
    dying_ = true;
    StopAll();
    tasks_.clear();
    calls_.clear();
    link_.Detach();
    if (mainOf_) detail::MainRegistry<RoutineScheduler>().erase(mainOf_);
}

RoutineScheduler& RoutineScheduler::Main(Engine& engine) {
    auto& registry = detail::MainRegistry<RoutineScheduler>();
    auto it = registry.find(&engine);
    if (it != registry.end()) return *it->second;
    auto s = std::make_shared<RoutineScheduler>(engine);
    RoutineScheduler* raw = s.get();
    raw->mainOf_ = &engine;
    registry[&engine] = raw;
    // The engine's hooks now own the scheduler, while the registry keeps a plain pointer. The
    // destructor erases that entry through mainOf_, so a later engine at the same address cannot
    // find a dead scheduler.
    raw->link_.GiveOwnership(std::move(s));
    return *raw;
}

// The routine runs up to its first suspension before this returns, so the handle may already refer
// to a finished one. A refused start returns an empty handle.
RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    RoutineHandle h;
    if (!routine.valid() || dying_) return h;
    if (!owner) {
        Log::Error("A routine couldn't be started: it needs an owner (a component or a RoutineScope)");
        return h;
    }
    if (!Runnable(owner)) {
        Log::ErrorF("A routine couldn't be started: '{0}' is not active and enabled", owner->name());
        return h;
    }
    // The key is the address as an Object, the same form that StopAll and OnObjectDestroyed
    // compare with.
    h.task_ = Launch(std::move(routine), {owner, static_cast<const Object*>(owner)});
    return h;
}

RoutineScheduler::TaskPtr RoutineScheduler::Launch(Routine routine, Owner owner) {
    auto task = std::make_shared<RoutineTask>();
    task->co = routine.Release();
    task->scheduler = this;
    task->owner.Reset(owner.component);
    task->ownerKey = owner.key;
    task->hasOwner = owner.component != nullptr;
    if (owner.component) task->ownerName = owner.component->name();
    // Balanced in Compact when the dead task is removed, not when it is killed.
    if (owner.key) ++ownedCount_;
    // Must be set before the first resume, because the awaiters find their task through the
    // promise.
    task->co.promise().task = task.get();
    if (Engine* e = engine()) task->waitFrame = e->time().frameCount;
    // Listed before its first step, so a stop-all issued from inside that step reaches it too.
    tasks_.push_back(task);
    Step(task);
    return task;
}

// Resumes the coroutine until it suspends or ends. The running flag makes KillTask postpone
// destruction meanwhile; a stop requested during the step is carried out here, after control has
// left the frame.
void RoutineScheduler::Step(const TaskPtr& task) {
    task->running = true;
    task->co.resume();
    task->running = false;
    if (task->co.done())
        Finish(task);
    else if (task->stopRequested)
        KillTask(task);
}

void RoutineScheduler::Finish(const TaskPtr& task) {
    if (auto error = task->co.promise().error) {
        if (task->hasOwner)
            Log::ErrorF("A routine of '{0}' failed: {1}", task->ownerName, Describe(error));
        else
            Log::ErrorF("A routine failed: {0}", Describe(error));
    }
    // Taken out first, since the task is dead before the waiters run. They are resumed after a
    // failure just as after a normal end.
    auto waiters = std::move(task->waiters);
    KillTask(task);
    // Whoever waited for it goes on at once, in the same pass.
    for (auto& w : waiters) {
        auto waiter = w.lock();
        if (!waiter || waiter->dead || waiter->running || !waiter->waitingOnTask) continue;
        // The waiter may have moved on to another target since it registered.
        if (waiter->waitedTask.lock() != task) continue;
        waiter->waitingOnTask = false;
        waiter->ownedChild.reset();
        waiter->scheduler->Step(waiter);
    }
}

// Stops a task together with its nested child. It does not wake waiters: they notice the dead
// target in IsDue, in an Update pass of a later frame.
void RoutineScheduler::KillTask(const TaskPtr& task) {
    if (task->dead) return;
    if (task->running) {
        // Its frame is on the stack: it is destroyed when the routine next suspends.
        task->stopRequested = true;
        return;
    }
    // Marked dead and emptied before anything is destroyed, so a nested call from a local's
    // destructor returns early and the frame is not destroyed twice.
    task->dead = true;
    auto child = std::move(task->ownedChild);
    Routine::CoHandle co = task->co;
    task->co = {};
    if (child) child->scheduler->KillTask(child);
    if (co) co.destroy(); // locals' destructors may call back into the scheduler
}

// Records the wait of a routine that is suspending. Times become absolute: WaitSeconds(2) at time
// 10 sets until to 12.
void RoutineScheduler::Suspend(RoutineTask& task, RoutineWait wait) {
    task.kind = wait.kind;
    task.test = std::move(wait.test);
    task.waitingOnTask = false;
    task.waitSeq = seq_++;
    Engine* e = engine();
    if (!e) return;
    const TimeState& t = e->time();
    task.waitFrame = t.frameCount;
    if (wait.kind == RoutineWait::Kind::Seconds) task.until = t.time + wait.seconds;
    if (wait.kind == RoutineWait::Kind::RealSeconds) task.until = t.unscaledTime + wait.seconds;
}

bool RoutineScheduler::AwaitChild(RoutineTask& parent, Routine child) {
    Component* owner = parent.owner.get();
    // The parent is executing here, so it can only be flagged; Step destroys it once the
    // suspension completes.
    if (dying_ || (parent.hasOwner && !Runnable(owner))) parent.stopRequested = true;
    if (parent.stopRequested) return true; // destroyed as soon as it suspends
    // The child runs its first step on the parent's stack. It shares the parent's owner and key,
    // so stopping everything of that owner reaches both.
    TaskPtr c = Launch(std::move(child), {owner, parent.ownerKey});
    if (parent.stopRequested) return true;
    if (c->dead) return false; // it ended in its first step: go straight on
    // Clears a kind left from an earlier wait. A stale EndOfFrame would make IsDue resume the
    // parent while the child is still running.
    parent.kind = RoutineWait::Kind::NextFrame;
    parent.waitingOnTask = true;
    parent.waitedTask = c;
    parent.ownedChild = c;
    parent.waitSeq = seq_++;
    if (Engine* e = engine()) parent.waitFrame = e->time().frameCount;
    c->waiters.push_back(parent.weak_from_this());
    return true;
}

// Waits for an independent routine. Unlike AwaitChild it takes no ownership, so stopping the
// waiter leaves the target running. Awaiting itself would never end, so that goes straight on.
bool RoutineScheduler::AwaitTask(RoutineTask& waiter, const TaskPtr& target) {
    if (!target || target->dead || target.get() == &waiter) return false;
    waiter.kind = RoutineWait::Kind::NextFrame;
    waiter.waitingOnTask = true;
    waiter.waitedTask = target;
    waiter.waitSeq = seq_++;
    if (Engine* e = engine()) waiter.waitFrame = e->time().frameCount;
    target->waiters.push_back(waiter.weak_from_this());
    return true;
}

bool RoutineScheduler::IsDue(RoutineTask& task, Phase phase, const TimeState& t) {
    using K = RoutineWait::Kind;
    if (phase == Phase::EndOfFrame) return task.kind == K::EndOfFrame;
    // A wait made in frame 10 is first considered in frame 11, even one of zero seconds. End of
    // frame waits return above this test and can finish in the frame they began.
    if (task.kind == K::EndOfFrame || t.frameCount <= task.waitFrame) return false;
    if (task.waitingOnTask) {
        // Reached only when the awaited routine was stopped rather than ending.
        auto w = task.waitedTask.lock();
        if (w && !w->dead) return false;
        task.waitingOnTask = false;
        task.ownedChild.reset();
        return true;
    }
    switch (task.kind) {
    case K::NextFrame:
        return true;
    case K::Seconds:
        // With until at 0.3, a summed time of 0.299995 already counts as due.
        return t.time + kTimeTolerance >= task.until;
    case K::RealSeconds:
        return t.unscaledTime + kTimeTolerance >= task.until;
    case K::Until:
        return task.test();
    case K::While:
        return !task.test();
    case K::EndOfFrame:
        return false;
    }
    return false;
}

void RoutineScheduler::RunPhase(Phase phase) {
    Engine* e = engine();
    if (!e) return;
    const TimeState& t = e->time();
    IterationGuard guard(*this);

    if (phase == Phase::Update) FireCalls(t);
    // Taking 40 as the snapshot, a routine suspending during this pass gets 40 or more and is
    // skipped. End of frame waits depend on this, having no frame test.
    const uint64_t snapshot = seq_; // routines that suspend during this pass wait for the next
    for (size_t i = 0; i < tasks_.size(); ++i) {
        // A step can append to tasks_ and reallocate it, so the loop uses an index and holds its
        // own reference.
        TaskPtr task = tasks_[i];
        if (task->dead || task->running) continue;
        // Disabling or deactivating the owner ends its routines for good at the next pass; they
        // are not paused.
        if (task->hasOwner && !Runnable(task->owner.get())) {
            KillTask(task);
            continue;
        }
        if (task->waitSeq >= snapshot) continue;
        bool due = false;
        try {
            due = IsDue(*task, phase, t);
        } catch (...) {
            Log::ErrorF("A routine's wait condition failed: {0}", Describe(std::current_exception()));
            KillTask(task);
            continue;
        }
        if (due) Step(task);
    }
}

void RoutineScheduler::FireCalls(const TimeState& t) {
    // Calls scheduled by a callback lie beyond n and wait for a later pass. Those that are due
    // fire in the order they were scheduled, not by due time.
    const size_t n = calls_.size();
    for (size_t i = 0; i < n; ++i) {
        auto c = calls_[i];
        if (c->dead) continue;
        // Only a missing or doomed owner cancels the call; unlike routines, it still fires while
        // the owner is disabled.
        if (c->hasOwner && (!c->owner || Doomed(c->owner.get()))) {
            c->dead = true;
            continue;
        }
        if (t.frameCount <= c->frame) continue;
        double now = c->mode == TimeMode::Scaled ? t.time : t.unscaledTime;
        if (now + kTimeTolerance < c->due) continue;
        // Marked before the callback runs, so IsActive is already false inside it and a nested
        // pass cannot fire it twice.
        c->dead = true;
        auto fn = std::move(c->fn);
        try {
            fn();
        } catch (...) {
            Log::ErrorF("A delayed call failed: {0}", Describe(std::current_exception()));
        }
    }
}

void RoutineScheduler::Compact() {
    // Removing entries now would shift the indices of a loop still in progress.
    if (iterating_ > 0) return;
    std::erase_if(tasks_, [this](const TaskPtr& t) {
        if (t->dead && t->ownerKey) --ownedCount_;
        return t->dead;
    });
    std::erase_if(calls_, [this](const std::shared_ptr<detail::DelayedEntry>& c) {
        if (c->dead && c->ownerKey) --ownedCount_;
        return c->dead;
    });
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
    h.Stop();
}

void RoutineScheduler::StopAll(const Object* owner) {
    StopAllOf(owner);
}

void RoutineScheduler::StopAllOf(const void* key) {
    // This runs for every object the engine frees, so it skips the search when nothing listed has
    // a key.
    if (!key || ownedCount_ == 0) return;
    IterationGuard guard(*this);
    // The size is read again each round because destructors run by KillTask may add tasks.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        TaskPtr t = tasks_[i];
        if (t->ownerKey == key) KillTask(t);
    }
    for (auto& c : calls_)
        if (c->ownerKey == key) c->dead = true;
}

void RoutineScheduler::OnObjectDestroyed(const Object& o) {
    StopAllOf(&o);
}

void RoutineScheduler::StopAll() {
    IterationGuard guard(*this);
    for (size_t i = 0; i < tasks_.size(); ++i) {
        TaskPtr t = tasks_[i];
        KillTask(t);
    }
    for (auto& c : calls_)
        c->dead = true;
}

DelayedCall RoutineScheduler::Delay(float seconds, std::function<void()> fn, Object* owner, TimeMode mode) {
    return Schedule(seconds, std::move(fn), owner, owner, mode);
}

// The owner is watched for destruction, while the key only groups calls for StopAllOf; a scope
// passes a key without an owner.
DelayedCall RoutineScheduler::Schedule(float seconds, std::function<void()> fn, Object* owner,
                                       const void* key, TimeMode mode) {
    DelayedCall out;
    Engine* e = engine();
    if (!fn || dying_ || !e) return out;
    const TimeState& t = e->time();
    auto c = std::make_shared<detail::DelayedEntry>();
    c->fn = std::move(fn);
    c->owner.Reset(owner);
    c->ownerKey = key;
    c->hasOwner = owner != nullptr;
    if (key) ++ownedCount_;
    c->mode = mode;
    // A half second delay requested at time 3 is due at 3.5 on the chosen clock.
    c->due = (mode == TimeMode::Scaled ? t.time : t.unscaledTime) + SafeSeconds(seconds);
    c->frame = t.frameCount;
    calls_.push_back(c);
    out.entry_ = c;
    return out;
}

void RoutineScheduler::Kill(const DelayedCall& call) {
    call.Kill();
}

size_t RoutineScheduler::runningCount() const {
    // Dead tasks not yet compacted are left out; one that is flagged to stop but still executing
    // is counted.
    return size_t(std::count_if(tasks_.begin(), tasks_.end(), [](const TaskPtr& t) { return !t->dead; }));
}

size_t RoutineScheduler::pendingCallCount() const {
    return size_t(std::count_if(calls_.begin(), calls_.end(), [](auto& c) { return !c->dead; }));
}

// ---------------------------------------------------------------- scopes

RoutineScope::RoutineScope(RoutineScheduler& scheduler) : scheduler_(&scheduler), life_(scheduler.life_) {}

RoutineScope::RoutineScope() : RoutineScope(RoutineScheduler::Main()) {}

RoutineScope::~RoutineScope() {
    StopAll();
}

RoutineScheduler* RoutineScope::scheduler() const {
    // An expired life_ means the scheduler is gone, so a scope may outlive it and its calls then
    // do nothing.
    return life_.expired() ? nullptr : scheduler_;
}

RoutineHandle RoutineScope::Start(Routine routine) {
    RoutineHandle h;
    RoutineScheduler* s = scheduler();
    // While the scheduler's destructor runs, life_ can still be valid, hence the separate dying_
    // test.
    if (!s || !routine.valid() || s->dying_) return h;
    // With no component there is no active or enabled check; the routine runs until it ends or is
    // stopped.
    h.task_ = s->Launch(std::move(routine), {nullptr, this});
    return h;
}

DelayedCall RoutineScope::Delay(float seconds, std::function<void()> fn, TimeMode mode) {
    RoutineScheduler* s = scheduler();
    return s ? s->Schedule(seconds, std::move(fn), nullptr, this, mode) : DelayedCall{};
}

void RoutineScope::StopAll() {
    if (RoutineScheduler* s = scheduler()) s->StopAllOf(this);
}

// ---------------------------------------------------------------- shortcuts

namespace {
RoutineScheduler& MainFor(const Object* owner) {
    // A null owner or a component without a game object falls through to the default scheduler,
    // where Start reports the null owner.
    if (auto* c = dynamic_cast<const Component*>(owner))
        if (c->gameObject()) return RoutineScheduler::Main(c->gameObject()->engine());
    return RoutineScheduler::Main();
}
} // namespace

RoutineHandle StartRoutine(Component* owner, Routine routine) {
    return MainFor(owner).Start(owner, std::move(routine));
}

void StopRoutine(const RoutineHandle& h) {
    h.Stop();
}

void StopAllRoutines(const Component* owner) {
    // Cancels the owner's delayed calls as well, since they carry the same key.
    if (owner) MainFor(owner).StopAll(owner);
}

DelayedCall DelayCall(float seconds, std::function<void()> fn, Object* owner, TimeMode mode) {
    return MainFor(owner).Delay(seconds, std::move(fn), owner, mode);
}

} // namespace eng
