#pragma once
// The trophy room's arithmetic: the locker's face and collection after a turn (a true
// modulo, so any step wraps both ways), the collection a new trophy belongs to, what the
// gift bar of a collection shows, and what a completed collection's gift pays.
//
// Placed trophies are counted from the won-reward marks, never from the scene, so the
// count is right whatever the room has moved about.

#include <vector>

#include "game/config/meta_records.h"
#include "game/levels/level_data.h"

namespace game {

// `index` brought into [0, count); 0 when there is nothing to index.
inline int WrapIndex(long index, int count) {
    if (count <= 0) return 0;
    long r = index % count;
    return int(r < 0 ? r + count : r);
}

// The last collection whose first trophy has `setup`; 0 when none has.
int TrophyCollectionOf(const std::vector<SetupType>& firstTrophySetups, SetupType setup);

// What the gift bar shows for `placed` of `total` trophies; `changed`: one was just placed.
struct GiftBarView {
    float startFill = 0;  // where both bars begin
    float targetFill = 0; // where they fill to
    int shownCount = 0;   // the label's count until the fill ends
    bool complete = false;
    bool showProgressGroup = false;
    bool showCompletedGroup = false;
    bool hideMachineButtons = false; // the gift may follow
};
GiftBarView GiftBarFor(int placed, int total, bool changed);

// A completed collection: show its gift box only while its gift was never shown. A
// collection completed again gets the machine's buttons and swipes back instead.
enum class CollectionEnd { None, ShowGift, ReturnControls };
CollectionEnd CollectionEndFor(int placed, int total, bool changed, bool giftShown);

// The gift of collection `index`; none (both amounts 0) past the end of the list.
GiftReward GiftFor(const AllGiftRewards& gifts, int index);

} // namespace game
