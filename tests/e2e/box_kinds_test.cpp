// Levels of the box kinds won headless by their scripts: the key hint bought with coins,
// the divider moved before its box is filled, the dirty floor wiped before it takes objects,
// the ice tapped away, a rewarded box opened by a video, a bowl fed by tap and hold and
// emptied by its restart button, a slot box filled slot by slot.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/app_run.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The tests folder is found as the sibling of the assets folder, so parent_path must strip exactly
// that last name; a TIDYUP_ASSETS_DIR ending in a slash would lose only the slash.
fs::path TestsDir() {
    return fs::path(TIDYUP_ASSETS_DIR).parent_path() / "tests" / "e2e";
}

// The pointer refers into state and is valid only as long as state is; the loop binds by reference
// because a copy would be gone on return. The first box of the kind is taken. Null comes back when
// there is none, so a check that dereferences the result relies on its level holding that kind.
const Json* Box(const Json& state, const char* kind) {
    for (const Json& b : state["boxes"])
        if (b["kind"] == kind) return &b;
    return nullptr;
}

class BoxKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Child processes inherit the environment, so a value left in the developer's shell is
        // cleared and a case's remote comes from its options alone.
        unsetenv("TIDYUP_REMOTE");
        // The process id keeps test processes running side by side apart. Ids get reused, so
        // leftovers under the same name are removed before the folder is made.
        dir_ = fs::temp_directory_path() / ("tidyup_box_kinds_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(BoxKindsTest, EachKindsLevelIsWonThroughItsOwnCommands) {
    struct Case {
        const char* name;
        std::vector<const char*> scripts; // played in one run, in order
        std::string options;
        // Exact number of states the scripts must report. The check reads states by index, so this
        // count is asserted before it is called.
        size_t states;
        std::function<void(const std::vector<Json>&)> check;
    };
    const Case cases[] = {
        {"key hint bought with coins",
         {"journey/levels_1_to_3.drive", "scripts/level15_key_hint.drive"},
         "",
         14,
         [](const std::vector<Json>& s) {
             // Indices run over both scripts joined, so a state added to the first script shifts
             // all three used here. The hint costs 100: coins fall from 300 to 200 between states
             // 10 and 11.
             const Json& offered = s[10];
             EXPECT_EQ(offered["level"]["id"], 11);
             EXPECT_EQ(offered["hints"]["key"], "coins");
             EXPECT_EQ(offered["coins"], 300);
             const Json& bought = s[11];
             EXPECT_EQ(bought["hints"]["key"], "bought");
             EXPECT_EQ(bought["coins"], 200);
             const Json& found = s[12];
             EXPECT_EQ(found["hints"]["key"], "hidden");
             for (const Json& b : found["boxes"])
                 EXPECT_EQ(b["lock"], "None") << "box " << b["id"];
             for (const Json& k : found["baskets"])
                 EXPECT_FALSE(k["key"].get<bool>()) << k["object"];
         }},
        {"divider moved",
         {"scripts/level19_divider.drive"},
         "",
         3,
         [](const std::vector<Json>& s) {
             EXPECT_EQ((*Box(s[0], "separator"))["dividerRow"], 1);
             const Json& moved = *Box(s[1], "separator");
             EXPECT_EQ(moved["dividerRow"], 2);
             EXPECT_EQ(moved["map"][0], "..../..../####");
             EXPECT_EQ((*Box(s[2], "separator"))["map"][1], "####/####/####");
         }},
        {"dirty floor wiped",
         {"scripts/level34_dirty.drive"},
         "",
         3,
         [](const std::vector<Json>& s) {
             EXPECT_EQ(s[0]["level"]["id"], 17);
             EXPECT_DOUBLE_EQ((*Box(s[0], "dirty"))["dirt"].get<double>(), 1.0);
             EXPECT_LE((*Box(s[1], "dirty"))["dirt"].get<double>(), 0.6);
             const Json& full = *Box(s[2], "dirty");
             EXPECT_EQ(full["filled"], full["cells"]);
         }},
        {"labels bought with a video",
         {"scripts/level35_labels.drive"},
         "--ads rewarded=finished",
         5,
         [](const std::vector<Json>& s) {
             EXPECT_EQ(s[0]["level"]["id"], 18);
             EXPECT_EQ(s[0]["hints"]["label"], "video");
             EXPECT_TRUE(s[1]["baskets"][0]["label"].get<bool>()) << "the fruit labels open";
             EXPECT_FALSE(s[1]["baskets"][1]["label"].get<bool>());
             EXPECT_EQ(s[1]["hints"]["label"], "video") << "the dairy labels are still to buy";
             // A group that is not listed also reads as not done, so the false expected for Fruits
             // gains its meaning from the true expected two states later.
             auto done = [](const Json& state, const char* group) {
                 for (const Json& q : state["hints"]["sideQuests"])
                     if (q["group"] == group) return q["done"].get<bool>();
                 return false;
             };
             // One of the two fruit boxes full is not enough for the fruit mark.
             EXPECT_FALSE(done(s[2], "Fruits"));
             EXPECT_TRUE(done(s[3], "Dairy"));
             EXPECT_TRUE(done(s[4], "Fruits"));
         }},
        {"ice tapped away",
         {"scripts/level11_ice.drive"},
         "",
         3,
         [](const std::vector<Json>& s) {
             EXPECT_EQ(s[0]["level"]["id"], 9);
             // The first number climbs to the second: one of three is already counted here, and
             // the box is open at 3 of 3.
             EXPECT_EQ((*Box(s[0], "ice"))["ice"], Json::array({1, 3}));
             const Json& open = *Box(s[1], "ice");
             EXPECT_EQ(open["ice"], Json::array({3, 3}));
             EXPECT_TRUE(open["open"].get<bool>()) << "the last tap opens the box";
         }},
        {"rewarded box opened by a video",
         {"scripts/level17_video.drive"},
         "--ads rewarded=finished",
         3,
         [](const std::vector<Json>& s) {
             EXPECT_EQ(s[0]["level"]["id"], 12);
             EXPECT_EQ(s[0]["boxes"][2]["lock"], "RwLock");
             EXPECT_EQ(s[1]["boxes"][2]["lock"], "None");
             EXPECT_TRUE(s[1]["boxes"][2]["open"].get<bool>());
         }},
        {"bowl fed by tap and hold, emptied and fed again",
         {"scripts/level36_bowl.drive"},
         "--remote " + (TestsDir() / "scripts/bowl.remote.json").string(),
         4,
         [](const std::vector<Json>& s) {
             EXPECT_EQ(s[0]["level"]["id"], 19);
             EXPECT_EQ((*Box(s[0], "bowl"))["slots"], Json::array({3, 10}));
             const Json& emptied = *Box(s[1], "bowl");
             // Emptying must reset both counters: slots falls from 3 to 0 of 10 and filled is 0,
             // after which feeding again reaches the full ten.
             EXPECT_EQ(emptied["slots"], Json::array({0, 10}));
             EXPECT_EQ(emptied["filled"], 0);
             EXPECT_EQ((*Box(s[2], "bowl"))["slots"], Json::array({10, 10}));
         }},
        {"slot box filled slot by slot",
         {"scripts/level37_slots.drive"},
         "",
         1,
         [](const std::vector<Json>& s) {
             EXPECT_EQ(s[0]["level"]["id"], 20);
             const Json& slots = *Box(s[0], "slots");
             EXPECT_EQ(slots["slots"], Json::array({5, 5}));
             EXPECT_EQ(slots["filled"], slots["cells"]);
         }},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, data0, data1 and so on, so that progress saved by one
        // case cannot change where the next one starts.
        const fs::path data = dir_ / ("data" + std::to_string(run++));
        std::string script;
        // The added newline keeps the last command of one script apart from the first of the next
        // when a file does not end in one.
        for (const char* part : c.scripts)
            script += tidyup_test::ReadAll(TestsDir() / part) + "\n";
        tidyup_test::AppRun r = tidyup_test::RunTidyup(
            dir_, std::string("--headless --seed 3 ") + c.options + " --data " + data.string() + " --drive -",
            script);
        tidyup_test::ExpectCleanRun(r);
        // A mismatch ends the whole test here, later cases included, because back() and the
        // check's indexing need the states to be there.
        ASSERT_EQ(r.states.size(), c.states) << r.out;
        EXPECT_EQ(r.states.back()["state"], "Won");
        EXPECT_EQ(r.states.back()["stars"], 3);
        c.check(r.states);
    }
}

} // namespace
