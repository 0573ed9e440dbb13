// Level-number arithmetic over plain numbers: looping past the end and moving on a win.

#include <gtest/gtest.h>

#include "game/levels/level_number_rules.h"

namespace {

using game::AdvanceOnWin;
using game::LevelNumbers;
using game::LoopedLevelIndex;
using game::WinKind;

// An index of 0 means that there is no level, because slot 0 of a list is empty. Past the end, the
// levels after the loop index repeat: with 11 slots and loop index 4 those are the six levels 5 to
// 10, so 16 gives 10 and 17 gives 5 again.
TEST(LevelNumberRules, ANumberPastTheEndLoopsToTheLevelsAfterTheLoopIndex) {
    struct Case {
        // `listSize` counts the empty slot, so it is one more than the number of the last level.
        int current, listSize, loopIndex;
        int index;
        bool raised, wholeList;
    };
    // A list of 11 holds levels 1 .. 10.
    const Case cases[] = {
        {5, 11, 4, 5, false, false},
        {10, 11, 4, 10, false, false},
        {11, 11, 4, 5, false, false},
        {12, 11, 4, 6, false, false},
        {16, 11, 4, 10, false, false},
        {17, 11, 4, 5, false, false},
        {0, 11, 4, 1, true, false},
        {-3, 11, 4, 1, true, false},
        // a loop index with nothing after it, or below 0: the whole list loops
        {11, 11, 10, 1, false, true},
        {13, 11, 12, 3, false, true},
        {12, 11, -1, 2, false, true},
        // no level at all
        {3, 1, 0, 0, false, false},
        {3, 0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        // The trace names the failing row, as the checks below are the same for each of them.
        SCOPED_TRACE(testing::Message() << c.current << " in " << c.listSize << " from " << c.loopIndex);
        const auto at = LoopedLevelIndex(c.current, c.listSize, c.loopIndex);
        EXPECT_EQ(at.index, c.index);
        EXPECT_EQ(at.raisedToFirst, c.raised);
        EXPECT_EQ(at.wholeListLoops, c.wholeList);
    }
}

// Each kind of win touches only its own pair of numbers, and a seasonal win touches neither pair.
TEST(LevelNumberRules, AWinMovesTheNumbersOfItsKind) {
    struct Case {
        const char* name;
        LevelNumbers before;
        WinKind kind;
        LevelNumbers after;
    };
    const Case cases[] = {
        {"normal", {3, 3, 1, 1}, WinKind::Normal, {4, 4, 1, 1}},
        {"the current number reaches one past the last", {10, 10, 1, 1}, WinKind::Normal, {11, 11, 1, 1}},
        {"and stops there while the highest goes on", {11, 14, 1, 1}, WinKind::Normal, {11, 15, 1, 1}},
        {"bonus", {4, 4, 1, 7}, WinKind::Bonus, {4, 4, 2, 8}},
        {"bonus wraps back to 1", {4, 4, 2, 8}, WinKind::Bonus, {4, 4, 1, 9}},
        {"seasonal leaves them all", {4, 4, 2, 8}, WinKind::Seasonal, {4, 4, 2, 8}},
        {"the highest stops at the top, never wraps", {11, game::kMaxLevelNumber, 1, 1}, WinKind::Normal,
         {11, game::kMaxLevelNumber, 1, 1}},
        {"so does the bonus one", {4, 4, 1, game::kMaxLevelNumber}, WinKind::Bonus,
         {4, 4, 2, game::kMaxLevelNumber}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The main list has 11 slots, so the current number may reach 11, one past level 10. The
        // bonus list has 3, so its number goes 1, 2 and back to 1 while its highest number counts
        // on.
        const LevelNumbers n = AdvanceOnWin(c.before, c.kind, 11, 3);
        EXPECT_EQ(n.current, c.after.current);
        EXPECT_EQ(n.highest, c.after.highest);
        EXPECT_EQ(n.bonusCurrent, c.after.bonusCurrent);
        EXPECT_EQ(n.bonusHighest, c.after.bonusHighest);
    }
}

} // namespace
