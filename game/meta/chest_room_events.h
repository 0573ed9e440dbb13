#pragma once
// Events of the chest room and its keys. The room's window sends the visit's steps, the
// chests their taps, the more-keys button its paid keys, the key bubble its paid key; the
// key system pays and spends keys on them. ChestRoomClosedEvent is beside the room's seam.

#include <string>

#include "game/framework/event_manager.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"

namespace game {

struct ShopItemDataSO;
class BaseChest;

// The visit's prize was chosen (null: none left to win).
struct BestPrizeSetEvent : Event<BestPrizeSetEvent> {
    const ShopItemDataSO* BestPrizeItem = nullptr;
};
// The room has appeared: the chests take taps.
struct ChestRoomOpenedEvent : Event<ChestRoomOpenedEvent> {};
// A selectable chest was tapped: one key is spent.
struct ChestOpenedEvent : Event<ChestOpenedEvent> {
    BaseChest* Chest = nullptr;
};
// A chest was tapped while it took no taps.
struct ChestLackOfKeysEvent : Event<ChestLackOfKeysEvent> {};
// A turn's third chest was tapped.
struct ChestRoomCompletedEvent : Event<ChestRoomCompletedEvent> {};
// The more-keys video paid: a new turn.
struct ChestRoomGetMoreKeysEvent : Event<ChestRoomGetMoreKeysEvent> {
    int KeyCount = 0;
};
// Keys paid without a flight.
struct AddKeyEvent : Event<AddKeyEvent> {
    int KeyCount = 0;
};
// A key picked up in the level, flying from a point of the main camera's world.
struct KeyPickedEvent : Event<KeyPickedEvent> {
    eng::Vec3 Position;
};
// The key bubble's video paid: keys fly from the bubble.
struct KeyBubbleRewardedAdCompletedEvent : Event<KeyBubbleRewardedAdCompletedEvent> {
    int KeyCount = 0;
    eng::Handle<eng::ui::RectTransform> BubbleRectTransform;
};

} // namespace game
