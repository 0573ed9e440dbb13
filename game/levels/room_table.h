#pragma once
// What differs between the room setups, one row per level type: where the basket strip
// stands and how large its baskets are, how far a basket slides, where a box opens to
// beyond its own position, and which new-setup offer must be taken before its levels are
// played. A new room is one row here (and its strip position on the basket manager).

#include "game/levels/level_data.h"
#include "platform/core/math.h"

namespace game {

// The basket manager's editor position each room uses (BasketManager's field of that name).
enum class BasketSpot {
    normalPos,
    dooredFridgePos,
    doubleDoorFridgePos,
    makeUpPos,
    makeUpPos2,
    bathroomPos1,
    bathroomPos2,
    closetPosition,
    toolboxPosition,
    laundry1Position,
    m_PetroomBasketPosition,
    pantry1Position,
    toyroom1Position,
    newBathroom1Position,
    summerHouse1Position,
    newMakeUp1Position,
};
inline constexpr int kBasketSpotCount = 16;

// The new-setup offer a room waits for (NewRewardedOfferLevelConstants); None: always open.
enum class SetupOffer { None, Makeup1, Makeup2, Bathroom1, Bathroom2, Closet };

struct RoomRow {
    LevelType type;
    BasketSpot basketSpot;
    eng::Vec3 basketScale;
    float basketSlide;
    // Added to a box's open position when the box has no movement entry of its own.
    eng::Vec3 boxOpenOffset;
    bool boxOpenAddsShift; // the box's own shift is added too
    SetupOffer offer;
};

// The row of a level type; a type outside the table reads as the plain fridge.
const RoomRow& RoomOf(LevelType type);

} // namespace game
