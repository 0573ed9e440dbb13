// The real game booted in process: pointer events queued in the engine's input reach the
// placement through the interface event system, the full-screen receiver, the input hub
// and the touch hub, and a tap on a cell of the open box places an object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/booted_game.h"
#include "game/boxes/base_box_grid.h"
#include "game/boxes/basket_controller.h"
#include "game/boxes/basket_manager.h"
#include "game/config/config_vars.h"
#include "game/flow/basket_spawner.h"
#include "game/flow/boot_scene.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_spawn_boxes.h"
#include "game/framework/framework_state.h"
#include "game/framework/tovan.h"
#include "game/placement/input_manager.h"
#include "game/placement/object_spawn_manager.h"
#include "platform/assets/assets.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/haptics/haptics.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/preferences.h"
#include "platform/services/services.h"

namespace {

using namespace game;

class TouchGameTest : public tidyup_test::BootedGameTest {
protected:
    TouchGameTest() : BootedGameTest("touch_game") {}
    void SetUp() override {
        BootedGameTest::SetUp();
        eng::Haptics::SetSupported(true); // as on a phone: placements are felt
        ASSERT_TRUE(GameBoot::StartServices({}, nullptr));
        boot_->Start();
        Frames(150);
    }
    void TearDown() override {
        BootedGameTest::TearDown();
        eng::Haptics::Reset();
    }

    InputManager* Hub() const { return engine_->FindObjectOfType<InputManager>(); }
    // Down, a few frames, up: the receiver relays both to the input hub.
    void Tap(eng::Vec2 at) {
        eng::Input::Queue({eng::PointerEventType::Down, 0, at});
        Frames(2);
        eng::Input::Queue({eng::PointerEventType::Up, 0, at});
        Frames(2);
    }
};

TEST_F(TouchGameTest, APickABoxTapAndACellTapPlaceAnObjectThroughTheRealInputPath) {
    InputManager* hub = Hub();
    ASSERT_NE(hub, nullptr) << "the game scene has the touch hub";
    ASSERT_NE(hub->Camera(), nullptr);
    auto* baskets = engine_->FindObjectOfType<BasketSpawnController>();
    auto* boxes = engine_->FindObjectOfType<BoxSpawnController>();
    ASSERT_TRUE(baskets && boxes);
    ASSERT_FALSE(baskets->SpawnedBaskets().empty());
    ASSERT_FALSE(boxes->SpawnedBoxes().empty());

    // A fridge box takes no one-cell object, so the first basket of a larger one.
    BasketController* basket = nullptr;
    for (const auto& h : baskets->SpawnedBaskets())
        if (BasketController* b = h.get(); b && !basket && b->BasketObjectData.BasketObjectPrefab)
            if (auto* o = b->BasketObjectData.BasketObjectPrefab->GetComponent<ObjectGridDataContainer>())
                if (o->ObjectData.gridCount() > 1) basket = b;
    ASSERT_NE(basket, nullptr);
    // The strip's own touch picking is tested with the strip; here the pick is its call.
    engine_->FindObjectOfType<BasketManager>()->BasketPick(basket);
    auto* spawner = engine_->FindObjectOfType<ObjectSpawnManager>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(spawner->objectGridDataContainer.get(), nullptr) << "the placement holds the pick";

    BaseBoxGrid* grid = boxes->SpawnedBoxes().front().get();
    ASSERT_NE(grid, nullptr);
    BoxConroller* box = grid->BoxController();
    ASSERT_NE(box, nullptr);
    // Level 1 starts with the fridge closed: its door takes the first tap.
    Tap(hub->BoxScreenPoint(*box));
    EXPECT_TRUE(hub->IsFridgeOpen);
    Frames(60);
    Tap(hub->BoxScreenPoint(*box));
    Frames(90);
    ASSERT_EQ(hub->GlobalBaseBoxGrid.get(), grid) << "the tap opened the box";
    EXPECT_TRUE(grid->isBoxOpen);
    EXPECT_FALSE(hub->IsBoxInTransition);

    eng::HapticsRecorder felt;
    const int before = grid->FilledGridCount();
    Tap(hub->CellScreenPoint(*grid, 0, 0));
    EXPECT_GT(grid->FilledGridCount(), before) << "the cell tap placed an object";
    EXPECT_EQ(felt.Count(eng::HapticPreset::MediumImpact), 1);
}

} // namespace
