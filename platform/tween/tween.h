#pragma once
// Tweens: values driven over time with an ease, delays, loops, callbacks and
// sequences; run by a TweenManager in the engine's Update phase after the
// routines (order TweenManager::kUpdateOrder).
//
//   tween::Move(box->transform(), target, 0.4f).SetEase(Ease::OutBack).OnComplete([this] { Land(); }, this);
//
// Timing under Engine::Tick: a tween made in frame F (or between frame F and
// F+1) first advances in frame F+1, by that frame's delta (unscaled delta with
// SetUnscaled). Its delay is spent first, the time left over carries into the
// tween. It completes in the first frame whose accumulated time reaches
// delay + duration * loops (10 microseconds tolerance). Start values are read
// when the delay ends. A zero-length tween completes on its first update,
// whatever its loops.
//
// Callbacks on one update come in this order: start (once, when the delay
// ends), one step-complete per loop finished on the way, update, then on the
// last loop step-complete, complete (at most once per play-through) and kill.
//
// Safety: every tween target and callback guard is held through a Handle. A
// tween whose target is destroyed (or flagged for destruction) is killed
// silently: none of its callbacks run again. A callback whose guard object is
// gone is skipped.
//
// Handles are weak: a killed (or auto-killed, completed) tween reads inactive
// and ignores every call. Tweens inside a sequence are driven by it and ignore
// their own controls (kill, complete, pause, ...).

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/routine/engine_link.h"
#include "platform/routine/routine.h"
#include "platform/tween/ease.h"

namespace eng {

class TweenManager;
namespace detail {
class TweenCore;
class SequenceCore;
} // namespace detail

enum class LoopType {
    Restart,     // each loop runs from the start value to the end value
    Yoyo,        // every other loop runs back
    Incremental, // each loop continues from where the last one ended
};

enum class RotateMode {
    Fast,          // to the target Euler angles, each axis the short way round
    FastBeyond360, // to the target Euler angles literally: 720 turns twice
    LocalAxisAdd,  // by the given Euler angles about the object's own axes
    WorldAxisAdd,  // by the given Euler angles about the parent's (or world) axes
};

// A tween id: an address (an object is taken by its own address) or a text.
class TweenId {
public:
    TweenId() = default;
    TweenId(const Object* object);
    TweenId(const void* address) : v_(address) {}
    TweenId(std::string text) : v_(std::move(text)) {}
    TweenId(const char* text) : v_(std::string(text)) {}
    bool empty() const;
    const void* address() const; // null for texts
    bool operator==(const TweenId& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, const void*, std::string> v_;
};

// The controls shared by tweens and sequences.
template <class Self> class TweenControls {
public:
    bool IsActive() const;   // not killed
    bool IsPlaying() const;  // active, not paused and not complete
    bool IsComplete() const; // reached its end (and, with auto-kill, is then gone)
    bool IsNested() const;   // driven by a sequence
    // Excluding the delay; infinite loops give infinity.
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;

    Self& SetEase(Ease ease);
    Self& SetEase(EaseCurve curve);
    Self& SetEase(std::function<float(float)> curve);
    Self& SetDelay(float seconds);
    // loops: the number of runs; -1 (any negative) repeats forever; 0 counts as 1.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    Self& SetId(TweenId id);
    Self& SetUnscaled(bool unscaled = true);
    // On by default: a completed tween is killed. Off keeps it for Rewind and Restart.
    Self& SetAutoKill(bool autoKill);

    // Each callback may name a guard object; the call is skipped once the guard is gone.
    Self& OnStart(std::function<void()> fn, Object* guard = nullptr);
    Self& OnUpdate(std::function<void()> fn, Object* guard = nullptr);
    Self& OnStepComplete(std::function<void()> fn, Object* guard = nullptr);
    Self& OnComplete(std::function<void()> fn, Object* guard = nullptr);
    Self& OnKill(std::function<void()> fn, Object* guard = nullptr);

    // With complete set, the tween first jumps to its end (firing its callbacks).
    void Kill(bool complete = false) const;
    // Jumps to the end; does nothing with infinite loops.
    void Complete() const;
    // Back to the start values, paused.
    void Rewind() const;
    // Back to the start values (delay included) and playing.
    void Restart() const;
    void Pause() const;
    void Play() const;
    void TogglePause() const;

    // For routines: co_await tween.WaitForCompletion() resumes once the tween
    // completed or was killed (the routine pass after the tween's own update).
    RoutineWait WaitForCompletion() const;

protected:
    TweenControls() = default;
    explicit TweenControls(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    Self& self() { return static_cast<Self&>(*this); }
    std::weak_ptr<detail::TweenCore> core_;

    friend class TweenManager;
    friend class Sequence;
};

class Tween : public TweenControls<Tween> {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<detail::TweenCore> core) : TweenControls(std::move(core)) {}
};

// Tweens and callbacks laid on one timeline. A sequence can only be filled
// before it starts; its tweens then belong to it. Its default ease is Linear.
class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(std::weak_ptr<detail::TweenCore> core) : TweenControls(std::move(core)) {}
    operator Tween() const { return Tween(core_); }

    // At the current end of the sequence.
    Sequence& Append(const Tween& t);
    // At the start of the last item added (tween, callback or interval).
    Sequence& Join(const Tween& t);
    // At a given time from the sequence's start.
    Sequence& Insert(float at, const Tween& t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn, Object* guard = nullptr);
    Sequence& InsertCallback(float at, std::function<void()> fn, Object* guard = nullptr);

private:
    detail::SequenceCore* Core() const;
};

class TweenManager {
public:
    static constexpr int kUpdateOrder = 200; // after RoutineScheduler::kUpdateOrder

    explicit TweenManager(Engine& engine = Engine::Current());
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The engine's own manager, made on first use; it lives as long as the engine.
    static TweenManager& Main(Engine& engine = Engine::Current());

    // Reserves room for this many live tweens and sequences. Going beyond it
    // still works: storage grows, with a single warning.
    void SetCapacity(int tweens, int sequences);
    int tweenCapacity() const { return tweenCapacity_; }
    int sequenceCapacity() const { return sequenceCapacity_; }
    int liveTweens() const { return liveTweens_; } // nested ones included
    int liveSequences() const { return liveSequences_; }

    // By id or by target: a tween matches when its id equals the key or, for an
    // address key, when its target is that object. Nested tweens never match.
    // Each returns the number of tweens it touched.
    int Kill(const TweenId& idOrTarget, bool complete = false);
    int KillAll(bool complete = false);
    int Complete(const TweenId& idOrTarget);
    int Rewind(const TweenId& idOrTarget);
    int Restart(const TweenId& idOrTarget);
    int Pause(const TweenId& idOrTarget);
    int Play(const TweenId& idOrTarget);
    // A matching tween is alive and not complete (paused ones count).
    bool IsTweening(const TweenId& idOrTarget) const;

    Engine* engine() const { return link_.engine(); }
    Random& random() { return random_; }

    // Takes a new tween into the update list (used by the tween makers).
    void Add(const std::shared_ptr<detail::TweenCore>& core);
    void NoteKilled(const detail::TweenCore& core);

private:
    template <class F> int ForEachMatch(const TweenId& key, F&& f);
    void RunPhase();
    void Compact();

    detail::EngineLink link_;
    std::vector<std::shared_ptr<detail::TweenCore>> active_;
    int tweenCapacity_ = 200;
    int sequenceCapacity_ = 50;
    int liveTweens_ = 0;
    int liveSequences_ = 0;
    bool warnedCapacity_ = false;
    int iterating_ = 0;
    Random random_{0x7e3e};
    const Engine* mainOf_ = nullptr;
};

// Tween makers and id-based controls on the main manager of the target's engine
// (or the current engine when there is no target).
namespace tween {

// Any float, int, Vec2, Vec3 or Color reached through a getter and a setter.
// The target, when given, keys kills and id look-ups and guards the setter.
template <class T>
Tween To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
         T endValue, float duration, Object* target = nullptr);

Tween Move(Transform* t, const Vec3& to, float duration);
Tween MoveX(Transform* t, float to, float duration);
Tween MoveY(Transform* t, float to, float duration);
Tween MoveZ(Transform* t, float to, float duration);
Tween LocalMove(Transform* t, const Vec3& to, float duration);
Tween LocalMoveX(Transform* t, float to, float duration);
Tween LocalMoveY(Transform* t, float to, float duration);
Tween LocalMoveZ(Transform* t, float to, float duration);
Tween Rotate(Transform* t, const Vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform* t, const Vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween Scale(Transform* t, const Vec3& to, float duration);
Tween Scale(Transform* t, float to, float duration);

// Punches swing towards `punch` (local position, local Euler offset, scale
// offset) and oscillate back, `vibrato` half-swings in all; elasticity (0..1)
// sets how far each swing passes the start. They end exactly where they began.
Tween PunchPosition(Transform* t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchRotation(Transform* t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Transform* t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1);
// Shakes visit about vibrato * duration random offsets of up to `strength`
// (each within `randomness` degrees of the reverse of the last), fading out
// when asked, and end where they began.
Tween ShakePosition(Transform* t, float duration, const Vec3& strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakeRotation(Transform* t, float duration, const Vec3& strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakeScale(Transform* t, float duration, const Vec3& strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);
// Hops `jumps` times, `power` high, while moving (world position) to `to`.
Tween Jump(Transform* t, const Vec3& to, float power, int jumps, float duration);

Sequence NewSequence();

int Kill(const TweenId& idOrTarget, bool complete = false);
int KillAll(bool complete = false);
int Complete(const TweenId& idOrTarget);
int Rewind(const TweenId& idOrTarget);
int Restart(const TweenId& idOrTarget);
int Pause(const TweenId& idOrTarget);
int Play(const TweenId& idOrTarget);
bool IsTweening(const TweenId& idOrTarget);
void SetCapacity(int tweens, int sequences);

} // namespace tween

} // namespace eng
