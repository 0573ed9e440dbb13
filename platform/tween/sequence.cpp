/*
 * Builds a timeline of tweens and callbacks and plays it forwards or backwards. The Sequence
 * handle adds entries while the core hasn't started; Startup then fixes the length and sorts the
 * play order. Apply turns a loop number and a time within that loop into a timeline position, and
 * Drive moves the entries there from seqTime_, the position reached last. User code may run inside
 * Drive and kill the sequence, so it checks for that as it goes.
 */
#include <algorithm>

#include "platform/core/log.h"
#include "platform/tween/tween_core.h"

namespace eng {

namespace detail {

bool SequenceCore::Accepts(const char* what) const {
    if (killed) return false;
    if (started) {
        Log::WarningF("{0} ignored: the sequence has already started", what);
        return false;
    }
    return true;
}

bool SequenceCore::AddTween(double at, const std::shared_ptr<TweenCore>& t, const char* what) {
    if (!Accepts(what)) return false;
    if (!t || t->killed) {
        Log::WarningF("{0} ignored: the tween is no longer active", what);
        return false;
    }
    if (t->parent || t->started) {
        Log::WarningF("{0} ignored: the tween is already running or in a sequence", what);
        return false;
    }
    // Walks up the parents, so adding a sequence to itself or to one nested inside it is refused;
    // either would make a cycle.
    for (const TweenCore* p = this; p; p = p->parent)
        if (p == t.get()) {
            Log::WarningF("{0} ignored: a sequence can't contain itself", what);
            return false;
        }
    // length_ needs a finite TotalDuration, which an endless loop can't give.
    if (t->loops < 0) {
        Log::Warning("A tween inside a sequence can't loop forever; it plays once");
        t->loops = 1;
    }
    at = std::max(0.0, at);
    t->parent = this;
    entries_.push_back(Entry{at, t, {}, false});
    // Join starts at lastAt_, Append at length_: after appending 1 s and joining 2 s, lastAt_ is 0
    // and the next Append starts at 2.
    lastAt_ = at;
    length_ = std::max(length_, at + t->TotalDuration());
    return true;
}

void SequenceCore::AddCallback(double at, std::function<void()> fn, Object* guard) {
    if (!Accepts("A sequence callback")) return;
    at = std::max(0.0, at);
    Entry e;
    e.at = at;
    e.callback.Set(std::move(fn), guard);
    entries_.push_back(std::move(e));
    lastAt_ = at;
    length_ = std::max(length_, at);
}

void SequenceCore::AddInterval(double seconds) {
    if (!Accepts("A sequence interval")) return;
    // A Join after an interval starts where the interval begins: with length 2 and 1 s added,
    // lastAt_ is 2 and length_ is 3.
    lastAt_ = length_;
    length_ += std::max(0.0, seconds);
}

void SequenceCore::Startup() {
    // Settings changed after adding may have lengthened a tween.
    for (auto& e : entries_)
        length_ = std::max(length_, e.at + e.Length());
    // Sorts indices and leaves entries_ in the order of adding; entries with the same start keep
    // that order when played.
    order_.resize(entries_.size());
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    std::stable_sort(order_.begin(), order_.end(),
                     [this](size_t a, size_t b) { return entries_[a].at < entries_[b].at; });
}

void SequenceCore::Apply(int c, double ct, bool callbacks) {
    if (c != appliedCycle_) {
        // A new loop: restart loops put the tweens back to their start values first.
        // A yoyo turning to run forward again from the start re-arms its callbacks
        // (running back re-arms those it passes on the way).
        if (loopType != LoopType::Yoyo) {
            RewindEntries();
        } else if (!(c & 1)) {
            for (auto& e : entries_)
                e.fired = false;
        }
        appliedCycle_ = c;
    }
    double f = length_ > 0 ? ct / length_ : 1.0;
    bool back = loopType == LoopType::Yoyo && (c & 1);
    // The ease bends the timeline as a whole, on top of each tween's own ease. With length 4, a
    // linear ease and ct = 1, an even loop goes to 1 and an odd yoyo loop to 3.
    double to = double(Eased(float(back ? 1 - f : f))) * length_;
    Drive(to, callbacks);
}

void SequenceCore::ResetToStart() {
    RewindEntries();
    appliedCycle_ = 0;
}

void SequenceCore::RewindEntries() {
    // Latest first, so the earliest tween of a shared target leaves its start value.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        Entry& e = entries_[*it];
        e.fired = false;
        if (e.tween && e.tween->started) e.tween->Rewind();
    }
    // Without this, Drive would take the jump from the end to the start of a restarted loop for a
    // backward move.
    seqTime_ = 0;
}

void SequenceCore::OnKilled() {
    for (auto& e : entries_)
        if (e.tween) e.tween->Kill(false);
}

void SequenceCore::Drive(double to, bool callbacks) {
    // A callback may drop the last outside reference to this sequence; this one keeps the members
    // valid until Drive returns.
    auto keepAlive = shared_from_this();
    const double from = seqTime_;
    if (to + kTweenTolerance < from) {
        // Backwards (a yoyo loop, an overshooting ease): values only, latest first.
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            Entry& e = entries_[*it];
            if (!e.tween || e.tween->killed || !e.tween->started) continue;
            double local = std::clamp(to - e.at, 0.0, e.Length());
            if (local < e.tween->time) e.tween->Goto(local, false);
            if (killed) return;
        }
        // Callbacks later than the new position are armed again, so the next forward pass fires
        // them.
        for (auto& e : entries_)
            if (!e.tween && e.at > to + kTweenTolerance) e.fired = false;
        seqTime_ = to;
        return;
    }
    // Forwards in steps that stop at every start and end on the way, so events
    // keep their time order however long the frame was.
    double cursor = from;
    // With a tween over 0-1, a callback at 1 and a tween over 1-3, going from 0.5 to 2 stops at 1
    // first: the first tween ends, the callback fires, the second tween starts. Then it goes on to
    // 2. Each stop lies more than the tolerance past the cursor, so the loop ends.
    for (;;) {
        double step = to;
        for (size_t i : order_) {
            const Entry& e = entries_[i];
            for (double b : {e.at, e.at + e.Length()})
                if (b > cursor + kTweenTolerance && b < step - kTweenTolerance) step = b;
        }
        // Set before anything is called, so an early return leaves the position at the stop
        // reached.
        seqTime_ = step;
        for (size_t i : order_) {
            Entry& e = entries_[i];
            if (e.at > step + kTweenTolerance) continue;
            if (!e.tween) {
                if (!e.fired) {
                    // Marked before the call, so driving the sequence again from inside the
                    // callback doesn't fire it twice. With callbacks off it is marked too:
                    // skipped, not postponed.
                    e.fired = true;
                    if (callbacks && !Fire(e.callback)) return;
                }
                continue;
            }
            TweenCore& tw = *e.tween;
            if (tw.killed) continue;
            const double len = e.Length();
            double local = std::clamp(step - e.at, 0.0, len);
            // The plain time test misses two cases: a tween at its very start, where local 0 is
            // not above time 0, and one already at its end but not yet complete, such as a tween
            // of zero length.
            if (!tw.started || local > tw.time || (local + kTweenTolerance >= len && !tw.complete))
                tw.Goto(local, callbacks);
            if (killed) return;
        }
        cursor = step;
        if (step + kTweenTolerance >= to) break;
    }
    seqTime_ = to;
}

} // namespace detail

// ---------------------------------------------------------------- handle

detail::SequenceCore* Sequence::Core() const {
    // Null for a core that is gone or isn't a sequence, which turns the calls below into no-ops
    // that still chain. The raw pointer keeps nothing alive, so use it at once and don't store it.
    auto c = core_.lock();
    return c && c->isSequence ? static_cast<detail::SequenceCore*>(c.get()) : nullptr;
}

Sequence& Sequence::Append(const Tween& t) {
    if (auto* s = Core()) s->AddTween(s->length(), t.core_.lock(), "Append");
    return *this;
}

Sequence& Sequence::Join(const Tween& t) {
    if (auto* s = Core()) s->AddTween(s->lastAt(), t.core_.lock(), "Join");
    return *this;
}

// Places the tween at a fixed time and shifts no other entry, so it may overlap them; a negative
// time becomes 0.
Sequence& Sequence::Insert(float at, const Tween& t) {
    if (auto* s = Core()) s->AddTween(at, t.core_.lock(), "Insert");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* s = Core()) s->AddInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn, Object* guard) {
    if (auto* s = Core()) s->AddCallback(s->length(), std::move(fn), guard);
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn, Object* guard) {
    if (auto* s = Core()) s->AddCallback(at, std::move(fn), guard);
    return *this;
}

namespace tween {
Sequence NewSequence() {
    TweenManager& m = TweenManager::Main();
    // The handle links to the core only weakly, so holding a Sequence doesn't keep it alive.
    auto s = std::make_shared<detail::SequenceCore>(&m);
    m.Add(s);
    return Sequence(s);
}
} // namespace tween

} // namespace eng
