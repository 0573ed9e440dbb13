// The chest room and the key bubble played through the screen, from a save holding two keys:
// the bubble's video pays the third, a win opens the room, three chests spend the keys and
// pay coins, a video pays three more, and continue closes the room.
#ifdef TIDYUP_EXE

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/app_run.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

fs::path Scripts() {
    return fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "scripts";
}

TEST(ChestRoomDriveTest, TheBubblePaysAKeyAndTheRoomSpendsThemAfterAWin) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("TIDYUP_REMOTE");
    const fs::path dir = fs::temp_directory_path() / ("tidyup_chest_e2e_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "Save.dat") << R"({"Tovan.Currency.KEY":2.0})";
    tidyup_test::AppRun r = tidyup_test::RunTidyup(
        dir, "--data " + (dir / "data").string() + " --headless --seed 3 --ads rewarded=finished --remote " +
                 (Scripts() / "chest_room.remote.json").string() + " --drive " +
                 (Scripts() / "chest_room.drive").string());
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 5u) << r.out;

    EXPECT_EQ(r.states[0]["keys"], 3) << "the bubble's video pays one key";
    const Json& open = r.states[1];
    EXPECT_TRUE(open["chestRoom"]["open"].get<bool>()) << open.dump();
    EXPECT_EQ(open["window"], "ChestRoomCanvas");
    const Json& spent = r.states[2];
    EXPECT_EQ(spent["keys"], 0);
    EXPECT_EQ(spent["chestRoom"]["opened"], 3);
    EXPECT_GE(spent["coins"].get<int>(),
              open["coins"].get<int>() + (spent["chestRoom"]["prizeWon"] ? 40 : 60));
    EXPECT_EQ(r.states[3]["keys"], 3) << "the more-keys video pays three";
    const Json& closed = r.states[4];
    EXPECT_FALSE(closed["chestRoom"]["open"].get<bool>());
    EXPECT_EQ(closed["chestRoom"]["opened"], 6);
    if (closed["chestRoom"]["prizeWon"]) EXPECT_TRUE(closed["shop"]["open"].get<bool>());
    fs::remove_all(dir);
}

} // namespace

#endif
