// The undo toggle's decision over plain inputs.

#include <gtest/gtest.h>

#include "game/ui/undo_rules.h"

namespace {

using game::DecideUndoTap;
using game::UndoAction;
using game::UndoInputs;

TEST(UndoRules, EachTapTakesTheFirstRoadThatApplies) {
    struct Case {
        const char* name;
        // Filled by position: toggle lit, use has a cost, free tries, coins, price, then
        // optionally whether the price grows and by how much.
        UndoInputs in;
        UndoAction action;
        int triesLeft, charged, nextPrice;
        // Judged after paying, against the next price: 25 coins less 10 leave 15, which just meets
        // a price of 15, while 24 leave 14 and fall short.
        bool lastTry, outOfReach;
    };
    // The rows follow the order of the decision, and several would also suit a later road: three
    // free tries win over 100 coins. Having no wallet is given as -1 coins, which stays below even
    // a price of 0. The price grows only in rows that pay.
    const Case cases[] = {
        {"a lit toggle goes out, whatever it costs",
         {true, true, 0, 0, 10},
         UndoAction::TurnOff,
         0,
         0,
         10,
         false,
         false},
        {"no cost", {false, false, 0, 0, 10}, UndoAction::Free, 0, 0, 10, false, false},
        {"free tries first, even with coins",
         {false, true, 3, 100, 10},
         UndoAction::UseFreeTry,
         2,
         0,
         10,
         false,
         false},
        {"the last free try", {false, true, 1, 0, 10}, UndoAction::UseFreeTry, 0, 0, 10, true, false},
        {"coins exactly the price", {false, true, 0, 10, 10}, UndoAction::Pay, 0, 10, 10, false, true},
        {"paid, the price grows",
         {false, true, 0, 25, 10, true, 5},
         UndoAction::Pay,
         0,
         10,
         15,
         false,
         false},
        {"paid, the grown price out of reach",
         {false, true, 0, 24, 10, true, 5},
         UndoAction::Pay,
         0,
         10,
         15,
         false,
         true},
        {"one coin short: a video",
         {false, true, 0, 9.5, 10},
         UndoAction::AskForVideo,
         0,
         0,
         10,
         false,
         false},
        {"no wallet: a video", {false, true, 0, -1, 0}, UndoAction::AskForVideo, 0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = DecideUndoTap(c.in);
        EXPECT_EQ(d.action, c.action);
        EXPECT_EQ(d.freeTriesLeft, c.triesLeft);
        EXPECT_EQ(d.charged, c.charged);
        EXPECT_EQ(d.nextPrice, c.nextPrice);
        EXPECT_EQ(d.lastFreeTry, c.lastTry);
        EXPECT_EQ(d.priceOutOfReach, c.outOfReach);
    }
}

} // namespace
