// The won window after a level filled to 80 %, in a real window: the picture a player reads,
// and a tap on the plain claim that pays the coins it shows.
#if TIDYUP_HAS_WINDOW

#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/window_fixture.h"
#include "framework/booted_game.h"
#include "game/boxes/box_events.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/currency_system.h"
#include "game/flow/game_seams.h"
#include "game/framework/framework_state.h"
#include "game/framework/tovan.h"
#include "game/framework/window_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/pass_condition_system.h"
#include "game/levels/star_system.h"
#include "game/meta/reward_timed_panel.h"
#include "game/placement/object_data.h"
#include "game/placement/placement_events.h"
#include "game/ui/game_won_window.h"
#include "platform/assets/assets.h"
#include "platform/camera/camera.h"
#include "platform/core/paths.h"
#include "platform/prefs/preferences.h"
#include "platform/services/remote_values.h"
#include "platform/services/services.h"
#include "platform/ui/event_system.h"

namespace {

using tidyup_test::ColorDistance;
using tidyup_test::Hex;
using tidyup_test::Picture;
using tidyup_test::Rgb;
using tidyup_test::Scaled;

// Runs the base window fixture and a separate game process side by side. The process is created
// after the base SetUp and released after the base TearDown, so it still exists while the window
// is being taken down.
class WonWindowPictureTest : public tidyup_test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function, so it
        // has to be tested for here. Without this line the game process would be built even when
        // there is no window to draw in.
        if (IsSkipped() || HasFatalFailure()) return;
        game::ProvideGameSeams();
        process_ = std::make_unique<tidyup_test::FreshGameProcess>("won_window");
        AddInterfaceCamera();
    }
    void TearDown() override {
        WindowTest::TearDown();
        // After an early return from SetUp the pointer is still empty, and resetting it then does
        // nothing.
        process_.reset();
    }
    // Level 7 won (highest number 8) with 80 of its 100 cells filled.
    void WinLevelSeven() {
        using namespace game;
        auto* levels = Tovan::GetSystem<LevelSystem>();
        std::vector<std::shared_ptr<BaseLevel>> assets;
        // Ids 1 to 8 cover both the level being won (7) and the highest number (8), and they match
        // the id list put into the remote store below.
        for (int id = 1; id <= 8; ++id) {
            auto level = std::make_shared<LevelData>();
            level->id = id;
            assets.push_back(level);
        }
        auto store = std::make_shared<eng::services::LocalRemoteValueStore>();
        store->SetValue("level_ids3", "1,2,3,4,5,6,7,8");
        eng::services::RemoteValueStore::SetInstance(store);
        levels->SetLevelAssets(std::move(assets));
        levels->currentLevelNumber = 7;
        levels->SetLevel();
        // Written after SetLevel, so 8 is the value that stands whatever that call does to the
        // field.
        levels->highestLevelNumber = 8;
        auto* remote = Tovan::GetSystem<RemoteConfigurationSystem>();
        remote->NoThanksAppearDuration = 2.0f;
        // A fill of 80 reaches 60 and 80 but not 100, which is why the picture is expected to show
        // two lit stars and an empty third slot.
        remote->PassConditionValues = std::make_shared<const PassConditionValues>(
            std::vector<int>{60, 80, 100}, false, 0, 0, std::vector<int>{80, 90});
        Tovan::GetSystem<PassConditionSystem>()->SetDefaultPassCondition();
        auto* stars = Tovan::GetSystem<StarSystem>();
        // The star system's handlers are called directly, the grid size first and the placed
        // object second. One object of 80 x 1 x 1 takes 80 of the 100 cells, so a single spawn
        // gives the whole 80 %.
        GridCountEvent grid;
        grid.GridCount = 100;
        stars->OnGridCount(grid);
        auto* placed = engine_->CreateGameObject("placed")->AddComponent<ObjectGridDataContainer>();
        placed->ObjectData.Width = 80;
        placed->ObjectData.Length = 1;
        placed->ObjectData.Height = 1;
        SpawnObjectPoolableEvent spawn;
        spawn.ObjectGridDataContainer = placed;
        stars->OnSpawnObject(spawn);
    }

    // Held by pointer so that it can be created after the base SetUp and destroyed at a chosen
    // point in TearDown.
    std::unique_ptr<tidyup_test::FreshGameProcess> process_;
};

// Wins the level, shows the window and waits for it to settle, then checks the texts, the pixels
// and the payout in that order. The tap comes last because it changes the state that the picture
// is taken from.
TEST_F(WonWindowPictureTest, ShowsTheFillStarsTitleAndClaimsAndItsPlainClaimPays) {
    WinLevelSeven();
    auto* windows = game::Tovan::GetSystem<game::WindowSystem>();
    game::CurrencyData* gold =
        game::Tovan::GetSystem<game::CurrencySystem>()->GetCurrency(game::CurrencySystem::Gold);
    game::GameWonWindow* won = windows->ForceGet<game::GameWonWindow>();
    ASSERT_NE(won, nullptr);
    game::IWindowExtentions::Show(won);
    game::RewardTimedPanel* panel = won->timedPanel();
    ASSERT_NE(panel, nullptr);
    // The plain claim pops two seconds after the panel; the fill has risen by then.
    ASSERT_TRUE(StepUntil([&] { return won->IsVisible() && !won->IsAppearing(); }, 600));
    window_->Run(150);
    EXPECT_EQ(won->levelCompletedText()->text(), "Level 7 Completed");
    EXPECT_EQ(won->percentageText()->text(), "80%");
    EXPECT_EQ(won->currencyText()->text(), "Earned 80");
    EXPECT_EQ(panel->nonMultCashAmountText->text(), "Get +80");

    // The picture is written before any colour is checked, so it is on disk to look at when one of
    // the checks below fails.
    const std::filesystem::path shot = std::filesystem::path(TIDYUP_BINARY_DIR) / "e2e_won_window.png";
    std::string error;
    ASSERT_TRUE(window_->SaveScreenshot(shot.string(), &error)) << error;
    Picture pic = Frame();
    // The sample points below are absolute pixels, so a frame of another size ends the test here
    // instead of producing misleading colour failures.
    ASSERT_EQ(pic.width, 540);
    ASSERT_EQ(pic.height, 960);

    // Reference 1080 x 1920 at half scale: the canvas centre is (270, 480).
    const Rgb background = Hex(0x2F7A3B);
    const Rgb star = Hex(0xFFC83D), filled = Hex(0x7FD3FF);
    EXPECT_LT(ColorDistance(pic.At(30, 930), background), 16);
    EXPECT_LT(ColorDistance(pic.At(165, 390), star), 16) << "first star lit";
    EXPECT_LT(ColorDistance(pic.At(270, 400), star), 16) << "second star lit";
    // The empty slot's star is a shade of the background, not gold.
    EXPECT_GT(ColorDistance(pic.At(375, 390), star), 200) << "third slot empty";
    // The two checks work together: far from gold and still near the background. The limit is 60
    // rather than 16 because the empty star is a shade of the background and not the same colour.
    EXPECT_LT(ColorDistance(pic.At(375, 390), background), 60) << "third slot empty";
    // The room's icon, filled from the floor: its left side is lit low and dark near the top.
    EXPECT_LT(ColorDistance(pic.At(205, 559), filled), 16) << "the room filled from the floor";
    // The lit sample at 559 is the lower one and this dark sample at 684 the upper one, so y grows
    // upwards, and the buttons at 145 and 60 sit near the bottom edge.
    EXPECT_GT(ColorDistance(pic.At(210, 684), filled), 100) << "the top fifth stays empty";
    EXPECT_LT(ColorDistance(pic.At(130, 145), Hex(0x43A047)), 16) << "rewarded claim button";
    EXPECT_LT(ColorDistance(pic.At(175, 60), Hex(0x1565C0)), 16) << "plain claim button";

    // Only the difference is compared, so the result does not depend on the coins held before the
    // tap. The click uses the same row, y = 60, where the plain claim's colour was sampled.
    const double before = gold->Currency();
    Click({270, 60});
    EXPECT_EQ(gold->Currency() - before, 80) << "the plain claim pays what it shows";
}

} // namespace

#endif
