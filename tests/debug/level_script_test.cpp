// The scripts that win the shipped levels through the screen, as written from their
// layouts; that they win is the e2e PlayableLevelsTest's part.
#include <gtest/gtest.h>

#include <string>

#include "game/debug/level_script.h"

namespace {

const game::ShippedLevelScripts& Scripts() {
    static const game::ShippedLevelScripts scripts = game::ShippedLevelScripts::Load(TIDYUP_ASSETS_DIR);
    return scripts;
}

// Whether `first` comes before `then` in the text (both present).
bool Before(const std::string& text, const std::string& first, const std::string& then) {
    const size_t a = text.find(first), b = text.find(then);
    return a != std::string::npos && b != std::string::npos && a < b;
}

TEST(LevelScriptTest, ScriptsFollowWhatEachRoomAndBoxNeeds) {
    ASSERT_EQ(Scripts().count(), 37);
    struct Case {
        const char* name;
        int number;
        std::string first, then; // the first text comes before the second
    };
    const Case cases[] = {
        {"the fridge door first", 1, "level 1\nbutton Door\nwait 1\n# box 1", "open 1\n"},
        {"the back row before the front", 1, "touch 1 1\n", "touch 0 1\n"},
        {"a room without a door starts at its first box", 6, "level 6\n# box 1", "open 1\n"},
        {"the key-locked shelf waits for the key basket to empty", 15, "pick 4\n", "wait 3 # the key"},
        {"the key-locked shelf comes last", 15, "wait 3 # the key flies to its box\n# box 2",
         "\nwait 3\nstate\n"},
        {"an ice box is tapped until its ice breaks", 11, "open 2\nopen 2\nopen 2\nopen 2\npick", "state"},
        {"a boxed basket is cut open in its close-up, which picks it", 21,
         "pick 3\nwait 1\nslide Cardboard 0 400 1.2\nwait 5\ntouch", "state"},
        {"a dirty box is wiped before it is filled", 34, "open 3\nwipe\n", "pick 3\n"},
        {"a bowl is filled slot by slot", 36, "open 1\npick 1\nslot 0\nslot 1\n", "slot 9\n"},
        {"a slot box's back slots come first", 37, "slot 4\n", "slot 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::LevelScript s = Scripts().Script(c.number);
        EXPECT_TRUE(s.problems.empty());
        EXPECT_TRUE(Before(s.text, c.first, c.then)) << s.text;
    }
    // The last box stays open for the win; every other box is closed again.
    game::LevelScript one = Scripts().Script(1);
    EXPECT_EQ(one.text.substr(one.text.rfind("# box")).find("close"), std::string::npos);
    EXPECT_FALSE(Scripts().Script(38).problems.empty()) << "no such level";
}

} // namespace
