/*
 * Reads the job line of each setup type from 0 up to the count and collects the lines in a set,
 * where two rooms sharing one would leave fewer entries than types.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/ui/menu_rules.h"

namespace {

TEST(MenuRulesTest, EveryRoomNamesItsOwnJob) {
    std::set<std::string> lines;
    for (int i = 0; i < game::kSetupTypeCount; ++i) {
        const std::string line(game::RoomJobLine(game::SetupType(i)));
        EXPECT_FALSE(line.empty()) << i;
        lines.insert(line);
    }
    EXPECT_EQ(lines.size(), size_t(game::kSetupTypeCount));
    EXPECT_EQ(game::RoomJobLine(game::SetupType::Fridge), "Fill every fridge box");
    EXPECT_EQ(game::RoomJobLine(game::SetupType::Bathroom), "Stock the bathroom cabinet");
    EXPECT_EQ(game::RoomJobLine(game::SetupType(99)), "Fill every box") << "an unknown room";
}

} // namespace
