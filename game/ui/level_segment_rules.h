#pragma once
// Rules of the level-segment bar and the zoning panel, over plain numbers: which cell of the
// bar is passed, current or future, which setup picture a stretch of levels shows, and
// which five level boxes and zone pictures the zoning panel shows. Lists that are empty
// or too short never divide by zero or read past their end: the caller gets -1 (no
// picture) or the last entry.

namespace game {

enum class UnitLevelType { PassedLevel = 0, CurrentLevel = 1, FutureLevel = 2 };

// Cell `i` (0-based) of a bar of `count` cells when the player is at `levelNumber`.
UnitLevelType GetUnitLevelType(int i, int count, int levelNumber);

// Setups in rotation: fridge, make-up and bathroom, and the closet when its levels are on.
constexpr int ActiveSetupCount(bool closetLevelsActive) {
    return closetLevelsActive ? 4 : 3;
}
// How many full rounds of the rotation lie behind the left (current) or right (next) picture.
int SegmentSoFarPlayed(int highestLevelNumber, int activeSetups, bool isNextSetup);
// The entry a count picks in a list of `listSize` pictures: wrapped, then held to the list;
// -1 for an empty list.
int SegmentPictureIndex(int soFarPlayed, int listSize);

// The seasonal mode's two pictures: one a block of five seasonal levels, the next block's on
// the right; both held to the list (-1 when it is empty).
struct SeasonalPictures {
    int left = -1;
    int right = -1;
};
SeasonalPictures SeasonalPictureIndices(int seasonalLevelNumber, int listSize);

// The zoning panel: five boxes from `first`, the first `lit` of them lit, zone pictures
// `zone` and `nextZone` (-1 without zone records).
struct ZoningView {
    int first = 1;
    int lit = 0;
    int zone = -1;
    int nextZone = -1;
};
ZoningView DecideZoning(int highestLevelNumber, int zoneCount);

} // namespace game
