// The tester's tools in the booted game, driven through the same registry calls the overlay
// makes: which options exist with the remote flag off and on, what each option does, the
// fit-rule switch reaching a real touch, the N key, and the solver filling the first level.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/booted_game.h"
#include "game/debug/auto_fill_tool.h"
#include "game/debug/debug_options.h"
#include "game/debug/debug_tools.h"
#include "game/debug/script_driver.h"
#include "game/framework/app_system.h"
#include "game/framework/game_state_system.h"
#include "game/levels/level_system.h"
#include "game/meta/gashapon_configuration.h"
#include "game/meta/gashapon_seam.h"
#include "game/placement/input_events.h"
#include "platform/core/debug_panel.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"
#include "platform/services/remote_values.h"

namespace {

using namespace game;
using Json = nlohmann::json;

// Stands in for the on-screen token counter. It counts refresh calls and has no image to offer, so
// a test can see that the counter was told about a new token without building any interface.
class StubTokenCounter : public GashaTokenCounter {
public:
    int refreshes = 0;
    void OnSetVisibleGashaTokenPanel(bool) override {}
    void OnCheckGashaTokenAmount() override { ++refreshes; }
    eng::ui::RectTransform* TokenImage() override { return nullptr; }
};

class DebugToolsTest : public tidyup_test::BootedGameTest {
protected:
    DebugToolsTest() : BootedGameTest("debug_tools") {}
    // The driver holds a reference to the engine, so it goes before the base class tears the game
    // down. The panel and the log switch are shared by the whole process: leftover options would
    // show up in the next test, and a test that stopped while the log was off would silence the
    // ones after it.
    void TearDown() override {
        driver_.reset();
        BootedGameTest::TearDown();
        eng::DebugPanel::Clear();
        eng::Log::SetEnabled(true);
    }
    // Boots the game with the tools provided and the panel's remote flag as given.
    void Boot(bool flag) {
        eng::DebugPanel::Clear();
        auto* remote = dynamic_cast<eng::services::LocalRemoteValueStore*>(
            &eng::services::RemoteValueStore::GetInstance());
        ASSERT_NE(remote, nullptr);
        // The flag is set before the services and the game start, because the start reads it to
        // decide which options stay.
        remote->SetValue(AppSystem::kDebugPanelKey, flag);
        ASSERT_TRUE(GameBoot::StartServices({}, nullptr));
        ProvideDebugTools();
        // The capture ends with this method, so its entries are copied to startLog_ below, where
        // Logged can still search them.
        eng::LogCapture log(true);
        boot_->Start();
        driver_ = std::make_unique<ScriptDriver>(
            *engine_, [this] { return Step(); }, out_, err_);
        ASSERT_TRUE(driver_->WaitForFirstLevel());
        Run("frames 2");
        startLog_ = log.entries();
    }
    bool Step() {
        engine_->Tick(1.0f / 60.0f);
        return !engine_->quitting();
    }
    // Runs script lines; false with the driver's complaint when one could not be done.
    bool Run(const std::string& script) {
        // The driver's failure count only adds up, so the script is judged by the difference. An
        // expected failure in one call therefore does not spoil the next. A script that does not
        // parse is caught by the EXPECT, not by the return value.
        const int before = driver_->failures();
        DriveScript s = ParseDriveScript(script);
        EXPECT_TRUE(s.ok()) << s.error;
        driver_->Run(s.commands);
        return driver_->failures() == before;
    }
    Json State() const { return Json::parse(driver_->StateJson()); }
    // Compares the whole message and its level, not a part of the text.
    bool Logged(eng::LogLevel level, const std::string& text) const {
        return std::any_of(startLog_.begin(), startLog_.end(),
                           [&](const auto& e) { return e.level == level && e.message == text; });
    }
    LevelSystem* Levels() const { return Tovan::FindRegistered<LevelSystem>(); }
    std::string GameState() const { return State()["state"]; }

    std::unique_ptr<ScriptDriver> driver_;
    std::ostringstream out_, err_;
    std::vector<eng::LogCapture::Entry> startLog_;
};

TEST_F(DebugToolsTest, WithTheFlagOffOnlyTheLevelSetterAndTheNKeyWork) {
    Boot(false);
    EXPECT_TRUE(Logged(eng::LogLevel::Info, "AppSys active! : False"));
    EXPECT_EQ(State()["debugOptions"], Json::array({"Set Level/Pass To Level Index"}));
    // With the flag off the solver component is absent as well as its option, so the Auto Fill
    // command below has nothing to call and must be reported as failed.
    EXPECT_EQ(engine_->FindObjectOfType<AutoFillTool>(), nullptr) << "the solver is gone";
    EXPECT_FALSE(Run("debug Gameplay \"Auto Fill\""));

    // The numbers change; the level loaded stays until the next load.
    ASSERT_TRUE(Run("debug \"Set Level\" \"Pass To Level Index\" 6"));
    EXPECT_EQ(Levels()->currentLevelNumber, 6);
    EXPECT_EQ(Levels()->highestLevelNumber, 6);
    EXPECT_EQ(State()["level"]["id"], 1);
    ASSERT_TRUE(Run("debug \"Set Level\" \"Pass To Level Index\" -3"));
    EXPECT_EQ(Levels()->currentLevelNumber, 1) << "level numbers start at 1";

    // The key wins the level at once, without the boxes being filled, and the level does not count
    // as fully ended.
    ASSERT_TRUE(Run("key N\nframes 2"));
    EXPECT_EQ(GameState(), "Won");
    EXPECT_FALSE(Levels()->IsLevelEndedFully);
}

TEST_F(DebugToolsTest, WithTheFlagOnTheGameplayOptionsComeInOrderAndEachDoesItsPart) {
    Boot(true);
    EXPECT_TRUE(Logged(eng::LogLevel::Info, "AppSys active! : True"));
    const Json expected = Json::array(
        {"Gameplay/Load Level", "Gameplay/Win Level", "Gameplay/Level Number", "Gameplay/Level ID",
         "Gameplay/Add Money", "Gameplay/Toggle Debugger", "Gameplay/Print Test", "Gameplay/OpenMidInput",
         "Gameplay/OpenNewInput", "Gameplay/Game Speed", "Gameplay/Add Gasha Token",
         "Gameplay/Unlock Gashapon Trophies", "Gameplay/Auto Fill", "Set Level/Pass To Level Index"});
    // Arrays compare element by element, so this checks the order of the options as well as their
    // names.
    ASSERT_EQ(State()["debugOptions"], expected);

    // A level number, then the jump: both numbers move and that level loads.
    ASSERT_TRUE(Run("debug Gameplay \"Level Number\" 4\ndebug Gameplay \"Load Level\"\nwait 3"));
    EXPECT_EQ(Levels()->currentLevelNumber, 4);
    EXPECT_EQ(Levels()->highestLevelNumber, 4);
    // A level's number and its id are separate values. The test only needs an id other than 1, the
    // first level's, and then expects the panel to show the same one.
    const int id = State()["level"]["id"];
    EXPECT_NE(id, 1);
    const eng::DebugPanel::Option* levelId =
        eng::DebugPanel::Get(eng::DebugPanel::Find("Gameplay", "Level ID"));
    ASSERT_NE(levelId, nullptr);
    EXPECT_EQ(levelId->ValueText(), std::to_string(id));
    EXPECT_FALSE(Run("debug Gameplay \"Level ID\" 3")) << "read-only";

    // Coins are added as entered; the option itself always reads 0.
    ASSERT_TRUE(Run("debug Gameplay \"Add Money\" 500\ndebug Gameplay \"Add Money\" -200"));
    EXPECT_EQ(State()["coins"], 300);
    EXPECT_EQ(eng::DebugPanel::Get(eng::DebugPanel::Find("Gameplay", "Add Money"))->ValueText(), "0.00");

    // Every entry flips a switch, whatever was entered.
    struct Flip {
        const char* script;
        bool mid, next;
    };
    // The rows build on each other. At the start the new input is on and the mid input off, so
    // entering "true" turns the new input off, entering it again turns it back on, and entering
    // "false" turns the mid input on.
    for (Flip f : {Flip{"debug Gameplay OpenNewInput true", false, false},
                   Flip{"debug Gameplay OpenNewInput true", false, true},
                   Flip{"debug Gameplay OpenMidInput false", true, true}}) {
        ASSERT_TRUE(Run(f.script));
        EXPECT_EQ(GameplayDebugOptions::MidInputOn(), f.mid) << f.script;
        EXPECT_EQ(GameplayDebugOptions::NewInputOn(), f.next) << f.script;
    }

    // 25 lies above the limit and is cut to kMaxGameSpeed. The speed then goes back to 1 so that
    // the later frames run at normal pace.
    ASSERT_TRUE(Run("debug Gameplay \"Game Speed\" 25"));
    EXPECT_FLOAT_EQ(engine_->time().timeScale, GameplayDebugOptions::kMaxGameSpeed);
    ASSERT_TRUE(Run("debug Gameplay \"Game Speed\" 1"));

    {
        eng::LogCapture log;
        // Print Test has to come first, because the second command switches the log off and the
        // error would then not be recorded.
        ASSERT_TRUE(Run("debug Gameplay \"Print Test\"\ndebug Gameplay \"Toggle Debugger\""));
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Test"));
        // Drops the entries so far, so that an empty list can only mean the warning below was not
        // logged.
        log.Clear();
        eng::Log::Warning("while the debugger is off");
        EXPECT_TRUE(log.entries().empty()) << "the log is switched off";
        ASSERT_TRUE(Run("debug Gameplay \"Toggle Debugger\""));
        eng::Log::Warning("on again");
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "on again"));
    }

    // The capsule machine's hooks: the token reaches the machine's key and counter.
    auto* counter = engine_->CreateGameObject("TokenCounter")->AddComponent<StubTokenCounter>();
    int unlocks = 0;
    eng::Connection unlock =
        Seams::Get<IGashaponController>().OnUnlockTrophyRewardForDebugger.Connect([&] { ++unlocks; });
    ASSERT_TRUE(Run("debug Gameplay \"Add Gasha Token\"\ndebug Gameplay \"Unlock Gashapon Trophies\""));
    EXPECT_EQ(eng::Preferences::Instance().GetInt(GameplayDebugOptions::kGashaTokenKey), 1);
    EXPECT_EQ(counter->refreshes, 1);
    EXPECT_EQ(unlocks, 1);

    // Winning ends play, so this follows the options that are tried on a running level.
    ASSERT_TRUE(Run("debug Gameplay \"Win Level\"\nframes 2"));
    EXPECT_EQ(GameState(), "Won");
    EXPECT_FALSE(Levels()->IsLevelEndedFully) << "counted as ended early";

    EXPECT_FALSE(Run("debug Gameplay \"Win Level\" now")) << "a button takes no value";
    EXPECT_FALSE(Run("debug Gameplay \"Level Number\" four"));
    EXPECT_FALSE(Run("debug Gameplay Nothing"));
}

TEST_F(DebugToolsTest, TheNewInputSwitchDecidesWhetherATouchPlaces) {
    Boot(true);
    ASSERT_TRUE(Run("button Door\nwait 1\nopen 1\npick 0")) << err_.str();
    // Reads a fresh state on each call. Boxes are listed by rising id, so index 0 is box 1, the
    // one opened above.
    auto filled = [&] { return State()["boxes"][0]["filled"].get<int>(); };
    // The entered value is ignored and the switch flips. The first "false" turns the new input
    // off, and the same line further down turns it back on, so the same touch fails and then
    // places.
    ASSERT_TRUE(Run("debug Gameplay OpenNewInput false\ntouch 0 0"));
    EXPECT_EQ(filled(), 0) << "switched off, the rules give up";
    ASSERT_TRUE(Run("debug Gameplay OpenNewInput false\ntouch 0 0"));
    EXPECT_GT(filled(), 0);
}

TEST_F(DebugToolsTest, TheSolverWinsTheFirstLevelAndARestartNeverRunsTwoPasses) {
    Boot(true);
    int inputs = 0;
    eng::GameObject* listener = engine_->CreateGameObject("Listener");
    // Only inputs marked as automatic are counted, which keeps other grid input out of the sum.
    EventManager::RegisterHandler<BoxGridInputEvent>(listener, [&](const BoxGridInputEvent& e) {
        if (!e.isAuto) return;
        ++inputs;
    });
    // 100 frames are about 1.67 s of game time: enough for the first inputs, while the pass is
    // still running. Both are checked before the restart, because otherwise the test would not
    // cover a restart in mid-run.
    ASSERT_TRUE(Run("debug Gameplay \"Auto Fill\"\nframes 100")); // into the first box
    ASSERT_GT(inputs, 0);
    auto* solver = engine_->FindObjectOfType<AutoFillTool>();
    ASSERT_NE(solver, nullptr);
    ASSERT_TRUE(solver->running());
    // Again, mid-run: the run starts over at the first box of the floor it had reached, and
    // the stopped run sends nothing more.
    const int before = inputs;
    // Counts the inputs the second run should send, one for each object from the floor the solver
    // has reached to the last. The floor index is read before the restart, and objects already
    // placed on that floor count again because the run starts over there.
    int rest = 0;
    const auto level = Levels()->GetCurrentBaseLevelData();
    const auto& floors = level->floorList.at(0).floors;
    for (size_t f = size_t(solver->currentFloorIndex()); f < floors.size(); ++f)
        for (const auto& box : floors[f].floorBoxes)
            rest += int(box.objectsInBox.size());
    // 600 frames are 10 s, enough for the new run to finish. Had the stopped run gone on sending,
    // the total would exceed before + rest.
    ASSERT_TRUE(Run("debug Gameplay \"Auto Fill\"\nframes 600"));
    EXPECT_EQ(inputs, before + rest) << "one run at a time";
    EXPECT_FALSE(solver->running());
    const Json s = State();
    EXPECT_EQ(s["state"], "Won");
    EXPECT_EQ(s["stars"], 3);
    for (const Json& b : s["boxes"])
        EXPECT_EQ(b["filled"], b["cells"]) << "box " << b["id"] << ": the grid knows what was placed";
    for (const Json& b : s["baskets"])
        EXPECT_EQ(b["remaining"], 0) << b["object"];
}

} // namespace
