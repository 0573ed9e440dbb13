#pragma once
// The labeled-box hint and the side-quest marks as plain rules over the level's boxes and
// baskets, each reduced to the few facts the rules read. LabeledBoxHintUI and
// LabeledBoxSideQuestUI gather the facts and show the answers.
//
// Order of use: at the first touch the hint's groups are listed (one per labeled box that
// is not a slot box, in box order) and the last one selected; opening a box may select its
// group; every placement or take-back re-checks the selection and the offer; buying opens
// the selected group's labels and moves on to the next group still to find.

#include <vector>

#include "game/levels/level_data.h"

namespace game {

struct LabeledBoxFacts {
    ItemGroup group = ItemGroup::None;
    bool slotBox = false; // filled slot by slot
    bool full = false;
};
struct LabeledBasketFacts {
    ItemGroup group = ItemGroup::None;
    bool labelOpen = false;
    int remaining = 0; // objects of it still to place
};

// The groups of the labeled boxes (not slot boxes), one entry per box, in box order.
std::vector<ItemGroup> HintGroups(const std::vector<LabeledBoxFacts>& boxes);
// Each group once, in order of first appearance: the side quests' marks.
std::vector<ItemGroup> SideQuestGroups(const std::vector<LabeledBoxFacts>& boxes);

// Every box of the group is full (true when the level has none of it).
bool IsGroupFull(ItemGroup group, const std::vector<LabeledBoxFacts>& boxes);
// Some basket of the group shows its label.
bool IsGroupLabelOpen(ItemGroup group, const std::vector<LabeledBasketFacts>& baskets);
// Some basket of the group still has objects to place.
bool DoesGroupExist(ItemGroup group, const std::vector<LabeledBasketFacts>& baskets);

// The selection once a box of `opened` group opens (its fullness in `openedFull`).
ItemGroup SelectOnOpen(ItemGroup selected, ItemGroup opened, bool openedFull,
                       const std::vector<LabeledBasketFacts>& baskets);

struct HintCheck {
    ItemGroup selected = ItemGroup::None;
    bool offer = false; // the buttons show
};
// After a placement or a take-back.
HintCheck RecheckHint(const std::vector<ItemGroup>& groups, ItemGroup selected,
                      const std::vector<LabeledBoxFacts>& boxes,
                      const std::vector<LabeledBasketFacts>& baskets);

struct HintOpening {
    ItemGroup opened = ItemGroup::None; // the group whose labels open now
    HintCheck next;                     // the selection and offer after
};
// Buying the hint. `baskets` as they are before the labels open.
HintOpening OpenHint(const std::vector<ItemGroup>& groups, ItemGroup selected,
                     const std::vector<LabeledBoxFacts>& boxes, std::vector<LabeledBasketFacts> baskets);

// A group's mark ticks while every box of it is full.
bool IsSideQuestDone(ItemGroup group, const std::vector<LabeledBoxFacts>& boxes);

} // namespace game
