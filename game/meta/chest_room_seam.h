#pragma once
// What the level end needs of the chest room, which is not built yet. Without it no key
// is flying, too few keys were collected and the room is never shown, so the level end
// never waits for it.

#include "game/framework/event_manager.h"

namespace game {

// The chest-room window has disappeared.
struct ChestRoomClosedEvent : Event<ChestRoomClosedEvent> {};

class IChestRoom {
public:
    virtual ~IChestRoom() = default;
    // A picked-up key is still flying in.
    virtual bool isKeyActive() const { return false; }
    // Three or more keys.
    virtual bool isEnoughKeyCollected() const { return false; }
    // Whether ShowChestRoom can show the room at all.
    virtual bool CanShowChestRoom() const { return false; }
    // Shows the room with an appearing duration; it sends ChestRoomClosedEvent when it closes.
    virtual void ShowChestRoom(float /*appearDuration*/) {}
    // The room's best prize was won.
    virtual bool bestPrizeOwned() const { return false; }
    // Opens the skin shop at the best prize's category.
    virtual void ShowBestPrizeInSkinShop() {}
};

} // namespace game
