#pragma once
// The tween machinery behind the handles in tween.h.

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/tween.h"

namespace eng::detail {

constexpr double kTweenTolerance = 1e-5;

struct TweenCallback {
    std::function<void()> fn;
    Handle<Object> guard;
    bool guarded = false;
    void Set(std::function<void()> f, Object* g) {
        fn = std::move(f);
        guard.Reset(g);
        guarded = g != nullptr;
    }
};

class TweenCore : public std::enable_shared_from_this<TweenCore> {
public:
    TweenCore(TweenManager* manager, bool isSequence);
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // ---- settings
    float delay = 0;
    int loops = 1; // negative: forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;
    std::shared_ptr<const std::function<float(float)>> customEase;
    TweenId id;
    Handle<Object> target;
    const void* targetKey = nullptr;
    const Component* targetComponent = nullptr; // read only while `target` is alive
    const GameObject* targetObject = nullptr;
    bool unscaled = false;
    bool autoKill = true;
    TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;

    // ---- state
    TweenManager* manager;
    const bool isSequence;
    SequenceCore* parent = nullptr;
    double time = 0; // on the tween's timeline, delay included
    int cycle = 0;   // the loop last applied
    bool started = false;
    bool playing = true;
    bool complete = false;
    bool killed = false;
    int64_t createdFrame = 0;

    void SetTarget(Object* t);
    // Gone, or flagged for destruction at the end of this frame.
    bool TargetGone() const {
        if (!targetKey) return false;
        if (!target) return true;
        if (targetComponent)
            return targetComponent->destroyed() || !targetComponent->gameObject() ||
                   targetComponent->gameObject()->destroyRequested();
        return targetObject && targetObject->destroyRequested();
    }
    bool Infinite() const { return loops < 0 && CycleDuration() > 0; }
    int LoopCount() const { return loops < 0 ? -1 : (loops == 0 ? 1 : loops); }
    // Delay plus every loop; infinity for endless loops.
    double TotalDuration() const;

    virtual double CycleDuration() const = 0;
    // Moves to timeline time t, forwards or back; callbacks fire only when asked
    // (and only on the way forward).
    void Goto(double t, bool callbacks);
    // Back to time 0 and the start values, without callbacks.
    void Rewind();
    // Marks it dead; OnKill runs when asked (not for a target that is gone).
    void Kill(bool fireOnKill);
    // Jumps to the end with callbacks (finite tweens only).
    void CompleteNow();
    float Eased(float linear) const;

protected:
    virtual void Startup() = 0;
    virtual void Apply(int cycle, double cycleTime, bool callbacks) = 0;
    virtual void ResetToStart() { Apply(0, 0, false); }
    virtual void OnKilled() {}
    // Returns false once the tween was killed (by the callback or because its target went).
    bool Fire(TweenCallback& cb);
};

template <class T> T LerpValue(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}
template <> inline int LerpValue<int>(const int& a, const int& b, float t) {
    return RoundToInt(float(a) + float(b - a) * t);
}

template <class T> class ValueTween final : public TweenCore {
public:
    // A path other than the straight line: (start, end, eased, linear) -> value.
    using Shape = std::function<T(const T&, const T&, float, float)>;

    ValueTween(TweenManager* m) : TweenCore(m, false) {}

    std::function<T()> get;
    std::function<void(T)> set;
    T start{};
    T end{};
    float duration = 0;
    Shape shape;
    std::function<void(const T& start, T& end)> fixEnd; // once the start is known

    double CycleDuration() const override { return duration > 0 ? duration : 0; }

protected:
    void Startup() override {
        start = get();
        if (fixEnd) fixEnd(start, end);
    }
    void Apply(int c, double ct, bool) override {
        const double cd = CycleDuration();
        float f = cd > 0 ? float(ct / cd) : 1.0f;
        float lin = (loopType == LoopType::Yoyo && (c & 1)) ? 1 - f : f;
        float e = Eased(lin);
        T v = shape ? shape(start, end, e, lin) : LerpValue(start, end, e);
        if (!shape && loopType == LoopType::Incremental && c > 0) v = v + (end - start) * c;
        set(v);
    }
};

class SequenceCore final : public TweenCore {
public:
    explicit SequenceCore(TweenManager* m) : TweenCore(m, true) {}

    struct Entry {
        double at = 0;
        std::shared_ptr<TweenCore> tween; // null for a callback
        TweenCallback callback;
        bool fired = false;
        double Length() const { return tween ? tween->TotalDuration() : 0; }
    };

    double CycleDuration() const override { return length_; }
    bool AddTween(double at, const std::shared_ptr<TweenCore>& t, const char* what);
    void AddCallback(double at, std::function<void()> fn, Object* guard);
    void AddInterval(double seconds);
    double length() const { return length_; }
    double lastAt() const { return lastAt_; }
    bool Accepts(const char* what) const;

protected:
    void Startup() override;
    void Apply(int cycle, double cycleTime, bool callbacks) override;
    void ResetToStart() override;
    void OnKilled() override;

private:
    void Drive(double to, bool callbacks);
    void RewindEntries();

    std::vector<Entry> entries_;
    std::vector<size_t> order_; // by start time, then by insertion
    double length_ = 0;
    double lastAt_ = 0;
    double seqTime_ = 0;
    int appliedCycle_ = 0;
};

} // namespace eng::detail
