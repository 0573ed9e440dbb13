// The first-levels tutorial played through the screen from a fresh data folder: the classic
// hand's steps on level 1 with the basket strip held until the first box opens, the segment
// bar and level 2's swipe hint ended by sliding the strip; and the guided flow on level 1.
#ifdef TIDYUP_EXE

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/app_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Built from the parent of the assets folder, so the tests do not depend on the directory they are
// started from.
const fs::path kScripts = fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e" / "scripts";

using tidyup_test::FreshDir;

TEST(TutorialE2E, TheClassicHandFollowsLevelOneAndLevelTwosSwipeEndsOnASlide) {
    const fs::path dir = FreshDir("tutorial_classic");
    const tidyup_test::AppRun r =
        tidyup_test::RunTidyup(dir, "--headless --data " + (dir / "data").string() + " --drive " +
                                        (kScripts / "tutorial_classic.drive").string());
    tidyup_test::ExpectCleanRun(r);
    // The nine lines are read by index: 0 is the main menu, 1 to 6 are the steps on level 1, and 7
    // and 8 belong to level 2. A state command added to the script shifts every index after it.
    ASSERT_EQ(r.states.size(), 9u) << r.err;
    EXPECT_EQ(r.states[0]["window"], "MainMenuWindow");
    // After the menu: state, hand shown and baskets held, for each line of the script.
    const struct {
        int state;
        bool hand, blocked;
    } steps[] = {{0, true, true},  {1, true, false}, {2, true, false},
                 {3, true, false}, {4, true, false}, {5, false, false}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const json& t = r.states[i + 1]["tutorial"];
        EXPECT_EQ(t["flow"], "plain");
        EXPECT_EQ(t["state"], steps[i].state);
        EXPECT_EQ(t["hand"], steps[i].hand);
        EXPECT_EQ(t["basketsBlocked"], steps[i].blocked);
    }
    EXPECT_GT(r.states[4]["fill"].get<double>(), 0.0) << "the drag placed an object";
    EXPECT_EQ(r.states[1]["segments"]["cells"],
              json::array({"current", "future", "future", "future", "future"}));
    EXPECT_EQ(r.states[1]["segments"]["left"], "Segment/Fridge1");
    EXPECT_EQ(r.states[7]["level"]["number"], 2);
    // On level 1 the first of the five cells was current; on level 2 the mark has moved to the
    // second.
    EXPECT_EQ(r.states[7]["segments"]["cells"][1], "current");
    EXPECT_TRUE(r.states[7]["tutorial"]["hand"]) << "the swipe hint on the strip";
    EXPECT_FALSE(r.states[8]["tutorial"]["hand"]) << "ended by sliding the strip";
    // The key itself must be missing, so a zoning entry that merely says false would fail.
    EXPECT_FALSE(r.states[8].contains("zoning")) << "zoning is off by default";
    fs::remove_all(dir);
}

TEST(TutorialE2E, TheGuidedFlowPicksForThePlayerAndReportsEachStepUpToTheFirstBox) {
    const fs::path dir = FreshDir("tutorial_guided");
    const tidyup_test::AppRun r =
        tidyup_test::RunTidyup(dir, "--headless --data " + (dir / "data").string() + " --remote " +
                                        (kScripts / "tutorial_guided.remote.json").string() + " --drive " +
                                        (kScripts / "tutorial_guided.drive").string());
    tidyup_test::ExpectCleanRun(r);
    ASSERT_EQ(r.states.size(), 6u) << r.err;
    EXPECT_EQ(r.states[0]["tutorial"]["flow"], "guided");
    EXPECT_EQ(r.states[0]["tutorial"]["state"], 0);
    EXPECT_TRUE(r.states[0]["tutorial"]["basketsBlocked"]) << "the tutorial picks the baskets";
    EXPECT_EQ(r.states[2]["tutorial"]["state"], 2) << "the top box's basket picked for the player";
    EXPECT_EQ(r.states[3]["tutorial"]["state"], 3);
    EXPECT_GT(r.states[3]["fill"].get<double>(), 0.0);
    // The state goes from 3 straight to 5 between these two lines, so no line here shows a 4.
    EXPECT_EQ(r.states[4]["tutorial"]["state"], 5) << "taken back";
    EXPECT_TRUE(r.states[5]["tutorial"]["hand"]) << "pointing on after the first box";

    const std::string analytics = tidyup_test::ReadAll(dir / "data" / "analytics.jsonl");
    size_t at = 0;
    // The order of this list is part of the test. Other events may stand between these in the log.
    for (const char* name :
         {"fridge_shown", "fridge_door_opened", "first_box_tutorial_shown", "placing_animation_shown",
          "first_box_opened", "undo_done_tutorial", "first_box_done"}) {
        // Each search starts at the previous match, so an event logged only before its predecessor
        // is not found. The closing quote stops a name from matching a longer one that begins the
        // same way.
        const size_t found = analytics.find(std::string("\"name\":\"") + name + "\"", at);
        EXPECT_NE(found, std::string::npos) << name << " in order";
        // After a miss the position stays at the last event found, so one missing step does not
        // make the later ones fail as well.
        if (found != std::string::npos) at = found;
    }
    fs::remove_all(dir);
}

} // namespace

#endif
