/*
 * Keeps time for named skeleton animations on numbered tracks, each with a current entry and a
 * queue, and reports start, completion and end through callbacks. SetAnimation and AddAnimation
 * fill a track; Advance moves every track's time, raises the events that came due and hands over
 * to queued entries. Callbacks may change tracks or destroy the component, so each Emit tells
 * whether the component still lives, and AdvanceTrack looks its track up again afterwards.
 */
#include "platform/anim/skeleton_animation.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace eng {

namespace {
// Completions reported for one very long frame at most.
constexpr int kMaxLoopsPerAdvance = 64;
} // namespace

const SkeletonAnimationInfo* SkeletonData::FindAnimation(const std::string& animName) const {
    for (auto& a : animations)
        if (a.name == animName) return &a;
    return nullptr;
}

float TrackEntry::animationTime() const {
    // Also keeps a zero duration out of fmod. At time 5 with duration 2, a looping entry gives 1
    // and any other gives 2.
    if (duration_ <= 0) return 0;
    return loop_ ? std::fmod(time_, duration_) : std::min(time_, duration_);
}

SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& o)
    : Component(o), skin(o.skin), sortingOrder(o.sortingOrder), data_(o.data_), color_(o.color_),
      timeScale_(o.timeScale_), unscaledTime_(o.unscaledTime_) {}

void SkeletonAnimation::SetAnimations(std::vector<SkeletonAnimationInfo> animations) {
    // Builds a new data object instead of editing the current one, which copies of this component
    // may share. Entries already playing keep the name and duration they were made with.
    auto d = std::make_shared<SkeletonData>();
    d->animations = std::move(animations);
    data_ = std::move(d);
}

bool SkeletonAnimation::HasAnimation(const std::string& name) const {
    return data_ && data_->FindAnimation(name) != nullptr;
}

float SkeletonAnimation::AnimationDuration(const std::string& name) const {
    const SkeletonAnimationInfo* a = data_ ? data_->FindAnimation(name) : nullptr;
    return a ? a->duration : 0.0f;
}

TrackEntryPtr SkeletonAnimation::Make(int track, const std::string& name, bool loop) {
    const SkeletonAnimationInfo* a = data_ ? data_->FindAnimation(name) : nullptr;
    if (!a) {
        Log::WarningF("Skeleton animation '{0}' not found on '{1}'", name,
                      gameObject() ? gameObject()->name() : std::string());
        return nullptr;
    }
    auto e = std::make_shared<TrackEntry>();
    e->track_ = track;
    e->name_ = a->name;
    e->duration_ = std::max(0.0f, a->duration);
    e->loop_ = loop;
    return e;
}

TrackEntryPtr SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
    // Made before the track is touched, so an unknown name leaves the running animation and its
    // queue as they were.
    TrackEntryPtr e = Make(track, name, loop);
    if (!e) return nullptr;
    Track& t = tracks_[track];
    TrackEntryPtr old = std::move(t.current);
    t.current = e;
    t.queue.clear();
    t.idle = 0;
    // Comes last because the handler may clear or replace the track, after which `t` must not be
    // used. Queued entries are dropped without an End, and the new entry's Start waits for the
    // next advance.
    if (old) Emit(old, Fire::End);
    return e;
}

TrackEntryPtr SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loop, float delay) {
    TrackEntryPtr e = Make(track, name, loop);
    if (!e) return nullptr;
    Track& t = tracks_[track];
    // May refer to an element of the queue, so it must not be read after the push_back below.
    const TrackEntryPtr& last = t.queue.empty() ? t.current : t.queue.back();
    if (!last && delay <= 0) {
        t.current = e;
        t.idle = 0;
        return e;
    }
    // Zero or less counts from the end of the previous entry, a positive delay from its start.
    // With a looping entry of duration 2 at time 5, the loop ends at 2 * (2 + 1) = 6, so a delay
    // of -0.5 becomes 5.5.
    if (delay <= 0) {
        float end = last->duration_;
        // A looping current entry hands over at the end of the loop it is in.
        if (last == t.current && last->loop_ && end > 0) end *= std::floor(last->time_ / end) + 1;
        delay = std::max(0.0f, end + delay);
    }
    e->delay_ = delay;
    if (!last) t.idle = 0;
    t.queue.push_back(e);
    return e;
}

void SkeletonAnimation::ClearTrack(int track) {
    auto it = tracks_.find(track);
    if (it == tracks_.end()) return;
    TrackEntryPtr old = std::move(it->second.current);
    // Erased before End is reported, so a handler may start a new animation on this track without
    // losing it.
    tracks_.erase(it);
    if (old) Emit(old, Fire::End);
}

void SkeletonAnimation::ClearTracks() {
    // Collected first because handlers may add or remove tracks while the list is walked.
    std::vector<TrackEntryPtr> ended;
    for (auto& [i, t] : tracks_)
        if (t.current) ended.push_back(t.current);
    tracks_.clear();
    for (auto& e : ended)
        if (!Emit(e, Fire::End)) return;
}

TrackEntryPtr SkeletonAnimation::GetCurrent(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? nullptr : it->second.current;
}

std::string SkeletonAnimation::currentAnimationName(int track) const {
    TrackEntryPtr e = GetCurrent(track);
    return e ? e->name_ : std::string();
}

float SkeletonAnimation::currentTime(int track) const {
    TrackEntryPtr e = GetCurrent(track);
    return e ? e->animationTime() : 0.0f;
}

// Calls the entry's own callback, then the component's. False means the component was destroyed
// and the caller must return without touching any member.
bool SkeletonAnimation::Emit(const TrackEntryPtr& e, Fire what) {
    Handle<SkeletonAnimation> self(this);
    // Copies: a handler may replace itself or the listener.
    TrackEntry::Callback own = what == Fire::Start ? e->Start : what == Fire::Complete ? e->Complete : e->End;
    if (own) own(*e);
    if (!self) return false;
    TrackEntry::Callback all = what == Fire::Start ? OnStart : what == Fire::Complete ? OnComplete : OnEnd;
    if (all) all(*e);
    return bool(self);
}

// Returns false only when a callback destroyed the component; a missing or replaced entry still
// returns true, so the other tracks go on.
bool SkeletonAnimation::AdvanceTrack(int index, float seconds) {
    auto find = [&]() -> Track* {
        auto it = tracks_.find(index);
        return it == tracks_.end() ? nullptr : &it->second;
    };
    Track* t = find();
    if (!t) return true;
    if (!t->current) {
        if (t->queue.empty()) return true;
        t->idle += seconds;
        if (t->idle < t->queue.front()->delay_) return true;
        // Time past the delay goes to the new entry: a delay of 1 reached at 1.2 starts it with
        // 0.2.
        float leftover = t->idle - t->queue.front()->delay_;
        t->current = t->queue.front();
        t->queue.erase(t->queue.begin());
        t->idle = 0;
        seconds = leftover;
    }
    TrackEntryPtr e = t->current;
    if (!e->started_) {
        e->started_ = true;
        if (!Emit(e, Fire::Start)) return false;
        // The handler put something else on the track; that entry waits for the next advance.
        if (GetCurrent(index) != e) return true;
    }
    const float before = e->time_;
    e->time_ += std::max(0.0f, seconds * e->timeScale);
    const float dur = e->duration_;
    if (e->loop_) {
        long from = dur > 0 ? long(std::floor(before / dur)) : 0;
        // With duration 1, going from 0.9 to 2.3 crosses two loop ends and reports two
        // completions. A loop of no duration completes once for each step that moves its time.
        long to = dur > 0 ? long(std::floor(e->time_ / dur)) : (e->time_ > before ? 1 : 0);
        for (long k = std::max(from, to - kMaxLoopsPerAdvance); k < to; ++k) {
            ++e->completions_;
            if (!Emit(e, Fire::Complete)) return false;
            if (GetCurrent(index) != e) return true;
        }
    } else if (e->completions_ == 0 && e->time_ >= dur) {
        // Set before the callback; the count keeps a held animation from completing again on later
        // frames.
        e->completions_ = 1;
        if (!Emit(e, Fire::Complete)) return false;
        if (GetCurrent(index) != e) return true;
    }
    t = find();
    if (!t || t->queue.empty() || e->time_ < t->queue.front()->delay_) return true;
    // Hand over to the next queued entry, carrying the time past its start.
    TrackEntryPtr next = t->queue.front();
    float leftover = e->time_ - next->delay_;
    t->queue.erase(t->queue.begin());
    // The next entry is in place before End is reported, so a handler sees it as current.
    t->current = next;
    if (!Emit(e, Fire::End)) return false;
    if (GetCurrent(index) != next) return true;
    // Recursing lets one long frame run through several short queued entries.
    return AdvanceTrack(index, leftover);
}

void SkeletonAnimation::Advance(float seconds) {
    float dt = seconds * timeScale_;
    // Skips negative and NaN steps, but lets zero through, so Start is reported even while time
    // stands still.
    if (!(dt >= 0)) return;
    std::vector<int> indices;
    for (auto& [i, t] : tracks_)
        indices.push_back(i);
    for (int i : indices)
        if (!AdvanceTrack(i, dt)) return;
}

void SkeletonAnimation::Update() {
    const TimeState& t = gameObject()->engine().time();
    Advance(unscaledTime_ ? t.unscaledDeltaTime : t.deltaTime);
}

} // namespace eng
