/*
 * Turns a snapshot of the toggle, free tries and coins into a decision and leaves the inputs
 * untouched; the first case that matches wins.
 */
#include "game/ui/undo_rules.h"

namespace game {

UndoDecision DecideUndoTap(const UndoInputs& in) {
    UndoDecision d;
    d.freeTriesLeft = in.freeTries;
    d.nextPrice = in.price;
    if (in.toggleOn) {
        d.action = UndoAction::TurnOff;
    } else if (!in.costActive) {
        d.action = UndoAction::Free;
    } else if (in.freeTries > 0) {
        d.action = UndoAction::UseFreeTry;
        d.freeTriesLeft = in.freeTries - 1;
        d.lastFreeTry = d.freeTriesLeft <= 0;
    } else if (in.coins >= in.price) {
        d.action = UndoAction::Pay;
        d.charged = in.price;
        if (in.incremental) d.nextPrice = in.price + in.increment;
        // Judged against the raised price: 15 coins at price 10, increment 5, leave 5, short of
        // 15.
        d.priceOutOfReach = in.coins - in.price < d.nextPrice;
    } else {
        d.action = UndoAction::AskForVideo;
    }
    return d;
}

} // namespace game
