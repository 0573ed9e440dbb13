// Dressing a room: the wall and backdrop choices, the light, the weight-challenge offset
// and the pet-room dog on the game clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/framework/game_state_events.h"
#include "game/framework/input_system.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/levels/room_environment.h"
#include "game/levels/room_rules.h"
#include "game/placement/input_events.h"
#include "platform/core/log.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/remote_values.h"
#include "platform/services/services.h"

using namespace game;

namespace {

// Without closet levels the make-up count goes from 0 to 1 at level 30, and with them at level 40;
// a negative level also counts as 0. CycledIndex wraps the count over the number of walls.
TEST(RoomRules, MakeUpWallsChangeWithProgressAndClosetWallsWithTheType) {
    struct Case {
        int highest;
        bool closets;
        int count, index;
    } cases[] = {
        {29, false, 3, 0}, {30, false, 3, 1}, {39, true, 3, 0},
        {40, true, 3, 1},  {95, false, 3, 0}, // k = 3 cycles back to the first
        {-7, false, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highest);
        EXPECT_EQ(CycledIndex(MakeUpSetupPlayedSoFarCount(c.highest, c.closets), c.count), c.index);
    }
    EXPECT_FALSE(CycledIndex(3, 0)) << "no walls: no index, no division by zero";

    // The index is the closet number less one, so Closet4 gives 3. Fridge3 is no closet and falls
    // back to 0, the first material.
    EXPECT_EQ(ClosetMaterialIndex(LevelType::Closet1), 0);
    EXPECT_EQ(ClosetMaterialIndex(LevelType::Closet2), 1);
    EXPECT_EQ(ClosetMaterialIndex(LevelType::Closet4), 3);
    EXPECT_EQ(ClosetMaterialIndex(LevelType::Fridge3), 0);
}

// Each call takes away the winner of the one before: the challenge colour beats a matching Petroom
// row, the row beats the light's own colour, and Laundry has no row.
TEST(RoomRules, LightTakesTheChallengeColourThenTheRoomRowThenItsOwn) {
    const eng::Color pet{1, 0.8f, 0.6f, 1}, challenge{0, 1, 0, 1}, own{0.5f, 0.5f, 0.5f, 1};
    const std::vector<LightInfoBySetupData> rows = {{SetupType::Petroom, pet}};
    EXPECT_EQ(PickLightColor(true, SetupType::Petroom, rows, challenge, own), challenge);
    EXPECT_EQ(PickLightColor(false, SetupType::Petroom, rows, challenge, own), pet);
    EXPECT_EQ(PickLightColor(false, SetupType::Laundry, rows, challenge, own), own);
}

class RoomsTest : public FrameworkTest {
protected:
    std::shared_ptr<LevelData> Level(SetupType setup, GameLevelType kind = GameLevelType::STANDARD) {
        auto level = std::make_shared<LevelData>();
        level->setupType = setup;
        level->gameLevelType = kind;
        return level;
    }
    void Loaded(const std::shared_ptr<LevelData>& level) {
        EventManager::Send(LevelLoadedEvent::Create(level, LoadingType::None, 1));
        EventManager::Send(OnLevelLoaded::Create());
    }
};

TEST_F(RoomsTest, WallsAndBackdropsByRoom) {
    eng::GameObject* room = engine().CreateGameObject("Room");
    eng::GameObject* wall = engine().CreateGameObject("Back", room->transform());
    auto* renderer = wall->AddComponent<eng::MeshRenderer>();
    renderer->SetSharedMaterial(eng::MakeMaterial("Own"));
    auto* art = room->AddComponent<LevelArtController>();
    art->meshRenderer.Reset(renderer);
    art->normalBackgroundPos = {0, 3, 1.6f};
    art->cartoonBackgroundPos = {0, 4, 3};

    // No walls listed: the mesh keeps its own, with a warning.
    eng::LogCapture log;
    art->SetEnvironmentBySetupType(nullptr, SetupType::MakeUp, LevelType::MakeUp1);
    art->SetEnvironmentBySetupType(nullptr, SetupType::Closet, LevelType::Closet3);
    EXPECT_EQ(art->wallName(), "Own");
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2);

    for (const char* n : {"Oak", "Walnut", "Birch", "Cherry"})
        art->closetMaterials.push_back(eng::MakeMaterial(n));
    // Closet3 has index 2, the third name. Toyroom1 has no closet number, so the same setup then
    // falls back to index 0.
    art->SetEnvironmentBySetupType(nullptr, SetupType::Closet, LevelType::Closet3);
    EXPECT_EQ(art->wallName(), "Birch");
    art->SetEnvironmentBySetupType(nullptr, SetupType::Closet, LevelType::Toyroom1);
    EXPECT_EQ(art->wallName(), "Oak");

    // The make-up wall is chosen from the level system's state, so both values must be set before
    // the call. Level 45 without closet levels gives a count of 1, the second of three walls.
    Tovan::GetSystem<LevelSystem>()->highestLevelNumber = 45;
    Tovan::GetSystem<LevelSystem>()->SetClosetLevels(false);
    for (const char* n : {"Blush", "Lilac", "Mint"})
        art->makeUpLevelBackgrounds.push_back(eng::MakeMaterial(n));
    art->SetEnvironmentBySetupType(nullptr, SetupType::MakeUp, LevelType::MakeUp1);
    EXPECT_EQ(art->wallName(), "Lilac");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "ProperSetupPlayedSoFarCount : 1"));

    // Backdrops stand by their tag; the bathroom takes none.
    eng::GameObject* kitchen = engine().CreateTemplate("Kitchen");
    kitchen->SetTag(kNormalBackdropTag);
    eng::GameObject* beach = engine().CreateTemplate("Beach");
    art->SetEnvironmentBySetupType(kitchen, SetupType::Fridge, LevelType::Fridge1);
    ASSERT_TRUE(art->backdrop());
    EXPECT_EQ(art->backdrop()->transform()->localPosition(), eng::Vec3(0, 3, 1.6f));
    art->SetEnvironmentBySetupType(beach, SetupType::Summer_House, LevelType::Summer_House1);
    EXPECT_EQ(art->backdrop()->transform()->localPosition(), eng::Vec3(0, 4, 3));
    // The pointer is kept to show that the bathroom call leaves the standing backdrop alone: the
    // beach passed to it is not put up anew, and the old one is not cleared.
    eng::GameObject* last = art->backdrop();
    art->SetEnvironmentBySetupType(beach, SetupType::Bathroom, LevelType::Bathroom1);
    EXPECT_EQ(art->backdrop(), last);
}

TEST_F(RoomsTest, LightAndOffsetFollowEachLevel) {
    auto remote = std::make_shared<eng::services::LocalRemoteValueStore>();
    // The remote store is shared by the whole process, so the former instance is held here and put
    // back at the end; otherwise later tests would read this test's challenge switch.
    auto previous = eng::services::RemoteValueStore::SetInstance(remote);
    remote->SetValue("is_weight_challenge_enable", true);

    eng::GameObject* sun = engine().CreateGameObject("Sun");
    auto* light = sun->AddComponent<eng::Light>();
    // This colour must be on the light before the controller is enabled, since that is when the
    // controller notes the colour it returns to when no row fits.
    light->SetColor({0.9f, 0.9f, 0.9f, 1});
    eng::GameObject* go = engine().CreateGameObject("RoomEnvironment");
    // The object stays inactive while its components are added and their fields filled, so they
    // are enabled with the light reference already in place.
    go->SetActive(false);
    auto* tint = go->AddComponent<LightController>();
    tint->mainLight.Reset(light);
    tint->lightInfos = {{SetupType::Petroom, {1, 0.8f, 0.6f, 1}}};
    tint->m_WeightChallengeLightColor = {0, 1, 0, 1};
    auto* environment = go->AddComponent<LevelEnvironmentController>();
    environment->m_WeightChallengeOffset = {0, -0.5f, 0};
    go->SetActive(true);

    Loaded(Level(SetupType::Petroom));
    EXPECT_EQ(light->color(), eng::Color(1, 0.8f, 0.6f, 1));
    EXPECT_EQ(go->transform()->position(), eng::Vec3(0, 0, 0));
    Loaded(Level(SetupType::Fridge, GameLevelType::CHALLENGE));
    EXPECT_EQ(light->color(), eng::Color(0, 1, 0, 1));
    EXPECT_EQ(go->transform()->position(), eng::Vec3(0, -0.5f, 0));
    // A second challenge load in a row is the case where simply adding the offset again would give
    // y -1; the position must stay at -0.5.
    Loaded(Level(SetupType::Fridge, GameLevelType::CHALLENGE));
    EXPECT_EQ(go->transform()->position(), eng::Vec3(0, -0.5f, 0)) << "once, not once per load";
    Loaded(Level(SetupType::Laundry));
    EXPECT_EQ(light->color(), eng::Color(0.9f, 0.9f, 0.9f, 1)) << "no row: the colour at enable";
    EXPECT_EQ(go->transform()->position(), eng::Vec3(0, 0, 0)) << "taken off for the next level";

    // The level kind is still CHALLENGE here, so the zero offset shows that the remote switch is
    // needed as well and that a change to it takes effect on a later load.
    remote->SetValue("is_weight_challenge_enable", false);
    Loaded(Level(SetupType::Fridge, GameLevelType::CHALLENGE));
    EXPECT_EQ(go->transform()->position(), eng::Vec3(0, 0, 0)) << "switch off";
    eng::services::RemoteValueStore::SetInstance(previous);
}

// The checks sit just either side of each step: Wake is absent at 3.9 s and there at 4.1 s, Sleep
// is absent at 25.9 s and there at 26.1 s. The dog therefore stays awake for about 22 s.
TEST_F(RoomsTest, TheDogWakesFourSecondsAfterTheFirstTouchAndSleepsAgain) {
    auto* dog = engine().CreateGameObject("Dog")->AddComponent<PetroomDog>();
    EventManager::Send(FirstInputEvent::Create());
    engine().RunSeconds(3.9, 0.05f);
    EXPECT_EQ(dog->lastTrigger(), "");
    engine().RunSeconds(0.2, 0.05f);
    EXPECT_EQ(dog->lastTrigger(), "Wake");
    engine().RunSeconds(21.8, 0.05f);
    EXPECT_EQ(dog->lastTrigger(), "Wake");
    engine().RunSeconds(0.2, 0.05f);
    EXPECT_EQ(dog->lastTrigger(), "Sleep");
    EXPECT_FALSE(dog->stepPending());

    // A win within 4 s drops the wake and sleeps at once; a win with nothing pending does nothing.
    auto* puppy = engine().CreateGameObject("Puppy")->AddComponent<PetroomDog>();
    EventManager::Send(FirstInputEvent::Create());
    engine().RunSeconds(2, 0.05f);
    // The win comes 2 s after the touch, while the wake is still pending. Sleep is read without a
    // frame in between, so it is triggered while the event is being sent.
    EventManager::Send(GameWonEvent::Create(nullptr));
    EXPECT_EQ(puppy->lastTrigger(), "Sleep");
    engine().RunSeconds(30, 0.05f);
    EXPECT_EQ(puppy->lastTrigger(), "Sleep");
}

TEST_F(RoomsTest, ToyRoomActsWhenABoxIsPutBack) {
    auto* room = engine().CreateGameObject("Toyroom")->AddComponent<ToyroomEnvironment>();
    int acted = 0;
    room->onBoxClose.push_back([&](ToyroomEnvironment&) { ++acted; });
    // An empty callback in the list must be passed over when the event arrives, and the real one
    // before it still runs once.
    room->onBoxClose.push_back(nullptr);
    EventManager::Send(BoxControlResetEvent::Create(nullptr));
    EXPECT_EQ(acted, 1);
}

} // namespace
