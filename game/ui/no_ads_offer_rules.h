#pragma once
// When the no-ads offer comes after an interstitial: from the first level of the record on,
// on every LevelPeriod-th level counted from there (0: that level only, -1: every level), once
// enough interstitials have ended in this level, not more often than the record allows in
// one level, and never over an offer already on screen. A pure rule over plain facts.

#include <cstdlib>

#include "game/config/economy_records.h"

namespace game {

struct NoAdsOfferFacts {
    int highestLevel = 1;
    int interstitialsThisLevel = 0;
    int shownThisLevel = 0;
    bool offerOnScreen = false;
};

// The remainder of an every-N-levels test: a period of 0 leaves the distance, -1 gives 0.
inline int PeriodRemainder(int distance, int period) {
    if (period == 0) return distance;
    if (period == -1) return 0;
    return distance % period;
}

inline bool OnOfferLevel(const NoAdsPopUpValues& v, int highestLevel) {
    if (highestLevel < v.FirstLevelIndex) return false;
    return PeriodRemainder(std::abs(highestLevel - v.FirstLevelIndex), v.LevelPeriod) == 0;
}

inline bool ShouldOfferNoAds(const NoAdsPopUpValues& v, const NoAdsOfferFacts& f) {
    return OnOfferLevel(v, f.highestLevel) && f.interstitialsThisLevel >= v.ShowAfterInterstitialCount &&
           f.shownThisLevel < v.MaxShownTimesInALevel && !f.offerOnScreen;
}

} // namespace game
