// The flat basket strip over the real tile template: the row, the counts and the shake,
// selection and take-back, and a tile's pick reaching the 3-D strip.
#include <gtest/gtest.h>

#include "basket_fixture.h"
#include "game/boxes/box_events.h"
#include "game/boxes/ui_basket.h"
#include "game/boxes/ui_basket_rules.h"
#include "game/config/remote_configuration_system.h"
#include "game/levels/level_events.h"
#include "platform/assets/assets.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"

using namespace game;

namespace {

// The expected angles fit 25 + 35 * draw: a draw of 0.5 gives 42.5, and a draw of 2 is held to
// 0.99999, which gives 59.99965 and so stays below 60. An odd side turns the angle positive, an
// even side negative.
TEST(UIBasketRules, MiddleTileAndShakeAngle) {
    EXPECT_EQ(MiddleTileIndex(5), 2);
    EXPECT_EQ(MiddleTileIndex(4), 2);
    EXPECT_EQ(MiddleTileIndex(1), 0);
    EXPECT_EQ(MiddleTileIndex(0), -1);
    struct Case {
        float draw;
        int side;
        float angle;
    } cases[] = {{0, 1, 25}, {0, 0, -25}, {0.5f, 3, 42.5f}, {0.5f, 4, -42.5f}, {2, 5, 59.99965f}};
    for (const Case& c : cases)
        EXPECT_NEAR(ShakeAngle(c.draw, c.side), c.angle, 1e-3f) << c.draw << " " << c.side;
}

class UIBasketTest : public basket_test::BasketTest {
protected:
    // The base fixture goes first, before the inherited engine and manager are used. A fatal
    // assertion in SetUp keeps gtest from running the test body, so tests may use `ui` without a
    // null check.
    void SetUp() override {
        BasketTest::SetUp();
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        Tovan::GetSystem<RemoteConfigurationSystem>()->UIImage = true;
        ui = CreateUIBasketCanvas(engine());
        ASSERT_TRUE(ui && ui->gridController());
        // StripDrawn dereferences this renderer without a check, so it has to exist before a test
        // asks.
        manager->gameObject()->AddComponent<eng::MeshRenderer>();
    }
    void Load(bool bonus = false) {
        auto level = bonus ? std::shared_ptr<LevelData>(std::make_shared<BonusLevelData>())
                           : std::make_shared<LevelData>();
        EventManager::Send(LevelLoadedEvent::Create(level, LoadingType::None, 3));
    }
    // A borrowed pointer: the grid controller's list holds the tile, and a level unload empties
    // that list, so fetch the tile again after one. `at` throws on a bad index.
    Tile* TileAt(int i) { return ui->gridController()->tiles.at(static_cast<size_t>(i)).get(); }
    bool StripDrawn() { return manager->GetComponent<eng::MeshRenderer>()->visible(); }

    UIBasketController* ui = nullptr;
};

TEST_F(UIBasketTest, TilesReplaceTheStripOnStandardLevelsOnly) {
    Load();
    auto baskets = SpawnStrip(5);
    EventManager::Send(BasketsReadyEvent::Create(baskets, true));
    ASSERT_EQ(ui->gridController()->tiles.size(), 5u);
    EXPECT_EQ(ui->gridController()->middleTile(), TileAt(2)->transform());
    EXPECT_TRUE(ui->canvasActive());
    EXPECT_FALSE(StripDrawn());
    EXPECT_EQ(TileAt(3)->objectID, 3);
    EXPECT_EQ(TileAt(3)->objectCount, 2);

    EventManager::Send(LevelUnloadedEvent::Create());
    EXPECT_TRUE(ui->gridController()->tiles.empty());
    Load();
    baskets = SpawnStrip(4);
    // An even row has no single centre: 4 tiles give index 2, the later of the middle pair.
    EXPECT_EQ(ui->gridController()->middleTile(), TileAt(2)->transform());

    // A bonus level keeps the 3-D strip and an invisible canvas that lets touches through.
    EventManager::Send(LevelUnloadedEvent::Create());
    Load(true);
    baskets = SpawnStrip(3);
    EventManager::Send(BasketsReadyEvent::Create(baskets, true));
    EXPECT_FALSE(ui->canvasActive());
    EXPECT_TRUE(StripDrawn());
}

TEST_F(UIBasketTest, CountsFollowPlacingAndTakingBackAndShakeWhenUsedUp) {
    Load();
    SpawnStrip(2);
    Tile* tile = TileAt(1);
    EventManager::Send(SpawnedObjectsGridEvent::Create(1));
    EXPECT_EQ(tile->objectCount, 1);
    EXPECT_EQ(tile->lastShakeAngle, 0);
    EventManager::Send(SpawnedObjectsGridEvent::Create(1));
    EXPECT_EQ(tile->objectCount, 0);
    // The second placement used up the stock of 2, and reaching 0 is what starts the shake. The
    // angle is compared by size because it may go to either side, from 25 up to but not including
    // 60.
    EXPECT_GE(std::abs(tile->lastShakeAngle), 25);
    EXPECT_LT(std::abs(tile->lastShakeAngle), 60);
    EXPECT_EQ(tile->objectCountText->text(), "0");
    EventManager::Send(DespawnedObjectsGridEvent::Create(1));
    EXPECT_EQ(tile->objectCount, 1);
    EXPECT_EQ(TileAt(0)->objectCount, 2) << "other types untouched";
}

TEST_F(UIBasketTest, ClicksSelectAndPickAndTakeBackModeUnselects) {
    Load();
    SpawnStrip(3);
    TileAt(1)->OnPointerClick();
    EXPECT_TRUE(TileAt(1)->isSelected);
    EXPECT_EQ(picks, std::vector<int>{1}) << "the tile picks its basket through the strip";
    TileAt(2)->OnPointerClick();
    EXPECT_FALSE(TileAt(1)->isSelected);
    EXPECT_TRUE(TileAt(2)->isSelected);
    EXPECT_EQ(picks.back(), 2);

    // Take-back mode hides the selection without forgetting it: toggling back to false selects
    // tile 2 again with no new click.
    EventManager::Send(ToggleSpawnEvent::Create(nullptr, true));
    EXPECT_FALSE(TileAt(2)->isSelected) << "take-back mode";
    EventManager::Send(ToggleSpawnEvent::Create(nullptr, false));
    EXPECT_TRUE(TileAt(2)->isSelected);

    // A click on the tile already selected toggles it off and reports -1 in place of a basket
    // index.
    TileAt(2)->OnPointerClick();
    EXPECT_FALSE(TileAt(2)->isSelected);
    EXPECT_EQ(picks.back(), -1) << "put down";
}

} // namespace
