/*
 * Turns a level number into a playable list position and steps the saved numbers after a win; both
 * functions work on copies, so the caller must store the result.
 */
#include "game/levels/level_number_rules.h"

namespace game {

LoopedIndex LoopedLevelIndex(int current, int listSize, int loopIndex) {
    LoopedIndex out;
    if (listSize <= 1) return out;
    if (current < 1) {
        out.index = 1;
        out.raisedToFirst = true;
        return out;
    }
    if (current < listSize) {
        out.index = current;
        return out;
    }
    int loop = loopIndex;
    int span = listSize - 1 - loop;
    if (loop < 0 || span <= 0) {
        // No level lies after the loop index: a modulo by zero or less. Loop the whole list.
        out.wholeListLoops = true;
        loop = 0;
        span = listSize - 1;
    }
    // With listSize 11 and loopIndex 4, span is 6: current 11 gives 5 + 6 % 6 = 5, current 16
    // gives 5 + 11 % 6 = 10. Here current is at least listSize, so the dividend stays positive.
    out.index = loop + 1 + (current - loop - 1) % span;
    return out;
}

LevelNumbers AdvanceOnWin(LevelNumbers n, WinKind kind, int listSize, int bonusListSize) {
    switch (kind) {
    case WinKind::Bonus:
        n.bonusCurrent = n.bonusCurrent < bonusListSize - 1 ? n.bonusCurrent + 1 : 1;
        if (n.bonusHighest < kMaxLevelNumber) ++n.bonusHighest;
        return n;
    case WinKind::Seasonal:
        return n;
    case WinKind::Normal:
        if (n.current < listSize) ++n.current;
        if (n.highest < kMaxLevelNumber) ++n.highest;
        return n;
    }
    return n;
}

} // namespace game
