// The move-count mode played through the screen: out of moves, declining fails the level,
// the retry plays it again, and a video's extra moves let it be won.
#ifdef TIDYUP_EXE

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/app_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(MoveCountE2E, DecliningFailsTheRetryReplaysAndAVideoBuysTheMovesToWin) {
    const fs::path scripts = fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "scripts";
    const fs::path dir = fs::temp_directory_path() / ("tidyup_move_count_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const tidyup_test::AppRun r = tidyup_test::RunTidyup(
        dir, "--headless --data " + (dir / "data").string() + " --remote " +
                 (scripts / "move_count_remote.json").string() + " --ads rewarded=finished --drive " +
                 (scripts / "move_count.drive").string());
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 5u) << r.err;
    EXPECT_EQ(r.states[0]["movesLeft"], 0);
    EXPECT_EQ(r.states[0]["popups"], json::array({"SoClose"}));
    EXPECT_EQ(r.states[1]["popups"], json::array({"LevelFailed"}));
    EXPECT_EQ(r.states[2]["level"]["number"], 3);
    EXPECT_EQ(r.states[2]["movesLeft"], 2);
    EXPECT_EQ(r.states[3]["movesLeft"], 20);
    EXPECT_EQ(r.states[4]["level"]["number"], 4) << "level 3 was won";

    const std::string analytics = tidyup_test::ReadAll(dir / "data" / "analytics.jsonl");
    for (const char* line :
         {R"("name":"level_failed","level":3,"params":{"reason":"move_count")",
          R"("name":"additional_move_count_offer_tapped")", R"("name":"move_count_shuffle_completed")"})
        EXPECT_NE(analytics.find(line), std::string::npos) << line;
    fs::remove_all(dir);
}

} // namespace

#endif
