#pragma once
// The undo button's price: the JSON object of the remote key "undo_button_cost". Field
// names are the JSON keys; a missing key reads as false or 0.

namespace game {

struct UndoButtonCost {
    bool IsUndoCostMoney = false;
    int buttonCost = 0;
    bool IsIncrementActive = false;
    int costIncrement = 0;

    UndoButtonCost() = default;
    UndoButtonCost(bool isUndoCostMoney, int cost, bool isIncrementActive, int increment)
        : IsUndoCostMoney(isUndoCostMoney), buttonCost(cost), IsIncrementActive(isIncrementActive),
          costIncrement(increment) {}

    template <class V> void Fields(V& v) {
        v("IsUndoCostMoney", IsUndoCostMoney);
        v("buttonCost", buttonCost);
        v("IsIncrementActive", IsIncrementActive);
        v("costIncrement", costIncrement);
    }
};

} // namespace game
