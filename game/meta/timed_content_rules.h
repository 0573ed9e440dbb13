#pragma once
// Rules of the timed box and basket, pure over plain inputs: which levels offer one, how
// long each gets, the countdown's timer data, the panel's colour, and the time-out window's
// shrinking extra-time offer.

#include <cmath>

#include "game/config/meta_records.h"
#include "game/levels/level_data.h"
#include "game/placement/cell_grid.h"

namespace game {

// Offered on this level: the setup's switch, not a bonus level, a higher level than the
// last one played with it, from the first level on every |f|-th (0: the first only, -1: all).
inline bool TimedContentOffered(const TimedContentValues& v, SetupType setup, bool bonus, int lastIndex,
                                int highest) {
    if (bonus) return false;
    bool on = v.IsActiveInFridgeLevels;
    if (setup == SetupType::MakeUp) on = v.IsActiveInMakeUpLevels;
    if (setup == SetupType::Bathroom) on = v.IsActiveInBathRoomLevels;
    if (setup == SetupType::Closet) on = v.IsActiveInClosetLevels;
    if (!on || lastIndex >= highest || highest < v.FirstLevelIndex) return false;
    const int f = v.FrequencyPerLevel;
    if (f == 0) return highest == v.FirstLevelIndex;
    if (f == -1) return true;
    return (long long)(highest - v.FirstLevelIndex) % std::abs((long long)f) == 0;
}

inline float TimedBoxDuration(BoxType type, const TimedBoxDurationValues& d) {
    switch (type) {
    case BoxType::Big:
        return d.BigBoxDuration;
    case BoxType::BigSmall:
    case BoxType::Mid:
        return d.MidBoxDuration;
    default:
        return d.SmallBoxDuration;
    }
}

inline float TimedBasketDuration(float perObject, int objects) {
    const float d = perObject * float(objects);
    return std::isfinite(d) && d > 0 ? d : 0.0f;
}

// The timer panel's number and whether it shows in the attention colour (below 6).
inline int TimerSeconds(float remaining) {
    return remaining > 0 ? int(remaining) : 0;
}
inline bool TimerAttention(float remaining) {
    return TimerSeconds(remaining) < 6;
}

// One timed content's clock.
class TimerDataHolder {
public:
    explicit TimerDataHolder(float d = 0) : duration_(d), remained_(d), given_(d) {}

    // From scratch: the duration last set, given anew.
    void Start(bool startFromScratch) {
        if (startFromScratch) {
            remained_ = duration_;
            given_ = duration_;
            spent_ = 0;
            completed_ = false;
        }
        timing_ = true;
    }
    void Pause() { timing_ = false; }
    void End() { timing_ = false; }
    void Reset() { *this = TimerDataHolder(duration_); }
    void SetDuration(float d, bool alsoSetAsRemaining, bool isAdditionalTime) {
        duration_ = d;
        if (isAdditionalTime) given_ += d;
        if (alsoSetAsRemaining) {
            remained_ = d;
            completed_ = false;
        }
    }
    // True when this step ran the time out.
    bool Update(float decrement) {
        if (!timing_ || !(decrement > 0)) return false;
        remained_ -= decrement;
        spent_ += decrement;
        if (remained_ > 0) return false;
        remained_ = 0;
        completed_ = true;
        timing_ = false;
        return true;
    }
    bool IsTimingCompleted() const { return completed_; }
    bool IsTiming() const { return timing_; }
    float RemainedTime() const { return remained_; }
    float TotalDurationSpent() const { return spent_; }
    float TotalTimeGiven() const { return given_; }

private:
    float duration_ = 0;
    float remained_ = 0;
    float spent_ = 0;
    float given_ = 0;
    bool timing_ = false;
    bool completed_ = false;
};

// The time-out window's offer counts whole seconds from `start` down to `end` over
// `duration`; the give-up button comes once 2 s of it are left. With no steps to count
// (equal whole parts, or a minimum above the maximum) it stays and give-up shows at once.
struct ExtraTimePlan {
    int steps = 0;
    float step = 0;
    int giveUpAfterSteps = 0; // 0: at once
};
inline ExtraTimePlan PlanExtraTime(int start, int end, float duration) {
    ExtraTimePlan p;
    if (start <= end || !(duration > 0)) return p;
    p.steps = start - end;
    p.step = duration / float(p.steps);
    p.giveUpAfterSteps = p.steps;
    for (int i = 1; i <= p.steps; ++i)
        if (duration - p.step * float(i) <= 2.0f + 1e-4f) {
            p.giveUpAfterSteps = i;
            break;
        }
    return p;
}

} // namespace game
