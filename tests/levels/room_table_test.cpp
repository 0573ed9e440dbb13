// The per-room table: one row per level type, found by its type.

#include <gtest/gtest.h>

#include "game/levels/room_table.h"

namespace {

using game::LevelType;
using game::RoomOf;

TEST(RoomTable, EveryLevelTypeFindsItsOwnRowAndAnUnknownOneThePlainFridge) {
    for (int i = 0; i < game::kLevelTypeCount; ++i)
        EXPECT_EQ(int(RoomOf(LevelType(i)).type), i);
    EXPECT_EQ(RoomOf(LevelType(99)).type, LevelType::Fridge1);
    EXPECT_EQ(RoomOf(LevelType(-1)).type, LevelType::Fridge1);
    // Rooms that share a row's values keep them apart only where they differ.
    EXPECT_EQ(RoomOf(LevelType::Closet3).offer, game::SetupOffer::Closet);
    EXPECT_EQ(RoomOf(LevelType::Closet3).basketSpot, game::BasketSpot::closetPosition);
    EXPECT_TRUE(RoomOf(LevelType::Fridge3).boxOpenAddsShift);
    EXPECT_FLOAT_EQ(RoomOf(LevelType::Bathroom2).basketSlide, 0.9f);
}

} // namespace
