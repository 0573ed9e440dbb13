#pragma once
// What a tap on the undo toggle does, as a plain decision: a lit toggle goes out; an unlit
// one lights for free when undo costs nothing, spends a free try while any are left, is
// paid for in coins when they reach the price (the price then grows when incremental), and
// otherwise asks for a rewarded video. The in-level buttons show and route the decision.
//
//     UndoDecision d = DecideUndoTap({.toggleOn = false, .costActive = true, .coins = 40, .price = 10});
//     // d.action == UndoAction::Pay, d.charged == 10

namespace game {

struct UndoInputs {
    bool toggleOn = false;
    bool costActive = false;
    int freeTries = 0;
    double coins = 0;
    int price = 0;
    bool incremental = false;
    int increment = 0;
};

enum class UndoAction { TurnOff, Free, UseFreeTry, Pay, AskForVideo };

struct UndoDecision {
    UndoAction action = UndoAction::TurnOff;
    int freeTriesLeft = 0;
    int charged = 0;              // coins taken (Pay)
    int nextPrice = 0;            // the price in force afterwards
    bool lastFreeTry = false;     // UseFreeTry spent the last one
    bool priceOutOfReach = false; // Pay: the coins left no longer reach the next price
};

UndoDecision DecideUndoTap(const UndoInputs& in);

} // namespace game
