/*
 * Integer arithmetic in blocks of five levels, kept free of UI and game state.
 */
#include "game/ui/level_segment_rules.h"

#include <algorithm>

namespace game {

UnitLevelType GetUnitLevelType(int i, int count, int levelNumber) {
    if (count <= 0) return UnitLevelType::FutureLevel;
    // Level 12 of 5 cells gives k = 2: one passed, the second current. Level 10 gives 0, which
    // stands for the last cell.
    int k = levelNumber % count;
    if (k == 0) k = count;
    if (i + 1 < k) return UnitLevelType::PassedLevel;
    return i + 1 == k ? UnitLevelType::CurrentLevel : UnitLevelType::FutureLevel;
}

int SegmentSoFarPlayed(int highestLevelNumber, int activeSetups, bool isNextSetup) {
    const int round = std::max(1, activeSetups) * 5;
    // With three setups a round is 15 levels: the left picture moves on at level 16 (15 / 15), the
    // right one already at 11.
    return (isNextSetup ? highestLevelNumber + 4 : highestLevelNumber - 1) / round;
}

int SegmentPictureIndex(int soFarPlayed, int listSize) {
    if (listSize <= 0) return -1;
    return std::clamp(soFarPlayed % listSize, 0, listSize - 1);
}

SeasonalPictures SeasonalPictureIndices(int seasonalLevelNumber, int listSize) {
    if (listSize <= 0) return {};
    // Level 11 with three pictures gives b = 2, so both sides show entry 2.
    const int b = std::max(0, (seasonalLevelNumber - 1) / 5);
    return {std::min(b, listSize - 1), std::min(b + 1, listSize - 1)};
}

ZoningView DecideZoning(int highestLevelNumber, int zoneCount) {
    ZoningView v;
    const int n = std::max(1, highestLevelNumber);
    // Level 12 gives first 11, lit 2 and, with four zones, zone 2 and next 3.
    v.first = (n - 1) / 5 * 5 + 1;
    v.lit = n % 5 == 0 ? 5 : n % 5;
    if (zoneCount > 0) {
        v.zone = v.first / 5 % zoneCount;
        v.nextZone = (v.zone + 1) % zoneCount;
    }
    return v;
}

} // namespace game
