// The scripted-play driver: the script reader, and against the booted game the screen
// points it touches, the pointer events it queues and the state line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/booted_game.h"
#include "game/boxes/base_box_grid.h"
#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_manager.h"
#include "game/boxes/box_controller.h"
#include "game/config/config_vars.h"
#include "game/debug/script_driver.h"
#include "game/flow/boot_scene.h"
#include "game/flow/level_controller.h"
#include "game/framework/camera_system.h"
#include "game/framework/framework_state.h"
#include "platform/assets/assets.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/preferences.h"
#include "platform/services/services.h"
#include "platform/ui/canvas.h"

namespace {

using game::DriveOp;

TEST(DriveScriptTest, WellFormedLinesBecomeCommandsWithTheirArguments) {
    const std::string text = "# a level check\n"
                             "level 3\n"
                             "\n"
                             "frames 10   # settle\n"
                             "wait 0.5\r\n"
                             "pick 0\n"
                             "open 2\n"
                             "touch 1 2\n"
                             "drag 0 0 0 3\n"
                             "close\n"
                             "undo\n"
                             "button Level End Button\n"
                             "tap 270 480.5\n"
                             "\tstate\n"
                             "slide 100,200 0 -40 0.5\n"
                             "slide SlidingDoor 30 0 1";
    game::DriveScript s = game::ParseDriveScript(text);
    ASSERT_TRUE(s.ok()) << s.errorLine << ": " << s.error;
    struct Want {
        DriveOp op;
        int line;
        std::vector<int> ints;
        std::vector<float> reals;
        std::string name;
    };
    // Whole numbers go to ints and measures to reals, each in the order written. For a slide the
    // starting place stays text in name, whether it is a point such as "100,200" or an object's
    // name, and the last of its three reals is the time.
    const std::vector<Want> want = {
        {DriveOp::Level, 2, {3}, {}, ""},
        {DriveOp::Frames, 4, {10}, {}, ""},
        {DriveOp::Wait, 5, {}, {0.5f}, ""},
        {DriveOp::Pick, 6, {0}, {}, ""},
        {DriveOp::Open, 7, {2}, {}, ""},
        {DriveOp::Touch, 8, {1, 2}, {}, ""},
        {DriveOp::Drag, 9, {0, 0, 0, 3}, {}, ""},
        {DriveOp::Close, 10, {}, {}, ""},
        {DriveOp::Undo, 11, {}, {}, ""},
        {DriveOp::Button, 12, {}, {}, "Level End Button"},
        {DriveOp::Tap, 13, {}, {270, 480.5f}, ""},
        {DriveOp::State, 14, {}, {}, ""},
        {DriveOp::Slide, 15, {}, {0, -40, 0.5f}, "100,200"},
        {DriveOp::Slide, 16, {}, {30, 0, 1}, "SlidingDoor"},
    };
    // Has to be an ASSERT, because the loop below indexes both lists by the same i.
    ASSERT_EQ(s.commands.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const game::DriveCommand& c = s.commands[i];
        EXPECT_EQ(c.op, want[i].op) << i;
        EXPECT_EQ(c.line, want[i].line) << i;
        EXPECT_EQ(c.ints, want[i].ints) << i;
        EXPECT_EQ(c.reals, want[i].reals) << i;
        EXPECT_EQ(c.name, want[i].name) << i;
    }
    EXPECT_TRUE(game::ParseDriveScript("").ok());
    EXPECT_TRUE(game::ParseDriveScript("# nothing\n\n").commands.empty());
}

// Reading is all or nothing. In "state\nlevel" the first line is valid, yet the result holds no
// commands, only the error and its line, 2. A script therefore cannot stop halfway through because
// of a typing mistake.
TEST(DriveScriptTest, AMalformedLineIsNamedByItsNumberAndNothingRuns) {
    struct Case {
        std::string text;
        int line;
    };
    const Case cases[] = {
        {"jump 3", 1},              // unknown command
        {"state\nlevel", 2},        // missing argument
        {"level 1 2", 1},           // one too many
        {"state\n\nframes ten", 3}, // not a number
        {"level 0", 1},             // levels start at 1
        {"pick -1", 1},             // negative id
        {"touch 1 2.5", 1},         // cells are whole
        {"wait -1", 1},             // time runs forward
        {"wait nan", 1},            // not finite
        {"frames 99999999999", 1},  // out of range
        {"button", 1},              // no name
        {"button   # only a comment", 1},
        {"tap 10", 1},
        {"close now", 1},
        {"LEVEL 1", 1},           // commands are lower case
        {"slide Door 1 2", 1},    // no time
        {"slide Door 1 2 -1", 1}, // time runs forward
        {"slide", 1},
        {"showcase 3", 1},    // first and count
        {"showcase -1 4", 1}, // object types count from 0
    };
    for (const Case& c : cases) {
        game::DriveScript s = game::ParseDriveScript(c.text);
        EXPECT_EQ(s.errorLine, c.line) << c.text;
        EXPECT_FALSE(s.error.empty()) << c.text;
        EXPECT_TRUE(s.commands.empty()) << c.text;
    }
}

// The real game booted in process, its first level loaded, and a driver stepping it.
class DriverTest : public tidyup_test::BootedGameTest {
protected:
    DriverTest() : BootedGameTest("drive") {}
    void SetUp() override {
        BootedGameTest::SetUp();
        ASSERT_TRUE(game::GameBoot::StartServices({}, nullptr));
        boot_->Start();
        // The driver advances the game only through Step, so each frame it runs also passes
        // through the event recording there.
        driver_ = std::make_unique<game::ScriptDriver>(
            *engine_, [this] { return Step(); }, out_, err_);
        ASSERT_TRUE(driver_->WaitForFirstLevel());
    }
    // The driver refers to the engine and calls back into this fixture, so it is dropped before
    // the game is torn down.
    void TearDown() override {
        driver_.reset();
        BootedGameTest::TearDown();
    }
    bool Step() {
        engine_->Tick(1.0f / 60.0f);
        // The input system lists the events of the current frame only, so they are copied after
        // each tick. events_ thus holds the whole sequence in order until a test clears it.
        for (const eng::PointerEvent& e : eng::Input::frameEvents())
            events_.push_back(e);
        return !engine_->quitting();
    }
    eng::Camera* Camera() { return game::Tovan::FindRegistered<game::CameraSystem>()->MainCamera(); }
    // The object the ray through a screen point hits first.
    eng::Transform* HitAt(eng::Vec2 p) {
        eng::RaycastHit hit;
        if (!eng::Physics::Raycast(Camera()->ScreenPointToRay(p), &hit, 100.0f)) return nullptr;
        return hit.transform;
    }

    std::unique_ptr<game::ScriptDriver> driver_;
    std::ostringstream out_, err_;
    std::vector<eng::PointerEvent> events_;
};

TEST_F(DriverTest, ScreenPointsOfBoxesCellsAndBasketsLeadTheirRaysToThem) {
    // The level starts with the fridge door shut in front of the boxes.
    ASSERT_TRUE(driver_->Run(game::ParseDriveScript("button Door\nwait 1").commands)) << err_.str();
    ASSERT_EQ(driver_->failures(), 0) << err_.str();
    auto boxes = engine_->FindObjectsOfType<game::BaseBoxGrid>();
    ASSERT_FALSE(boxes.empty());
    for (game::BaseBoxGrid* grid : boxes) {
        // Grids without a box controller are passed over, since the driver's box point is asked
        // only for boxes that have one.
        if (!grid->BoxController()) continue;
        std::optional<eng::Vec2> p = driver_->BoxPoint(grid->BoxID());
        ASSERT_TRUE(p) << "box " << grid->BoxID();
        eng::Transform* hit = HitAt(*p);
        ASSERT_NE(hit, nullptr) << "box " << grid->BoxID();
        // For a closed box it is enough to hit something under the grid, such as a child's
        // collider. The cell check further down is stricter and wants the grid's own transform.
        EXPECT_TRUE(hit->IsChildOf(grid->transform())) << "box " << grid->BoxID() << " hit " << hit->name();
    }
    auto baskets = engine_->FindObjectsOfType<game::BasketController>();
    ASSERT_FALSE(baskets.empty());
    for (game::BasketController* b : baskets) {
        std::optional<eng::Vec2> p = driver_->BasketPoint(b->GetObjectID());
        ASSERT_TRUE(p) << "basket " << b->GetObjectID();
        eng::Transform* hit = HitAt(*p);
        ASSERT_NE(hit, nullptr) << "basket " << b->GetObjectID();
        // The collider belongs to an object carrying the BasketManager, so the test looks for that
        // component rather than for the basket itself.
        EXPECT_NE(hit->gameObject()->GetComponent<game::BasketManager>(), nullptr) << hit->name();
    }
    // Unknown ids give an empty result rather than a point, and so does a cell while no box is
    // open.
    EXPECT_FALSE(driver_->BoxPoint(999));
    EXPECT_FALSE(driver_->BasketPoint(999));
    EXPECT_FALSE(driver_->CellPoint(0, 0)) << "no box is open";

    // The open box's cells: each ray meets the box's own grid object.
    ASSERT_TRUE(driver_->Run(game::ParseDriveScript("open 2").commands));
    ASSERT_EQ(driver_->failures(), 0) << err_.str();
    game::BaseBoxGrid* open = nullptr;
    for (game::BaseBoxGrid* grid : boxes)
        if (grid->BoxID() == 2) open = grid;
    // Checks the pointer as well as the flag, because the loops below read the grid's size through
    // it.
    ASSERT_TRUE(open && open->isBoxOpen);
    // CellPoint takes the row first, so r runs to _sizeY and c to _sizeX. Indexes start at 0,
    // which makes _sizeY and _sizeX themselves the first values out of range, as checked after the
    // loops.
    for (int r = 0; r < open->_sizeY; ++r)
        for (int c = 0; c < open->_sizeX; ++c) {
            std::optional<eng::Vec2> p = driver_->CellPoint(r, c);
            ASSERT_TRUE(p) << r << "," << c;
            EXPECT_EQ(HitAt(*p), open->transform()) << r << "," << c;
        }
    EXPECT_FALSE(driver_->CellPoint(open->_sizeY, 0));
    EXPECT_FALSE(driver_->CellPoint(0, open->_sizeX));

    // A drag: down on the first cell, moves on to every cell between, up on the last.
    events_.clear();
    ASSERT_TRUE(driver_->Run(game::ParseDriveScript("drag 0 0 0 3").commands));
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.front().type, eng::PointerEventType::Down);
    EXPECT_EQ(events_.back().type, eng::PointerEventType::Up);
    std::vector<eng::Vec2> moves;
    for (const eng::PointerEvent& e : events_)
        if (e.type == eng::PointerEventType::Move) moves.push_back(e.position);
    ASSERT_EQ(moves.size(), 6u) << "a half-way point and the cell, for each of three cells";
    // Moves alternate between a half-way point and a cell, so cell c is at index 2c - 1: cells 1,
    // 2 and 3 are at 1, 3 and 5, with the half-way points at 0, 2 and 4.
    for (int c = 1; c <= 3; ++c) {
        const eng::Vec2 cell = *driver_->CellPoint(0, c);
        EXPECT_NEAR(moves[size_t(2 * c - 1)].x, cell.x, 0.01f) << c;
        EXPECT_NEAR(moves[size_t(2 * c - 1)].y, cell.y, 0.01f) << c;
    }
    EXPECT_NEAR(events_.front().position.x, driver_->CellPoint(0, 0)->x, 0.01f);
}

TEST_F(DriverTest, ATapIsADownOnOneFrameAndAnUpOnTheNextAtThatPoint) {
    // The extra frames after the tap would bring out any further event, so a count of exactly two
    // means one Down and one Up.
    game::DriveScript s = game::ParseDriveScript("tap 100 200\nframes 2");
    ASSERT_TRUE(s.ok());
    events_.clear();
    ASSERT_TRUE(driver_->Run(s.commands));
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0].type, eng::PointerEventType::Down);
    EXPECT_EQ(events_[1].type, eng::PointerEventType::Up);
    for (const auto& e : events_) {
        EXPECT_FLOAT_EQ(e.position.x, 100);
        EXPECT_FLOAT_EQ(e.position.y, 200);
    }
}

TEST_F(DriverTest, CommandsThatCannotBeDoneAreReportedWithTheirLineAndTheRestRuns) {
    // The level has no basket or box 42, and with no box open the touch has no cell to aim at.
    // Only the fifth line can be done.
    game::DriveScript s = game::ParseDriveScript("pick 42\nopen 42\ntouch 0 0\nbutton NoSuchThing\nstate");
    ASSERT_TRUE(s.ok());
    // Run still returns true although four commands fail. Failed commands are counted in
    // failures(), so a caller that needs a clean run has to check both.
    EXPECT_TRUE(driver_->Run(s.commands));
    EXPECT_EQ(driver_->failures(), 4);
    const std::string err = err_.str();
    for (const char* line : {"line 1:", "line 2:", "line 3:", "line 4:"})
        EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_NE(out_.str().find("\"state\""), std::string::npos) << "the state line still printed";
}

TEST_F(DriverTest, TheStateLineDescribesTheLoadedFirstLevel) {
    // Text that is not valid JSON makes parse throw, which fails the test, so this also checks the
    // form of the line.
    nlohmann::json j = nlohmann::json::parse(driver_->StateJson());
    for (const char* key : {"state", "level", "fill", "stars", "winnable", "moves", "coins", "keys", "window",
                            "popups", "boxes", "baskets"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["state"], "Ready");
    EXPECT_EQ(j["level"]["number"], 1);
    EXPECT_EQ(j["level"]["id"], 1);
    EXPECT_EQ(j["level"]["setup"], "Fridge");
    EXPECT_EQ(j["fill"], 0.0);
    EXPECT_EQ(j["moves"], 0);
    EXPECT_FALSE(j["winnable"].get<bool>());
    ASSERT_FALSE(j["boxes"].empty());
    // Starting from 0 and demanding a larger id each time shows that ids are positive, unique and
    // sorted.
    int lastId = 0;
    for (const auto& b : j["boxes"]) {
        EXPECT_GT(b["id"].get<int>(), lastId) << "boxes by id";
        lastId = b["id"];
        EXPECT_EQ(b["filled"], 0);
        EXPECT_GT(b["cells"].get<int>(), 0);
        // A box may have fewer usable cells than its full block of rows, columns and floors, but
        // not more. A box of 2 rows, 4 columns and 1 floor, for example, could report at most 8.
        EXPECT_LE(b["cells"].get<int>(),
                  b["rows"].get<int>() * b["cols"].get<int>() * b["floors"].get<int>());
        EXPECT_FALSE(b["open"].get<bool>());
        EXPECT_EQ(b["lock"], "None");
    }
    ASSERT_FALSE(j["baskets"].empty());
    for (const auto& b : j["baskets"]) {
        EXPECT_FALSE(b["object"].get<std::string>().empty());
        ASSERT_EQ(b["size"].size(), 3u);
        EXPECT_GT(b["remaining"].get<int>(), 0);
    }
}

TEST_F(DriverTest, TheShowcaseBoardHoldsEveryObjectTypeOverTheGameUntilTakenDown) {
    // Counts the canvases enabled at the moment of the call, so the same lambda serves before,
    // during and after the board.
    auto canvasesOn = [this] {
        int on = 0;
        for (eng::ui::Canvas* c : engine_->FindObjectsOfType<eng::ui::Canvas>())
            on += c->enabled() ? 1 : 0;
        return on;
    };
    const int before = canvasesOn();
    // Were no canvas on at the start, the later check for 0 would pass without the board having
    // hidden anything.
    ASSERT_GT(before, 0);
    // The first page asks for far more types than there are, so it holds all of them. The last
    // line starts at 1000, past the end, and must fail without disturbing the board already up.
    game::DriveScript s = game::ParseDriveScript("showcase 0 1000\nstate\nshowcase 1000 5\n");
    ASSERT_TRUE(s.ok());
    EXPECT_TRUE(driver_->Run(s.commands));
    EXPECT_EQ(driver_->failures(), 1) << "past the last object type";
    EXPECT_NE(err_.str().find("line 3:"), std::string::npos) << err_.str();
    // Parses everything printed so far as one document, which works because the script holds a
    // single state command.
    const nlohmann::json board = nlohmann::json::parse(out_.str())["showcase"];
    EXPECT_GT(board["total"].get<int>(), 0);
    // Together with the empty missing list, equal counts mean that every object type was put on
    // the board.
    EXPECT_EQ(board["shown"].size(), board["total"].get<size_t>());
    EXPECT_TRUE(board["missing"].empty()) << board["missing"];
    // A failed page leaves the board as it was.
    EXPECT_EQ(canvasesOn(), 0) << "the interface is off while the board stands";
    // Exactly one camera of this name must exist: the failed page may neither add a second nor
    // remove the first.
    int boardCameras = 0;
    for (eng::Camera* c : eng::Camera::allCameras())
        boardCameras += c->gameObject()->name() == "ShowcaseCamera" ? 1 : 0;
    EXPECT_EQ(boardCameras, 1);

    // Empties the output first, since a second state line after the old one would no longer parse
    // as one document.
    out_.str("");
    // A count of 0 takes the board down. The interface must then return to the same number of
    // enabled canvases as before.
    EXPECT_TRUE(driver_->Run(game::ParseDriveScript("showcase 0 0\nstate").commands));
    EXPECT_EQ(canvasesOn(), before);
    EXPECT_TRUE(nlohmann::json::parse(out_.str())["showcase"]["shown"].empty());
}

} // namespace
