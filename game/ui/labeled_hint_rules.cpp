/*
 * Decides which group the label hint selects, opens and offers next, and when a side quest is
 * done. The functions keep no state: callers pass in current facts and store the returned
 * selection themselves. HintGroups supplies the group list that RecheckHint and OpenHint walk, so
 * its order affects their choice.
 */
#include "game/ui/labeled_hint_rules.h"

#include <algorithm>

namespace game {

std::vector<ItemGroup> HintGroups(const std::vector<LabeledBoxFacts>& boxes) {
    std::vector<ItemGroup> out;
    for (const LabeledBoxFacts& b : boxes)
        if (b.group != ItemGroup::None && !b.slotBox) out.push_back(b.group);
    return out;
}

std::vector<ItemGroup> SideQuestGroups(const std::vector<LabeledBoxFacts>& boxes) {
    std::vector<ItemGroup> out;
    for (ItemGroup g : HintGroups(boxes))
        if (std::find(out.begin(), out.end(), g) == out.end()) out.push_back(g);
    return out;
}

bool IsGroupFull(ItemGroup group, const std::vector<LabeledBoxFacts>& boxes) {
    // Slot boxes count here as well, although HintGroups leaves them out.
    return std::all_of(boxes.begin(), boxes.end(),
                       [group](const LabeledBoxFacts& b) { return b.group != group || b.full; });
}

bool IsGroupLabelOpen(ItemGroup group, const std::vector<LabeledBasketFacts>& baskets) {
    return std::any_of(baskets.begin(), baskets.end(),
                       [group](const LabeledBasketFacts& b) { return b.group == group && b.labelOpen; });
}

bool DoesGroupExist(ItemGroup group, const std::vector<LabeledBasketFacts>& baskets) {
    return std::any_of(baskets.begin(), baskets.end(),
                       [group](const LabeledBasketFacts& b) { return b.group == group && b.remaining > 0; });
}

ItemGroup SelectOnOpen(ItemGroup selected, ItemGroup opened, bool openedFull,
                       const std::vector<LabeledBasketFacts>& baskets) {
    // The selection moves only to a group that still needs the hint: its box is not full, objects
    // remain, and no label of it is open.
    if (opened == ItemGroup::None || openedFull || !DoesGroupExist(opened, baskets) ||
        IsGroupLabelOpen(opened, baskets))
        return selected;
    return opened;
}

HintCheck RecheckHint(const std::vector<ItemGroup>& groups, ItemGroup selected,
                      const std::vector<LabeledBoxFacts>& boxes,
                      const std::vector<LabeledBasketFacts>& baskets) {
    HintCheck out;
    out.selected = selected;
    for (ItemGroup g : groups) {
        // Compares with out.selected, which may have moved earlier in the loop. With A full, B
        // not, and A selected, the pass over A selects B, and the pass over B sets the offer if
        // B's label is closed.
        if (g == out.selected && IsGroupFull(g, boxes)) {
            // On to the first labeled box still to fill; the selection stays without one.
            for (const LabeledBoxFacts& b : boxes)
                if (b.group != ItemGroup::None && !b.full) {
                    out.selected = b.group;
                    break;
                }
        }
        if (!IsGroupFull(g, boxes) && !IsGroupLabelOpen(g, baskets)) out.offer = true;
    }
    return out;
}

HintOpening OpenHint(const std::vector<ItemGroup>& groups, ItemGroup selected,
                     const std::vector<LabeledBoxFacts>& boxes, std::vector<LabeledBasketFacts> baskets) {
    HintOpening out;
    ItemGroup pick = selected;
    // If the selected group is already open, another is picked: with A selected and open, and B
    // and C closed, C is picked. With all of them open, the selection stays.
    if (IsGroupLabelOpen(pick, baskets))
        for (ItemGroup g : groups)
            if (!IsGroupLabelOpen(g, baskets)) pick = g; // the last one wins
    out.opened = pick;
    // Marks the by-value copy, so the search below does not offer the group just bought.
    for (LabeledBasketFacts& b : baskets)
        if (b.group == pick) b.labelOpen = true;
    out.next.selected = pick;
    for (ItemGroup g : groups) {
        auto first = std::find_if(baskets.begin(), baskets.end(),
                                  [g](const LabeledBasketFacts& b) { return b.group == g; });
        if (first == baskets.end()) continue;
        // The first closed, unfilled group in list order becomes the next offer. In the example
        // above, B follows C.
        if (!first->labelOpen && !IsGroupFull(g, boxes)) {
            out.next.selected = g;
            out.next.offer = true;
            break;
        }
    }
    return out;
}

bool IsSideQuestDone(ItemGroup group, const std::vector<LabeledBoxFacts>& boxes) {
    bool any = false;
    for (const LabeledBoxFacts& b : boxes)
        if (b.group == group) {
            any = true;
            if (!b.full) return false;
        }
    // Unlike IsGroupFull, a group without boxes is not done.
    return any;
}

} // namespace game
