#pragma once
// The level-number arithmetic of the level system as plain functions: which list position
// a level number plays, and how the numbers move on a win. Lists keep an empty slot 0, so
// a list of `listSize` entries holds levels 1 .. listSize - 1.
//
//     LoopedIndex at = LoopedLevelIndex(12, 11, 4);   // position 5: 5..10 repeat past the end
//     LevelNumbers next = AdvanceOnWin(numbers, WinKind::Normal, 11, 3);

namespace game {

// Level numbers run from 1 to this; they stop there rather than wrap round.
inline constexpr int kMaxLevelNumber = 1000000;

struct LevelNumbers {
    int current = 1;
    int highest = 1;
    int bonusCurrent = 1;
    int bonusHighest = 1;
};

struct LoopedIndex {
    int index = 0;               // 0: the list has no level
    bool raisedToFirst = false;  // the number was below 1; level 1 is played
    bool wholeListLoops = false; // the loop index left no level after it; the whole list loops
};

// Inside the list a number plays its own position; past the end it loops back to the level
// after `loopIndex`.
LoopedIndex LoopedLevelIndex(int current, int listSize, int loopIndex);

enum class WinKind { Normal, Bonus, Seasonal };

// A bonus win moves the bonus numbers (the current one wraps back to 1 at the end of the
// bonus list); a seasonal win moves none of these (the event keeps its own number); a
// normal win moves the highest number always and the current one while it is inside the
// list, so it can reach one past the last level and loops on the next look-up. The highest
// numbers stop at kMaxLevelNumber.
LevelNumbers AdvanceOnWin(LevelNumbers numbers, WinKind kind, int listSize, int bonusListSize);

} // namespace game
