#pragma once
// Skins over the shipped catalogue and categories, with the level's setup set by the test.

#include <memory>
#include <string>

#include "framework/framework_fixture.h"
#include "game/config/remote_configuration_system.h"
#include "game/economy/category_system.h"
#include "game/economy/inventory_system.h"
#include "game/economy/skin_level_seam.h"
#include "game/framework/game_wide.h"
#include "game/framework/save_system.h"

struct FakeSkinLevel : game::ISkinLevel {
    game::SetupType setup = game::SetupType::Fridge;
    int highest = 1;
    bool challenge = false;
    bool excluded = false;
    bool halloweenCompleted = false;
    bool inHalloween = false;
    bool IsInHalloween() const override { return inHalloween; }
    game::SetupType CurrentSetupType() const override { return setup; }
    int HighestLevelNumber() const override { return highest; }
    bool IsChallengeLevel() const override { return challenge; }
    bool IsShopExcludedConcept() const override { return excluded; }
    bool IsHalloweenCompleted() const override { return halloweenCompleted; }
};

class SkinTest : public FrameworkTest {
protected:
    SkinTest() { Provide(); }

    void Provide() {
        auto fake = std::make_unique<FakeSkinLevel>();
        level = fake.get();
        game::Seams::Provide<game::ISkinLevel>(std::move(fake));
    }
    // Sets the two remote box defaults as the remote step would, then starts the skins.
    void Start(bool glassy = true, bool opaque = false) {
        auto* remote = game::Tovan::GetSystem<game::RemoteConfigurationSystem>();
        remote->IsDefaultBoxMaterialGlassy = glassy;
        remote->IsOpenBoxMaterialFullyTransparent = opaque;
        game::Tovan::GetSystem<game::InventorySystem>();
    }
    // What reached the disk survives; the seam is provided again.
    void Reopen() {
        game::Tovan::GetSystem<game::SaveSystem>()->PersistAllSavedData();
        Restart();
        Provide();
    }
    // A new install: nothing on disk, no preferences.
    void FreshInstall() {
        Restart();
        std::filesystem::remove_all(dataDir());
        eng::Preferences::Instance().Reload();
        Restart();
        Provide();
    }
    game::CategorySystem& Cats() { return *game::Tovan::GetSystem<game::CategorySystem>(); }
    game::InventorySystem& Inv() { return *game::Tovan::GetSystem<game::InventorySystem>(); }
    game::SaveSystem& Store() { return *game::Tovan::GetSystem<game::SaveSystem>(); }
    std::string Slot(game::SetupType s, game::ItemType t) {
        return Cats().GetInventoryData<std::string>(s, t);
    }

    FakeSkinLevel* level = nullptr;
};
