#pragma once
// Rules of the chest room and its keys, pure over plain facts: which levels offer a key or
// the key bubble, the best prize's chance by the chests opened in a visit, the draw of one
// chest (prize or coins), and when the room's buttons come after a turn.

#include "game/config/meta_records.h"
#include "game/ui/no_ads_offer_rules.h"

namespace game {

// Whether a level offers a key (or, with the bubble switch, the bubble).
struct KeyLevelFacts {
    bool roomActive = false;
    bool featureSwitch = true; // the bubble's own switch; true for keys
    bool bonusLevel = false;
    int highest = 1;           // the highest level number
    int first = 2;             // the first level that may offer it
    int perLevel = 2;          // repeat count: 0 only the first, -1 every level from it
    int lastKeyLevelIndex = 0; // the level of the last key taken
};

// Off, a bonus level, before the first level or the level of the last key: no. Otherwise the
// first and the highest level fall on the same step of the repeat count.
inline bool IsKeyLevel(const KeyLevelFacts& f) {
    if (!f.roomActive || !f.featureSwitch || f.bonusLevel) return false;
    if (f.highest < f.first || f.highest == f.lastKeyLevelIndex) return false;
    return PeriodRemainder(f.first, f.perLevel) == PeriodRemainder(f.highest, f.perLevel);
}

// The best prize's chance for the `openedChests`-th chest of a visit (counting it).
inline float BestPrizeChance(const ChestRoomItemValues& v, int openedChests) {
    if (openedChests <= 3) return v.NoRWItemProbability;
    if (openedChests <= 6) return v.OneRWItemProbability;
    return v.TwoRWItemProbability;
}

// One chest's draw: the prize when one is left to win and `roll` is below the chance, else
// `coins`.
struct ChestDraw {
    bool prize = false;
    int coins = 0;
};
inline ChestDraw DrawChest(const ChestRoomItemValues& v, int openedChests, bool prizeLeft, float roll,
                           int coins) {
    if (prizeLeft && roll < BestPrizeChance(v, openedChests)) return {true, 0};
    return {false, coins};
}

// The buttons after a turn: more keys unless all nine chests are open.
inline constexpr int kChestCount = 9;
inline constexpr int kChestsPerTurn = 3;
inline bool OffersMoreKeys(int openedChestsInVisit) {
    return openedChestsInVisit < kChestCount;
}

} // namespace game
