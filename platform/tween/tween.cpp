/*
 * Steps tweens through time and gives user code weak handles to control them. TweenManager shares
 * ownership of the cores in one list and, in each Update phase, hands every eligible one its new
 * time through TweenCore::Goto, which waits out the delay, starts the tween, walks the loops
 * passed, applies the value and fires callbacks. Handle methods lock their weak pointer first and
 * do nothing once the core is gone. Killing only marks a core; it stays in the list until Compact
 * runs with no iteration in progress, which lets callbacks kill or create tweens during a pass.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/tween/tween_core.h"

namespace eng {

using detail::kTweenTolerance;
using detail::TweenCore;

// ---------------------------------------------------------------- ids

TweenId::TweenId(const Object* object) {
    // Casting to void pointer yields the address of the complete object, so the same object gives
    // an equal id whichever base class pointer it is passed through. A null object leaves the id
    // empty.
    if (object) v_ = dynamic_cast<const void*>(object);
}

// A null address counts as empty too, so look-ups with it match nothing instead of matching tweens
// that have no target.
bool TweenId::empty() const {
    if (std::holds_alternative<std::monostate>(v_)) return true;
    if (auto* p = std::get_if<const void*>(&v_)) return *p == nullptr;
    return false;
}

const void* TweenId::address() const {
    auto* p = std::get_if<const void*>(&v_);
    return p ? *p : nullptr;
}

namespace detail {

// ---------------------------------------------------------------- core

TweenCore::TweenCore(TweenManager* m, bool seq) : manager(m), isSequence(seq) {
    // RunPhase compares this with the current frame so that a new tween does not move in the frame
    // that made it.
    if (m && m->engine()) createdFrame = m->engine()->time().frameCount;
}

void TweenCore::SetTarget(Object* t) {
    target.Reset(t);
    // The same complete-object address that TweenId stores, which is what lets a key built from an
    // object find its tweens. It is taken now, while the object is alive, and later used only for
    // comparison.
    targetKey = t ? dynamic_cast<const void*>(t) : nullptr;
    targetComponent = dynamic_cast<const Component*>(t);
    targetObject = dynamic_cast<const GameObject*>(t);
}

// The delay is spent once, not per loop: a delay of 0.5 with three cycles of 2 seconds gives 6.5.
double TweenCore::TotalDuration() const {
    if (Infinite()) return std::numeric_limits<double>::infinity();
    double cd = CycleDuration();
    return double(delay > 0 ? delay : 0) + (cd > 0 ? cd * LoopCount() : 0);
}

// A custom curve wins over the enum. With neither chosen, sequences run linearly, so their
// children are not eased twice by default, and plain tweens use OutQuad.
float TweenCore::Eased(float linear) const {
    if (customEase) return (*customEase)(linear);
    Ease e = ease == Ease::Unset ? (isSequence ? Ease::Linear : Ease::OutQuad) : ease;
    return EaseValue(e, linear);
}

// Returns whether the tween is still alive, and callers must stop when it is not. A callback
// skipped because its guard is gone still counts as success. The target is checked afterwards
// because the callback may have destroyed it.
bool TweenCore::Fire(TweenCallback& cb) {
    if (killed) return false;
    if (cb.fn && (!cb.guarded || cb.guard)) {
        auto fn = cb.fn; // the callback may replace itself
        fn();
    }
    if (!killed && TargetGone()) Kill(false);
    return !killed;
}

void TweenCore::Goto(double t, bool callbacks) {
    if (killed) return;
    auto keepAlive = shared_from_this(); // a callback may kill the owner of this tween
    if (TargetGone()) {
        Kill(false);
        return;
    }
    const double cd = CycleDuration();
    const double d = delay > 0 ? delay : 0;
    const double total = TotalDuration();
    // With infinite loops the total is infinity, so only the lower bound has an effect.
    t = std::clamp(t, 0.0, total);
    const double old = time;
    time = t;
    if (t + kTweenTolerance < d) {
        // Still waiting; when moved back into the delay the start values return.
        if (started && t < old) {
            // Callbacks are off here, so moving back into the delay restores the values silently.
            Apply(0, 0, false);
            cycle = 0;
        }
        complete = false;
        return;
    }
    // Startup is put off until the delay has ended, so the tween begins from the values the target
    // has at that moment and not from those at creation.
    if (!started) {
        started = true;
        Startup();
        if (callbacks && !Fire(onStart)) return;
    }

    bool atEnd;
    int c;
    double ct;
    // A zero-length tween is at its end at once, even with infinite loops. Handling it here also
    // keeps the division by the cycle length below valid.
    if (cd <= 0) {
        atEnd = true;
        c = loops < 0 ? 0 : LoopCount() - 1;
        ct = 0;
    } else {
        const double local = std::max(0.0, t - d);
        atEnd = !Infinite() && local + kTweenTolerance >= cd * LoopCount();
        // The end is expressed as the last cycle at its full length. Plain division would give the
        // start of a cycle that does not exist.
        if (atEnd) {
            c = LoopCount() - 1;
            ct = cd;
        } else {
            // With delay 0.5, cycles of 2 seconds and t = 5, the local time is 4.5, so this is
            // cycle 2 at 0.5 seconds. The cap keeps the cast within int for tweens that loop
            // forever.
            double k = std::floor((local + kTweenTolerance) / cd);
            c = k > double(std::numeric_limits<int>::max() - 1) ? std::numeric_limits<int>::max() - 1
                                                                : int(k);
            // The tolerance can move the time into the next cycle slightly early, which would make
            // this a tiny negative number; the clamp turns it into 0.
            ct = std::clamp(local - double(c) * cd, 0.0, cd);
        }
    }
    // A long frame may cross several loops. Going from cycle 0 to cycle 2 applies the ends of
    // cycles 0 and 1 and fires a step for each. Backward moves and silent ones skip this and land
    // directly.
    if (callbacks && t >= old) {
        // Loops passed on the way each end on their end value and report a step.
        for (int k = cycle; k < c; ++k) {
            Apply(k, cd, true);
            if (killed) return;
            // Advanced before the callback, so CompletedLoops read from inside it already includes
            // the loop just finished.
            cycle = k + 1;
            if (!Fire(onStepComplete)) return;
        }
    }
    cycle = c;
    Apply(c, ct, callbacks);
    if (killed) return;
    if (!atEnd) complete = false; // moved off the end: a later arrival completes again
    if (callbacks && !Fire(onUpdate)) return;
    // Set before the callbacks, so a Complete or Kill(true) from inside them can't repeat it.
    if (atEnd && !complete) {
        complete = true;
        // Fire returns false if the step callback killed the tween, and then completion is not
        // reported.
        if (callbacks && Fire(onStepComplete)) Fire(onComplete);
    }
}

// Values are put back only if the tween has started, since before that there are no start values,
// and only while the target exists. Time goes to 0, so the delay is waited out again.
void TweenCore::Rewind() {
    if (killed) return;
    if (started && !TargetGone()) ResetToStart();
    time = 0;
    cycle = 0;
    complete = false;
}

// Goes through Goto with callbacks on, so the loops still ahead report their steps on the way. An
// infinite tween has no end to jump to and is left alone.
void TweenCore::CompleteNow() {
    if (killed || complete || Infinite()) return;
    Goto(TotalDuration(), true);
}

// The flag is set before the callback runs, so a nested Kill from inside it returns at once and
// the live count drops only once per core. The local shared pointer keeps the core valid if the
// callback drops its last other owner. A missing target silences the callback.
void TweenCore::Kill(bool fireOnKill) {
    if (killed) return;
    auto keepAlive = shared_from_this();
    if (fireOnKill && TargetGone()) fireOnKill = false;
    killed = true;
    playing = false;
    if (fireOnKill && onKill.fn && (!onKill.guarded || onKill.guard)) {
        auto fn = onKill.fn;
        fn();
    }
    OnKilled();
    if (manager) manager->NoteKilled(*this);
}

} // namespace detail

// ---------------------------------------------------------------- controls

template <class Self> bool TweenControls<Self>::IsActive() const {
    auto c = core_.lock();
    return c && !c->killed;
}

template <class Self> bool TweenControls<Self>::IsPlaying() const {
    auto c = core_.lock();
    return c && !c->killed && c->playing && !c->complete;
}

template <class Self> bool TweenControls<Self>::IsComplete() const {
    auto c = core_.lock();
    return c && c->complete;
}

template <class Self> bool TweenControls<Self>::IsNested() const {
    auto c = core_.lock();
    return c && c->parent;
}

template <class Self> float TweenControls<Self>::Duration(bool includeLoops) const {
    auto c = core_.lock();
    if (!c) return 0;
    if (!includeLoops) return float(c->CycleDuration());
    if (c->Infinite()) return std::numeric_limits<float>::infinity();
    return float(c->CycleDuration() * c->LoopCount());
}

template <class Self> float TweenControls<Self>::Elapsed(bool includeLoops) const {
    auto c = core_.lock();
    if (!c) return 0;
    double e = std::max(0.0, c->time - std::max(0.0, double(c->delay)));
    if (includeLoops) return float(e);
    double cd = c->CycleDuration();
    return cd > 0 ? float(e - cd * c->cycle) : 0.0f;
}

template <class Self> int TweenControls<Self>::CompletedLoops() const {
    auto c = core_.lock();
    if (!c) return 0;
    // At the end `cycle` stays on the last index, 2 for three loops, so the full count is returned
    // instead.
    return c->complete ? c->LoopCount() : c->cycle;
}

template <class Self> Self& TweenControls<Self>::SetEase(Ease ease) {
    if (auto c = core_.lock()) {
        c->ease = ease;
        // Eased prefers the custom curve, so a leftover one would hide the ease chosen here.
        c->customEase.reset();
    }
    return self();
}

template <class Self> Self& TweenControls<Self>::SetEase(EaseCurve curve) {
    return SetEase(
        std::function<float(float)>([curve = std::move(curve)](float t) { return curve.Evaluate(t); }));
}

// An empty function removes the custom curve and brings the enum ease back.
template <class Self> Self& TweenControls<Self>::SetEase(std::function<float(float)> curve) {
    if (auto c = core_.lock()) {
        if (curve)
            c->customEase = std::make_shared<const std::function<float(float)>>(std::move(curve));
        else
            c->customEase.reset();
    }
    return self();
}

template <class Self> Self& TweenControls<Self>::SetDelay(float seconds) {
    if (auto c = core_.lock()) c->delay = seconds > 0 ? seconds : 0;
    return self();
}

template <class Self> Self& TweenControls<Self>::SetLoops(int loops, LoopType type) {
    if (auto c = core_.lock()) {
        if (c->parent && loops < 0) {
            Log::Warning("A tween inside a sequence can't loop forever; it plays once");
            loops = 1;
        }
        // Every negative count is stored as -1.
        c->loops = loops < 0 ? -1 : loops;
        c->loopType = type;
    }
    return self();
}

template <class Self> Self& TweenControls<Self>::SetId(TweenId id) {
    if (auto c = core_.lock()) c->id = std::move(id);
    return self();
}

template <class Self> Self& TweenControls<Self>::SetUnscaled(bool unscaled) {
    if (auto c = core_.lock()) c->unscaled = unscaled;
    return self();
}

template <class Self> Self& TweenControls<Self>::SetAutoKill(bool autoKill) {
    if (auto c = core_.lock()) c->autoKill = autoKill;
    return self();
}

#define TWEEN_CALLBACK_SETTER(Name, field)                                                                   \
    template <class Self> Self& TweenControls<Self>::Name(std::function<void()> fn, Object* guard) {         \
        if (auto c = core_.lock()) c->field.Set(std::move(fn), guard);                                       \
        return self();                                                                                       \
    }
TWEEN_CALLBACK_SETTER(OnStart, onStart)
TWEEN_CALLBACK_SETTER(OnUpdate, onUpdate)
TWEEN_CALLBACK_SETTER(OnStepComplete, onStepComplete)
TWEEN_CALLBACK_SETTER(OnComplete, onComplete)
TWEEN_CALLBACK_SETTER(OnKill, onKill)
#undef TWEEN_CALLBACK_SETTER

namespace {
// Controls act on top-level tweens only; a sequence drives its own.
std::shared_ptr<TweenCore> Controllable(const std::weak_ptr<TweenCore>& w) {
    auto c = w.lock();
    if (!c || c->killed || c->parent) return nullptr;
    return c;
}

// RunPhase passes over completed tweens, so one finished here has to be killed here as well or it
// would stay in the list. The check on `complete` leaves infinite tweens running.
void CompleteAndMaybeKill(TweenCore& c) {
    c.CompleteNow();
    if (c.complete && c.autoKill) c.Kill(true);
}
} // namespace

template <class Self> void TweenControls<Self>::Kill(bool complete) const {
    if (auto c = Controllable(core_)) {
        // Completion callbacks may already have killed the tween; the Kill that follows then does
        // nothing.
        if (complete) c->CompleteNow();
        c->Kill(true);
    }
}

template <class Self> void TweenControls<Self>::Complete() const {
    if (auto c = Controllable(core_)) CompleteAndMaybeKill(*c);
}

template <class Self> void TweenControls<Self>::Rewind() const {
    if (auto c = Controllable(core_)) {
        c->Rewind();
        c->playing = false;
    }
}

template <class Self> void TweenControls<Self>::Restart() const {
    if (auto c = Controllable(core_)) {
        c->Rewind();
        c->playing = true;
    }
}

template <class Self> void TweenControls<Self>::Pause() const {
    if (auto c = Controllable(core_)) c->playing = false;
}

// A completed tween does not move again through this alone, because RunPhase skips it until Rewind
// or Restart clears the completed state.
template <class Self> void TweenControls<Self>::Play() const {
    if (auto c = Controllable(core_)) c->playing = true;
}

template <class Self> void TweenControls<Self>::TogglePause() const {
    if (auto c = Controllable(core_)) c->playing = !c->playing;
}

template <class Self> RoutineWait TweenControls<Self>::WaitForCompletion() const {
    // Waiting holds only a weak pointer and so does not prolong the tween's life. An expired or
    // empty handle counts as finished, so the routine can't hang on it.
    std::weak_ptr<TweenCore> w = core_;
    return WaitUntil([w] {
        auto c = w.lock();
        return !c || c->killed || c->complete;
    });
}

template class TweenControls<Tween>;
template class TweenControls<Sequence>;

// ---------------------------------------------------------------- manager

TweenManager::TweenManager(Engine& engine) {
    link_.Attach(engine, {{Phase::Update, kUpdateOrder}}, [this](Phase) { RunPhase(); });
    active_.reserve(size_t(tweenCapacity_ + sequenceCapacity_));
}

TweenManager::~TweenManager() {
    // Cores go without callbacks; handles then read inactive.
    for (auto& c : active_)
        c->manager = nullptr;
    // The back pointers are cleared first, so a core still held elsewhere won't report a later
    // kill to a destroyed manager.
    active_.clear();
    link_.Detach();
    // Set only by Main, so a separately constructed manager leaves the registry entry alone.
    if (mainOf_) detail::MainRegistry<TweenManager>().erase(mainOf_);
}

TweenManager& TweenManager::Main(Engine& engine) {
    auto& registry = detail::MainRegistry<TweenManager>();
    auto it = registry.find(&engine);
    if (it != registry.end()) return *it->second;
    auto m = std::make_shared<TweenManager>(engine);
    TweenManager* raw = m.get();
    raw->mainOf_ = &engine;
    registry[&engine] = raw;
    // The registry stores a raw pointer; ownership goes to the engine link. The raw pointer was
    // taken earlier because the shared one is moved from here.
    raw->link_.GiveOwnership(std::move(m));
    return *raw;
}

void TweenManager::SetCapacity(int tweens, int sequences) {
    tweenCapacity_ = std::max(tweens, 0);
    sequenceCapacity_ = std::max(sequences, 0);
    warnedCapacity_ = false;
    active_.reserve(size_t(tweenCapacity_ + sequenceCapacity_));
}

// Growth follows the live count: the 201st tween over a capacity of 200 raises it to 402. The
// warning appears once, until SetCapacity arms it again.
void TweenManager::Add(const std::shared_ptr<TweenCore>& core) {
    core->manager = this;
    (core->isSequence ? liveSequences_ : liveTweens_)++;
    if (liveTweens_ > tweenCapacity_ || liveSequences_ > sequenceCapacity_) {
        if (!warnedCapacity_) {
            Log::WarningF("Tween capacity ({0} tweens, {1} sequences) exceeded; growing to fit",
                          tweenCapacity_, sequenceCapacity_);
            warnedCapacity_ = true;
        }
        tweenCapacity_ = std::max(tweenCapacity_, liveTweens_ * 2);
        sequenceCapacity_ = std::max(sequenceCapacity_, liveSequences_ * 2);
        active_.reserve(size_t(tweenCapacity_ + sequenceCapacity_));
    }
    active_.push_back(core);
}

void TweenManager::NoteKilled(const TweenCore& core) {
    (core.isSequence ? liveSequences_ : liveTweens_)--;
}

void TweenManager::RunPhase() {
    Engine* e = engine();
    if (!e) return;
    const TimeState& t = e->time();
    // While this counter is above zero Compact does nothing, so kills made by callbacks can't
    // shift the entries being walked.
    ++iterating_;
    // Lowers the counter and compacts on every way out of the function, including an exception
    // thrown by a callback.
    struct Done {
        TweenManager& m;
        ~Done() {
            --m.iterating_;
            m.Compact();
        }
    } done{*this};
    const size_t n = active_.size(); // tweens made during the pass wait for the next frame anyway
    for (size_t i = 0; i < n; ++i) {
        // Uses an index and a copied pointer because a callback may add a tween and reallocate the
        // list.
        std::shared_ptr<TweenCore> c = active_[i];
        if (c->killed || c->parent) continue;
        // Checked before the paused test, so a paused tween also goes away once its target is
        // destroyed.
        if (c->TargetGone()) {
            c->Kill(false);
            continue;
        }
        if (!c->playing || c->complete || c->createdFrame >= t.frameCount) continue;
        c->Goto(c->time + double(c->unscaled ? t.unscaledDeltaTime : t.deltaTime), true);
        if (c->complete && c->autoKill) c->Kill(true);
    }
}

// Inside nested iterations only the outermost one gets to erase. Cores taken over by a sequence
// leave the list as well.
void TweenManager::Compact() {
    if (iterating_ > 0) return;
    std::erase_if(active_, [](const std::shared_ptr<TweenCore>& c) { return c->killed || c->parent; });
}

// Matches are copied out before `f` runs, since its callbacks may add tweens to the list. An
// earlier match may kill a later one, which is then skipped but still included in the returned
// count.
template <class F> int TweenManager::ForEachMatch(const TweenId& key, F&& f) {
    if (key.empty()) return 0;
    const void* address = key.address();
    std::vector<std::shared_ptr<TweenCore>> hits;
    for (auto& c : active_)
        if (!c->killed && !c->parent &&
            ((!c->id.empty() && c->id == key) || (address && c->targetKey == address)))
            hits.push_back(c);
    ++iterating_;
    for (auto& c : hits)
        if (!c->killed) f(*c);
    --iterating_;
    Compact();
    return int(hits.size());
}

int TweenManager::Kill(const TweenId& key, bool complete) {
    return ForEachMatch(key, [complete](TweenCore& c) {
        if (complete) c.CompleteNow();
        c.Kill(true);
    });
}

// Works on a snapshot, so tweens started by the callbacks it fires survive.
int TweenManager::KillAll(bool complete) {
    std::vector<std::shared_ptr<TweenCore>> all;
    for (auto& c : active_)
        if (!c->killed && !c->parent) all.push_back(c);
    ++iterating_;
    for (auto& c : all) {
        if (complete) c->CompleteNow();
        c->Kill(true);
    }
    --iterating_;
    Compact();
    return int(all.size());
}

int TweenManager::Complete(const TweenId& key) {
    return ForEachMatch(key, [](TweenCore& c) { CompleteAndMaybeKill(c); });
}

int TweenManager::Rewind(const TweenId& key) {
    return ForEachMatch(key, [](TweenCore& c) {
        c.Rewind();
        c.playing = false;
    });
}

int TweenManager::Restart(const TweenId& key) {
    return ForEachMatch(key, [](TweenCore& c) {
        c.Rewind();
        c.playing = true;
    });
}

int TweenManager::Pause(const TweenId& key) {
    return ForEachMatch(key, [](TweenCore& c) { c.playing = false; });
}

int TweenManager::Play(const TweenId& key) {
    return ForEachMatch(key, [](TweenCore& c) { c.playing = true; });
}

// The target is tested here too, because a tween whose target is gone stays listed until the next
// pass kills it.
bool TweenManager::IsTweening(const TweenId& key) const {
    if (key.empty()) return false;
    const void* address = key.address();
    for (auto& c : active_)
        if (!c->killed && !c->parent && !c->complete && !c->TargetGone() &&
            ((!c->id.empty() && c->id == key) || (address && c->targetKey == address)))
            return true;
    return false;
}

// ---------------------------------------------------------------- id shortcuts

namespace tween {
// These shortcuts act on the current engine's main manager, which is created if it does not exist
// yet.
int Kill(const TweenId& key, bool complete) {
    return TweenManager::Main().Kill(key, complete);
}
int KillAll(bool complete) {
    return TweenManager::Main().KillAll(complete);
}
int Complete(const TweenId& key) {
    return TweenManager::Main().Complete(key);
}
int Rewind(const TweenId& key) {
    return TweenManager::Main().Rewind(key);
}
int Restart(const TweenId& key) {
    return TweenManager::Main().Restart(key);
}
int Pause(const TweenId& key) {
    return TweenManager::Main().Pause(key);
}
int Play(const TweenId& key) {
    return TweenManager::Main().Play(key);
}
bool IsTweening(const TweenId& key) {
    return TweenManager::Main().IsTweening(key);
}
void SetCapacity(int tweens, int sequences) {
    TweenManager::Main().SetCapacity(tweens, sequences);
}
} // namespace tween

} // namespace eng
