#pragma once
// Rules of double cash, pure over plain inputs: the time left of a booster that started at a
// stored moment (never more than the interval, whatever the stored clock says), the
// countdown's text in total minutes, and whether a level load shows the button.

#include <cmath>
#include <optional>
#include <string>

#include "platform/core/clock.h"

namespace game {

// Seconds left, 0 when none is running.
inline double TwoXCashRemaining(std::optional<eng::DateTime> started, int intervalMinutes,
                                eng::DateTime now) {
    if (!started || intervalMinutes <= 0) return 0;
    const double interval = double(intervalMinutes) * 60.0;
    const double left = interval - now.SecondsSince(*started);
    if (left <= 0) return 0;
    return left < interval ? left : interval;
}

// "4:59", "0:05", "12:00": whole minutes, then two-digit seconds, counting the seconds up.
inline std::string TwoXCashCountdownText(double remainingSeconds) {
    const long long s = remainingSeconds > 0 ? (long long)std::ceil(remainingSeconds - 1e-6) : 0;
    const long long m = s / 60, r = s % 60;
    return std::to_string(m) + (r < 10 ? ":0" : ":") + std::to_string(r);
}

// The offer comes at the load numbered by the level interval, once a run; a running booster
// shows its countdown at every load.
inline bool TwoXCashShown(bool active, int levelsPlayed, int levelInterval, bool claimedThisSession,
                          double remainingSeconds) {
    if (!active) return false;
    if (remainingSeconds > 0) return true;
    return levelsPlayed == levelInterval && !claimedThisSession;
}

} // namespace game
