// The rooms' doors played headless through the screen: the tool box's lid opening its box,
// the pantry's cabinet, the toy chest's lid closing with the chest and the bathroom's sliding
// door pushed aside, each level then won; and, under Xvfb, a shut glass and a shut solid door.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/app_run.h"

#if TIDYUP_HAS_WINDOW
#include <stb/stb_image.h>

#include "e2e/window_xvfb.h"
#endif

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

Json Door(const Json& state) {
    return state["doors"].size() == 1 ? state["doors"][0] : Json();
}

bool BoxOpen(const Json& state, int id) {
    for (const Json& b : state["boxes"])
        if (b["id"] == id) return b["open"].get<bool>();
    return false;
}

class RoomDoorsE2E : public tidyup_test::DriveScriptTest {
protected:
    RoomDoorsE2E() : DriveScriptTest("room_doors") {}
};

TEST_F(RoomDoorsE2E, EachRoomsDoorOpensThroughTheScreenAndTheLevelIsWon) {
    struct Case {
        const char* script;
        int id;
        size_t states;
        std::function<void(const std::vector<Json>&)> check;
    };
    const Case cases[] = {
        {"level14_toolbox.drive", 131, 2,
         [](const std::vector<Json>& s) {
             EXPECT_EQ(Door(s[0]), (Json{{"name", "Door"}, {"open", true}}));
             EXPECT_TRUE(BoxOpen(s[0], 2)) << "the lid opened the box nearest it";
             EXPECT_FALSE(BoxOpen(s[0], 1));
         }},
        {"level22_pantry.drive", 161, 2,
         [](const std::vector<Json>& s) { EXPECT_EQ(Door(s[0])["open"], true); }},
        {"level25_toy_chest.drive", 171, 3,
         [](const std::vector<Json>& s) {
             EXPECT_EQ(Door(s[0])["open"], true);
             EXPECT_TRUE(BoxOpen(s[0], 1)) << "the lid opened the chest";
             EXPECT_EQ(Door(s[1])["open"], false) << "the lid closed with the chest";
         }},
        {"level28_sliding.drive", 181, 3,
         [](const std::vector<Json>& s) {
             EXPECT_EQ(Door(s[0]), (Json{{"name", "SlidingDoor"}, {"open", false}}));
             EXPECT_EQ(Door(s[1])["open"], true) << "pushed aside, it blocks no box";
             EXPECT_EQ(s[1]["inputBlocked"]["placement"], false) << "let go, it gives the input back";
         }},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::vector<Json> s =
            tidyup_test::PlayToAWin(dir_, c.script, "", "data" + std::to_string(run++), c.states);
        if (s.empty()) continue;
        EXPECT_EQ(s[0]["level"]["id"], c.id);
        c.check(s);
    }
}

#if TIDYUP_HAS_WINDOW
// A shut door reads shut: the laundry's glass door shows its box through the glass inside a
// solid frame, the pantry's solid cabinet hides its shelves behind panelled leaves.
TEST_F(RoomDoorsE2E, AShutGlassAndAShutSolidDoorArePictured) {
    tidyup_test::Xvfb xvfb;
    TIDYUP_START_XVFB(xvfb);
    struct Case {
        const char* picture;
        int level;
        bool solid;
    };
    for (const Case c : {Case{"e2e_door_glass.png", 16, false}, Case{"e2e_door_solid.png", 22, true}}) {
        SCOPED_TRACE(c.picture);
        const fs::path shot = fs::path(TIDYUP_BINARY_DIR) / c.picture;
        fs::remove(shot);
        // A tap on the wall beside the room starts the level with its door shut.
        tidyup_test::AppRun r =
            tidyup_test::RunTidyup(dir_,
                                   "--data " + (dir_ / c.picture).string() + " --size 540x960 --screenshot " +
                                       shot.string() + " --drive -",
                                   "level " + std::to_string(c.level) + "\ntap 20 470\nwait 1\nstate\n");
        tidyup_test::ExpectCleanRun(r);
        ASSERT_EQ(r.states.size(), 1u) << r.out;
        EXPECT_EQ(Door(r.states[0])["open"], false);
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr) << shot;
        // Over the lower leaves: the pantry's wood, or through the laundry's glass the pale room.
        int wood = 0, pale = 0, samples = 0;
        for (int y = h * 48 / 100; y < h * 60 / 100; y += 2)
            for (int x = w * 20 / 100; x < w * 80 / 100; x += 2, ++samples) {
                const unsigned char* p = px + (size_t(y) * w + x) * 3;
                if (p[0] > p[2] + 30 && p[0] > 90) ++wood;
                if (p[0] > 150 && p[1] > 170 && p[2] > 170) ++pale;
            }
        if (c.solid) {
            EXPECT_GT(wood, samples * 8 / 10);
        } else {
            EXPECT_GT(pale, samples / 2);
        }
        stbi_image_free(px);
    }
    xvfb.Stop();
}
#endif

} // namespace
