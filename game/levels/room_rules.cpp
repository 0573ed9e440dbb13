/*
 * Chooses a room's wall and light with plain arithmetic, a switch and a first-match search, and
 * keeps no state.
 */
#include "game/levels/room_rules.h"

namespace game {

int MakeUpSetupPlayedSoFarCount(int highestLevelNumber, bool closetLevelsOn) {
    // The count starts at 0 and is never negative: level 79 rounds down to 75, giving 2 with step
    // 30 and 1 with step 40.
    const int a = highestLevelNumber / 5 * 5;
    const int step = closetLevelsOn ? 40 : 30;
    return a < 0 ? 0 : a / step;
}

std::optional<int> CycledIndex(int k, int count) {
    if (count <= 0) return std::nullopt;
    const int i = k % count;
    // A C++ remainder keeps the sign of k, so -1 over 4 entries becomes 3.
    return i < 0 ? i + count : i;
}

int ClosetMaterialIndex(LevelType type) {
    switch (type) {
    case LevelType::Closet2:
        return 1;
    case LevelType::Closet3:
        return 2;
    case LevelType::Closet4:
        return 3;
    default:
        return 0;
    }
}

eng::Color PickLightColor(bool challengeLevel, SetupType setup, const std::vector<LightInfoBySetupData>& rows,
                          const eng::Color& challengeColor, const eng::Color& fallback) {
    if (challengeLevel) return challengeColor;
    for (const LightInfoBySetupData& row : rows)
        if (row.setupType == setup) return row.color;
    return fallback;
}

} // namespace game
