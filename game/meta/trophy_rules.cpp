/*
 * Pure calculations on counts and lists passed in; no state is kept between calls, so callers
 * supply fresh counts each time.
 */
#include "game/meta/trophy_rules.h"

namespace game {

int TrophyCollectionOf(const std::vector<SetupType>& firstTrophySetups, SetupType setup) {
    int found = 0;
    for (size_t i = 0; i < firstTrophySetups.size(); ++i)
        if (firstTrophySetups[i] == setup) found = int(i);
    // A result of 0 can mean either the first collection or no match.
    return found;
}

GiftBarView GiftBarFor(int placed, int total, bool changed) {
    GiftBarView v;
    if (total <= 0) return v;
    v.targetFill = float(placed) / float(total);
    v.complete = placed >= total;
    if (changed) {
        // `placed` already includes the new trophy, so 3 of 4 runs from 0.5 to 0.75 with the label
        // at 2.
        v.startFill = float(placed - 1) / float(total);
        v.shownCount = placed - 1;
        v.showProgressGroup = true;
        v.hideMachineButtons = v.complete;
    } else {
        // `startFill` stays 0 here.
        v.shownCount = placed;
        v.showProgressGroup = !v.complete;
        v.showCompletedGroup = v.complete;
    }
    return v;
}

CollectionEnd CollectionEndFor(int placed, int total, bool changed, bool giftShown) {
    if (!changed || total <= 0 || placed < total) return CollectionEnd::None;
    return giftShown ? CollectionEnd::ReturnControls : CollectionEnd::ShowGift;
}

GiftReward GiftFor(const AllGiftRewards& gifts, int index) {
    if (index < 0 || size_t(index) >= gifts.giftRewardsList.size()) return {};
    return gifts.giftRewardsList[size_t(index)];
}

} // namespace game
