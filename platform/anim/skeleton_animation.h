#pragma once
// A stand-in for a 2-D skeletal animation runtime: named animations with
// durations played on numbered tracks, with queued follow-ups and callbacks.
//
// Per track entry: Start fires on the first update after it becomes current
// (so handlers attached right after SetAnimation still hear it), Complete at
// each loop end (once at the end for a non-looping entry, which then holds its
// last frame), and End when the entry is replaced or its track cleared.
// Queued entries that never started are dropped silently.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace eng {

struct SkeletonAnimationInfo {
    std::string name;
    float duration = 1; // seconds
};

// The animations a skeleton has (normally read from its asset).
struct SkeletonData {
    std::string name;
    std::vector<SkeletonAnimationInfo> animations;
    const SkeletonAnimationInfo* FindAnimation(const std::string& animName) const;
};
using SkeletonDataPtr = std::shared_ptr<const SkeletonData>;

class SkeletonAnimation;

class TrackEntry {
public:
    using Callback = std::function<void(TrackEntry&)>;
    Callback Start, Complete, End;

    int trackIndex() const { return track_; }
    const std::string& animationName() const { return name_; }
    float animationDuration() const { return duration_; }
    bool loop() const { return loop_; }
    void SetLoop(bool l) { loop_ = l; }
    // Seconds since the entry started, not wrapped.
    float trackTime() const { return time_; }
    // Position inside the animation: wrapped for loops, held at the end otherwise.
    float animationTime() const;
    float timeScale = 1;
    // Seconds after the previous entry's start (queued entries).
    float delay() const { return delay_; }
    bool isComplete() const { return completions_ > 0; }

private:
    friend class SkeletonAnimation;
    int track_ = 0;
    std::string name_;
    float duration_ = 1;
    bool loop_ = false;
    float time_ = 0;
    float delay_ = 0;
    int completions_ = 0;
    bool started_ = false;
};
using TrackEntryPtr = std::shared_ptr<TrackEntry>;

class SkeletonAnimation : public Component {
public:
    SkeletonAnimation() = default;
    explicit SkeletonAnimation(SkeletonDataPtr data) : data_(std::move(data)) {}
    // A copy shows the same skeleton and starts with empty tracks.
    SkeletonAnimation(const SkeletonAnimation& o);
    ENG_CLONEABLE(SkeletonAnimation)

    const SkeletonDataPtr& skeletonData() const { return data_; }
    void SetSkeletonData(SkeletonDataPtr d) { data_ = std::move(d); }
    // Shorthand for a skeleton made in code.
    void SetAnimations(std::vector<SkeletonAnimationInfo> animations);
    bool HasAnimation(const std::string& name) const;
    // Duration of a named animation; 0 when unknown.
    float AnimationDuration(const std::string& name) const;

    // Replaces the track's entry and its queue. An unknown name logs a warning,
    // leaves the track as it was and returns null.
    TrackEntryPtr SetAnimation(int track, const std::string& name, bool loop);
    // Queues after the track's last entry: a delay <= 0 counts from that entry's
    // end (of its current loop when looping) plus the delay. On an idle track it
    // starts after `delay`.
    TrackEntryPtr AddAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void ClearTrack(int track);
    void ClearTracks();
    TrackEntryPtr GetCurrent(int track) const;

    // Name of the track's current animation ("" when idle) and its time.
    std::string currentAnimationName(int track = 0) const;
    float currentTime(int track = 0) const;

    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s; }
    bool unscaledTime() const { return unscaledTime_; }
    void SetUnscaledTime(bool u) { unscaledTime_ = u; }
    std::string skin; // skin name, for the drawer
    int sortingOrder = 0;

    // State-wide listeners, heard for every entry after the entry's own.
    TrackEntry::Callback OnStart, OnComplete, OnEnd;

    void Advance(float seconds);
    void Update() override;

private:
    struct Track {
        TrackEntryPtr current;
        std::vector<TrackEntryPtr> queue;
        float idle = 0; // time an idle track has waited for its first queued entry
    };
    enum class Fire { Start, Complete, End };
    TrackEntryPtr Make(int track, const std::string& name, bool loop);
    // False when a callback destroyed this component.
    bool Emit(const TrackEntryPtr& e, Fire what);
    bool AdvanceTrack(int index, float seconds);

    SkeletonDataPtr data_;
    std::map<int, Track> tracks_;
    Color color_ = Color::White();
    float timeScale_ = 1;
    bool unscaledTime_ = false;
};

} // namespace eng
