#pragma once
// The choices that dress a room for a level, as plain functions: which make-up wall comes
// with the player's progress, which closet wall with the level type, and which light
// colour with the room and the level kind.

#include <optional>
#include <vector>

#include "game/levels/level_data.h"
#include "platform/core/math.h"

namespace game {

// Make-up walls change every `step` levels: 40 with closet levels on, else 30.
int MakeUpSetupPlayedSoFarCount(int highestLevelNumber, bool closetLevelsOn);
// k cycled through `count` entries; none when there are none.
std::optional<int> CycledIndex(int k, int count);
// Closet2 to Closet4 take walls 1 to 3; every other type wall 0.
int ClosetMaterialIndex(LevelType type);

struct LightInfoBySetupData {
    SetupType setupType = SetupType::Fridge;
    eng::Color color = eng::Color::White();
};
// A weight-challenge level takes its own colour, else the room's row, else `fallback`.
eng::Color PickLightColor(bool challengeLevel, SetupType setup, const std::vector<LightInfoBySetupData>& rows,
                          const eng::Color& challengeColor, const eng::Color& fallback);

} // namespace game
