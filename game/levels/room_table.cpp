/*
 * Holds a constant table of room setups and looks a row up by level type. The enum value itself is
 * the array index, so the order of the rows is what ties a level type to its data; the type stored
 * in a row is not compared. Callers get a reference into the table, which lasts as long as the
 * program.
 */
#include "game/levels/room_table.h"

#include <array>

namespace game {

namespace {

using S = BasketSpot;
using O = SetupOffer;
// Basket scales are shared between rows, so a change here reaches every room that names the
// constant; kFridgeScale also serves the closet and tool box rows.
constexpr eng::Vec3 kFridgeScale{0.38f, 0.45f, 0.45f};
constexpr eng::Vec3 kMakeUpScale{0.47f, 1.0f, 0.63f};
constexpr eng::Vec3 kRoomScale{0.45f, 0.5f, 0.5f};
constexpr eng::Vec3 kHouseScale{0.4f, 0.4f, 0.45f};
// As a box offset, this means the row adds nothing of its own, though a row such as Fridge3 still
// asks for the box's own shift.
constexpr eng::Vec3 kNone{0, 0, 0};

// In LevelType order.
const std::array<RoomRow, kLevelTypeCount> kRooms = {{
    {LevelType::Fridge1, S::normalPos, kFridgeScale, 1.0f, kNone, false, O::None},
    {LevelType::Fridge2, S::normalPos, kFridgeScale, 1.0f, {0, 1, 0}, false, O::None},
    {LevelType::Fridge3, S::dooredFridgePos, kFridgeScale, 0.9f, kNone, true, O::None},
    {LevelType::MakeUp1, S::makeUpPos, kMakeUpScale, 1.0f, kNone, false, O::Makeup1},
    {LevelType::MakeUp2, S::makeUpPos2, kMakeUpScale, 1.0f, {-2, 0.9f, -0.65f}, false, O::Makeup2},
    {LevelType::Fridge4, S::doubleDoorFridgePos, kFridgeScale, 1.0f, {-2.5f, 0, 0}, false, O::None},
    {LevelType::Bathroom1, S::bathroomPos1, kFridgeScale, 1.0f, kNone, false, O::Bathroom1},
    {LevelType::Bathroom2, S::bathroomPos2, kFridgeScale, 0.9f, kNone, false, O::Bathroom2},
    {LevelType::Closet1, S::closetPosition, kFridgeScale, 1.0f, kNone, false, O::Closet},
    {LevelType::Closet2, S::closetPosition, kFridgeScale, 1.0f, kNone, false, O::Closet},
    {LevelType::Closet3, S::closetPosition, kFridgeScale, 1.0f, kNone, false, O::Closet},
    {LevelType::Closet4, S::closetPosition, kFridgeScale, 1.0f, kNone, false, O::Closet},
    {LevelType::MoneyBonus, S::normalPos, kFridgeScale, 1.0f, kNone, false, O::None},
    {LevelType::ToolBox1, S::toolboxPosition, kFridgeScale, 1.0f, kNone, false, O::None},
    {LevelType::ToolBox2, S::normalPos, kFridgeScale, 1.0f, kNone, false, O::None},
    {LevelType::Laundry1, S::laundry1Position, kRoomScale, 1.0f, kNone, false, O::None},
    {LevelType::Petroom1, S::m_PetroomBasketPosition, kRoomScale, 1.0f, kNone, false, O::None},
    {LevelType::Pantry1, S::pantry1Position, kRoomScale, 1.0f, kNone, false, O::None},
    {LevelType::Toyroom1, S::toyroom1Position, kRoomScale, 1.0f, kNone, false, O::None},
    {LevelType::New_Bathroom1, S::newBathroom1Position, kRoomScale, 1.0f, kNone, false, O::None},
    {LevelType::Summer_House1, S::summerHouse1Position, kHouseScale, 1.0f, kNone, false, O::None},
    {LevelType::New_MakeUp1, S::newMakeUp1Position, kHouseScale, 1.0f, kNone, false, O::None},
}};

} // namespace

const RoomRow& RoomOf(LevelType type) {
    // The check covers both ends, so a negative or too large value cast to LevelType yields the
    // Fridge1 row instead of an index outside the array.
    const int i = int(type);
    return i >= 0 && i < kLevelTypeCount ? kRooms[size_t(i)] : kRooms[0];
}

} // namespace game
