// Whether a finger reaches a point of the scene: the rule on its own, and the driver's
// `reach` command on the booted game, with the shipped boxes and with one whose open pose
// was moved behind its shelf.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "framework/booted_game.h"
#include "game/debug/reach_rules.h"
#include "game/debug/script_driver.h"
#include "game/flow/boot_scene.h"
#include "platform/assets/assets.h"
#include "platform/core/file_io.h"

namespace {

TEST(ReachRulesTest, APointMustShowInTheViewUncoveredAndMeetItsTargetFirst) {
    const eng::Rect view{0, 100, 540, 860}; // a banner below
    const std::vector<game::ScreenCover> covers = {{"StarBar", {480, 300, 40, 300}}};
    struct Case {
        const char* name;
        std::optional<eng::Vec2> point;
        std::string firstHit;
        bool hitsTarget;
        std::string why;
    };
    const Case cases[] = {
        {"reachable", eng::Vec2{270, 500}, "Shelf", true, ""},
        {"off the screen", std::nullopt, "", false, "off the screen"},
        {"under the banner", eng::Vec2{270, 50}, "Shelf", true, "outside the game view"},
        {"under the star bar", eng::Vec2{490, 400}, "Shelf", true, "under StarBar"},
        {"behind another collider", eng::Vec2{270, 500}, "Door", false, "behind Door"},
        {"nothing there", eng::Vec2{270, 500}, "", false, "where a ray meets nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::ReachFacts f;
        f.point = c.point;
        f.view = view;
        f.covers = covers;
        f.firstHit = c.firstHit;
        f.hitsTarget = c.hitsTarget;
        EXPECT_EQ(game::JudgeReach(f), c.why);
    }
}

// The game booted on a copy of the shipped assets whose Boxes.json the test may change.
class ReachCheckTest : public tidyup_test::BootedGameTest {
protected:
    ReachCheckTest() : BootedGameTest("reach") {}
    void TearDown() override {
        driver_.reset();
        BootedGameTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }
    // Boots on the assets, with `openPoses` (a JSON list) in place of the shipped rows.
    void Boot(const std::string& openPoses = "") {
        assets_ = dataDir().parent_path() / (dataDir().filename().string() + "_assets");
        std::filesystem::remove_all(assets_);
        std::filesystem::copy(TIDYUP_ASSETS_DIR, assets_, std::filesystem::copy_options::recursive);
        if (!openPoses.empty()) {
            const std::filesystem::path boxes = assets_ / "Templates" / "Boxes.json";
            std::string text = *eng::ReadFile(boxes);
            const size_t at = text.find("\"openPoses\"");
            ASSERT_NE(at, std::string::npos);
            text = text.substr(0, at) + "\"openPoses\": " + openPoses + "\n}\n";
            std::ofstream(boxes) << text;
        }
        eng::Assets::SetRoot(assets_);
        ASSERT_TRUE(game::GameBoot::StartServices({}, nullptr));
        boot_->Start();
        driver_ = std::make_unique<game::ScriptDriver>(
            *engine_,
            [this] {
                engine_->Tick(1.0f / 60.0f);
                return !engine_->quitting();
            },
            out_, err_);
        ASSERT_TRUE(driver_->WaitForFirstLevel());
    }
    bool Reach() {
        return driver_->Run(game::ParseDriveScript("reach").commands) && driver_->failures() == 0;
    }

    std::filesystem::path assets_;
    std::unique_ptr<game::ScriptDriver> driver_;
    std::ostringstream out_, err_;
};

TEST_F(ReachCheckTest, TheFirstLevelsBoxesCellsAndBasketsAreAllReachable) {
    Boot();
    EXPECT_TRUE(Reach()) << err_.str();
}

TEST_F(ReachCheckTest, ABoxThatOpensBehindItsShelfFailsNamingTheLevelTheBoxAndTheCell) {
    // The first level's boxes open low inside the fridge: the shelves come to rest just
    // behind the crisper, whose front stands in the way.
    Boot(
        R"([{"name": "Fridge1", "position": {"x": 0, "y": 0.55, "z": 0.2}, "angle": {"x": 0, "y": 0, "z": 0}}])");
    EXPECT_FALSE(Reach());
    const std::string said = err_.str();
    EXPECT_NE(said.find("level 1 box 2 cell (0, 0): behind BoxController"), std::string::npos) << said;
}

} // namespace
