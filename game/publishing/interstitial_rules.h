#pragma once
// Whether an interstitial request goes on to the ad service. The gates run in a fixed order
// and the first that fails decides: the ad layer started and no-ads not owned, past the
// first level and the start level, the slot switched on, the slot's cool-down passed (the
// only gate that is reported, as "ad_not_shown"), an ad ready, and then either the
// pre-interstitial panel or the ad at once. A pure rule over plain facts.

#include "game/config/ad_records.h"

namespace game {

enum class InterstitialStep {
    Drop,           // ends silently
    TooEarly,       // report "ad_not_shown"
    NotReady,       // report "ad_is_not_ready"
    PreloaderPanel, // the panel fades in, then the ad shows
    Show,
};

struct InterstitialFacts {
    bool initialized = false;
    bool noAds = false;
    int cachedHighestLevel = 0;  // at the last level load
    int currentHighestLevel = 0; // now
    int startLevel = 1;
    InterstitialShowValues slot;
    double secondsSinceLast = 0;
    bool ready = false;
    bool preloader = false;
};

// The cool-down of a slot: the second interval once past its level while checkLevel is on.
inline int InterstitialInterval(const InterstitialShowValues& slot, int currentHighestLevel) {
    return slot.checkLevel && currentHighestLevel > slot.level ? slot.timerDuration2 : slot.timerDuration;
}

// The gates that come before the slot's own: shared with the immediate request.
inline bool InterstitialAllowedAtAll(bool initialized, bool noAds, int cachedHighestLevel, int startLevel) {
    return initialized && !noAds && cachedHighestLevel != 1 && cachedHighestLevel >= startLevel;
}

inline InterstitialStep DecideInterstitial(const InterstitialFacts& f) {
    if (!InterstitialAllowedAtAll(f.initialized, f.noAds, f.cachedHighestLevel, f.startLevel))
        return InterstitialStep::Drop;
    if (!f.slot.triggerAd) return InterstitialStep::Drop;
    if (f.secondsSinceLast < InterstitialInterval(f.slot, f.currentHighestLevel))
        return InterstitialStep::TooEarly;
    if (!f.ready) return InterstitialStep::NotReady;
    return f.preloader ? InterstitialStep::PreloaderPanel : InterstitialStep::Show;
}

// Interstitial counts worth a social app event.
inline bool IsInterstitialMilestone(int count) {
    return count == 3 || count == 5 || count == 7 || count == 10;
}

} // namespace game
