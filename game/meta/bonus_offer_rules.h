#pragma once
// Whether a level build offers the bonus level: the feature on, the highest level number
// at or past the start level on a multiple of the frequency from it (0: the start level
// only, -1: every level, another negative one as its size), not a bonus level itself, and
// not already offered at this highest level number.

#include "game/ui/no_ads_offer_rules.h"

namespace game {

struct BonusOfferFacts {
    bool active = false;
    int highestLevelNumber = 1;
    int startLevel = 5;
    int frequency = 4;
    bool buildingBonusLevel = false;
    int lastShownHighestLevelNumber = 1;
};

inline bool ShouldOfferBonusLevel(const BonusOfferFacts& f) {
    if (!f.active) return false;
    const long d = long(f.highestLevelNumber) - long(f.startLevel);
    if (d < 0 || d > 0x7fffffff) return false;
    if (PeriodRemainder(int(d), f.frequency) != 0) return false;
    if (f.buildingBonusLevel) return false;
    return f.lastShownHighestLevelNumber != f.highestLevelNumber;
}

} // namespace game
