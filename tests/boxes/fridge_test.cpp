/*
 * Checks the doors that stand in front of a platform's boxes: how they open on a tap, close at
 * level end, shut on unload and get fitted to a spawned platform. The first fixture builds a door
 * from a hand-written template and drives it through events, counting openings with a recorder
 * object. Time passes only when a test ticks the engine, so a turn must be run out before its
 * final angle is read, and a level is loaded before each tap. Further tests read the shipped
 * templates and the door face rule, and the last fixture boots the game and taps through real
 * pointer input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/box_events.h"
#include "game/boxes/fridge_controller.h"
#include "game/config/config_vars.h"
#include "game/flow/boot_scene.h"
#include "game/flow/level_controller.h"
#include "game/framework/camera_system.h"
#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/levels/level_spawn_events.h"
#include "game/levels/level_templates.h"
#include "game/placement/input_events.h"
#include "platform/assets/assets.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/services/services.h"

using namespace game;

namespace {

class FridgeTest : public FrameworkTest {
protected:
    FridgeTest() {
        room = engine().CreateGameObject("Room");
        recorder = engine().CreateGameObject("recorder");
        EventManager::RegisterHandler<OnFridgeDoorOpened>(recorder,
                                                          [this](const OnFridgeDoorOpened&) { ++opened; });
    }

    // A door with a second wing and a close effect, as the platform data builds it.
    FridgeConroller* MakeDoor(float openAngle = -120, float duration = 0.5f) {
        DoorTemplate record;
        record.platform = "Room";
        record.door.hinge = {1.3f, 0, -0.8f};
        record.door.size = {2.6f, 4.6f, 0.06f};
        // The second wing starts as a copy of the finished first one, so hinge and size must be
        // set before this line. Only the hinge is then mirrored, from x 1.3 to -1.3.
        record.secondWing.push_back(record.door);
        record.secondWing[0].hinge.x = -1.3f;
        record.openAngle = openAngle;
        record.doorOpenDuration = duration;
        return BuildDoor(engine(), room->transform(), record);
    }

    // The door takes its setup from this event; its wing angle, for one, follows the setup type
    // sent here.
    void Load(SetupType setup) {
        auto level = std::make_shared<LevelData>();
        level->setupType = setup;
        EventManager::Send(LevelLoadedEvent::Create(level, LoadingType::None, 3));
    }
    void Tap() { EventManager::Send(FridgeControlInputEvent::Create()); }
    void Run(float seconds) {
        // The small margin stops rounding in the summed steps from adding a tick: Run(0.6f) makes
        // 30 ticks of 0.02, even if the sum ends a hair below 0.6.
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f)
            engine().Tick(0.02f);
    }
    // The local y angle in (-180, 180].
    static float AngleY(const eng::Transform* t) {
        // Folds a full-circle reading into signed degrees so that it can be compared with the
        // authored angle: 240 becomes -120. Exactly 180 stays, and -180 becomes 180.
        float y = t->localEulerAngles().y;
        while (y > 180)
            y -= 360;
        while (y <= -180)
            y += 360;
        return y;
    }
    static eng::GameObject* Wing(FridgeConroller* door) { return door->door2.get(); }

    eng::GameObject* room = nullptr;
    eng::GameObject* recorder = nullptr;
    int opened = 0;
};

// An authored angle smaller than 10 degrees either way is replaced by -120, while 10 and -10
// themselves are kept. The second wing opens to 120 whatever angle was authored.
TEST_F(FridgeTest, DoorOpensToItsAngleOrTheFallbackOnce) {
    struct Case {
        float authored, opensTo;
    };
    const Case cases[] = {{0, -120}, {5, -120}, {-9.9f, -120}, {-10, -10}, {10, 10}, {95, 95}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.authored);
        opened = 0;
        FridgeConroller* door = MakeDoor(c.authored);
        Load(SetupType::Fridge);
        Tap();
        Tap(); // a second tap on an open door does nothing
        // Read before any tick, so the event must go out with the tap itself and not when the turn
        // ends.
        EXPECT_EQ(opened, 1);
        Run(0.6f);
        EXPECT_NEAR(AngleY(door->transform()), c.opensTo, 0.05f);
        EXPECT_NEAR(AngleY(Wing(door)->transform()), 120, 0.05f);
        // The wing is reached through the door, so its pointer is fetched before the door is
        // destroyed. Both go, so that the next case has only its own door to load and tap.
        eng::GameObject* wing = Wing(door);
        engine().DestroyImmediate(door->gameObject());
        engine().DestroyImmediate(wing);
    }
}

TEST_F(FridgeTest, BathroomDoorLetsLaterTapsThroughAndItsWingOpensLess) {
    struct Case {
        SetupType setup;
        float wingAngle;
        bool colliderAfterOpening;
    };
    for (Case c : {Case{SetupType::Fridge, 120, true}, Case{SetupType::Closet, 120, true},
                   Case{SetupType::Bathroom, 90, false}}) {
        SCOPED_TRACE(int(c.setup));
        FridgeConroller* door = MakeDoor();
        Load(c.setup);
        // Loading the level alone has to set the wing angle; no tap has been sent yet.
        EXPECT_EQ(door->rotateAngle, c.wingAngle);
        Tap();
        Run(0.6f);
        EXPECT_NEAR(AngleY(Wing(door)->transform()), c.wingAngle, 0.05f);
        // An open bathroom door switches its collider off so that taps reach what lies behind it,
        // while fridge and closet doors keep theirs on.
        EXPECT_EQ(door->GetComponent<eng::BoxCollider>()->enabled(), c.colliderAfterOpening);
        engine().DestroyImmediate(door->gameObject());
    }
}

// Follows one close in order: the event, the turn a frame later, the shake of the room near the
// end of the turn, then the effect. The room is the door's parent, so a shake that did not end at
// 0 would leave the whole platform tilted.
TEST_F(FridgeTest, LevelEndClosesWithEffectAndShakeThatEndsWhereItBegan) {
    FridgeConroller* door = MakeDoor(-120, 0.5f);
    eng::GameObject* effect = door->closeParticle.get();
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->activeSelf()) << "hidden from the start";
    Load(SetupType::Fridge);
    Tap();
    Run(0.6f);
    EventManager::Send(CloseFridgeDoorEvent::Create());
    EXPECT_TRUE(door->isDoorOpened) << "the close starts a frame later";
    Run(0.3f);
    // The flag drops when the turn starts, not when it ends: at 0.3 s the 0.5 s turn is still
    // under way.
    EXPECT_FALSE(door->isDoorOpened);
    EXPECT_FALSE(effect->activeSelf()) << "still turning";
    // The shake starts 0.85 x 0.5 s after the turn began.
    bool shook = false;
    // The shake returns to 0, so a single look afterwards would miss it. These 20 ticks of 0.01
    // cover about 0.3 to 0.5 s after the event, and the shake is due at about 0.43 s, so its swing
    // is caught as it happens.
    for (int i = 0; i < 20; ++i) {
        engine().Tick(0.01f);
        shook = shook || std::abs(AngleY(room->transform())) > 0.1f;
    }
    EXPECT_TRUE(shook);
    // Long enough for both the turn and the shake to finish before the resting angles are read.
    Run(0.5f);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_NEAR(AngleY(door->transform()), 0, 0.05f);
    EXPECT_NEAR(AngleY(Wing(door)->transform()), 0, 0.05f);
    EXPECT_NEAR(AngleY(room->transform()), 0, 0.05f);
}

// The unload comes 0.2 s into a 0.5 s close. Whatever the close still had to do must be dropped,
// or the effect would appear in the next level.
TEST_F(FridgeTest, UnloadDuringTheCloseLeavesTheEffectHiddenAndTheDoorShut) {
    FridgeConroller* door = MakeDoor(-120, 0.5f);
    Load(SetupType::Fridge);
    Tap();
    Run(0.6f);
    EventManager::Send(CloseFridgeDoorEvent::Create());
    Run(0.2f);
    EventManager::Send(LevelUnloadedEvent::Create());
    // Runs well past the moment when the effect would have been shown, so finding it hidden means
    // it was cancelled and not merely late.
    Run(1);
    EXPECT_FALSE(door->closeParticle->activeSelf());
    EXPECT_NEAR(AngleY(door->transform()), 0, 0.05f);

    // The next level starts shut and opens again on its own tap.
    Load(SetupType::Fridge);
    EXPECT_NEAR(AngleY(Wing(door)->transform()), 0, 0.05f);
    Tap();
    // The count is not reset between the two levels: one opening in each gives 2.
    EXPECT_EQ(opened, 2);
}

TEST_F(FridgeTest, ShippedDoorsBelongToPlatformsAndCatchTheFirstTap) {
    // Opened before the folder is read, so that errors logged while loading are counted.
    eng::LogCapture log;
    LevelTemplates platforms;
    platforms.LoadFolder(std::filesystem::path(TIDYUP_ASSETS_DIR) / LevelTemplates::kFolder);
    auto doors = std::make_shared<DoorTemplates>();
    // Doors and platforms come from the same folder and are tied together by name, so a door whose
    // platform has been renamed would never be fitted. The loop below checks both sides for each
    // name.
    doors->LoadFolder(std::filesystem::path(TIDYUP_ASSETS_DIR) / LevelTemplates::kFolder);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
    ASSERT_GE(doors->size(), 2u);
    for (const char* name : {"Fridge_Platform", "Fridge_Platform_Double", "Bathroom_Platform"}) {
        SCOPED_TRACE(name);
        const DoorTemplate* door = doors->Find(name);
        ASSERT_NE(door, nullptr);
        EXPECT_NE(platforms.FindPlatform(name), nullptr);
    }

    // Fitted on spawn: a ray from the fridge camera pose to the shelves meets the door first.
    auto* fitter = engine().CreateGameObject("Doors")->AddComponent<FridgeDoorFitter>();
    fitter->templates = doors;
    eng::GameObject* platform = engine().CreateGameObject("Fridge_Platform");
    EventManager::Send(
        PlatformSpawnedEvent::Create(eng::Handle<eng::GameObject>(platform), eng::Handle<eng::Component>()));
    // The same spawn is announced twice on purpose: the fitter must see that this platform already
    // has its door.
    EventManager::Send(
        PlatformSpawnedEvent::Create(eng::Handle<eng::GameObject>(platform), eng::Handle<eng::Component>()));
    EXPECT_EQ(engine().FindObjectsOfType<FridgeConroller>().size(), 1u) << "fitted once";
    const eng::Vec3 camera{0, 2.3f, -6.2f};
    eng::RaycastHit hit;
    ASSERT_TRUE(eng::Physics::Raycast({camera, (eng::Vec3(0.4f, 2, 0) - camera).Normalized()}, &hit));
    EXPECT_NE(hit.collider->gameObject()->GetComponent<FridgeConroller>(), nullptr);
    // Cleared away so that the rays below meet only what stands on the double platform.
    engine().DestroyImmediate(platform);

    // A double door takes the tap on either closed wing: nothing behind it is reachable first.
    eng::GameObject* twin = engine().CreateGameObject("Fridge_Platform_Double");
    EventManager::Send(
        PlatformSpawnedEvent::Create(eng::Handle<eng::GameObject>(twin), eng::Handle<eng::Component>()));
    // Two aims on each side of the middle. The object hit must carry the controller itself, since
    // that is what a tap has to find.
    for (float x : {-1.2f, -0.3f, 0.3f, 1.2f}) {
        SCOPED_TRACE(x);
        ASSERT_TRUE(eng::Physics::Raycast({camera, (eng::Vec3(x, 1, 0) - camera).Normalized()}, &hit));
        EXPECT_NE(hit.collider->gameObject()->GetComponent<FridgeConroller>(), nullptr);
    }

    // A record with no platform or a broken file is left out with an error.
    DoorTemplates broken;
    // The first text is valid JSON with a record that names no platform; the second cannot be
    // parsed. Both calls report failure and neither leaves a record behind.
    EXPECT_FALSE(broken.LoadText("bad.json", R"({"doors": [{"openAngle": 30}]})"));
    EXPECT_FALSE(broken.LoadText("bad.json", "{"));
    EXPECT_EQ(broken.size(), 0u);
}

// Only the exact words "glass" and "solid" decide the face. An empty column falls back to the
// alpha in silence, and an unknown word does so with one error: "Solid" with a capital is read as
// solid through its alpha of 1, not through its name.
TEST(DoorFace, ReadFromItsColumnOrElseFromTheAlpha) {
    struct Case {
        const char* face;
        float alpha;
        DoorFace read;
        bool logged;
    };
    const Case cases[] = {
        {"glass", 1, DoorFace::Glass, false},  {"solid", 0.4f, DoorFace::Solid, false},
        {"", 0.4f, DoorFace::Glass, false},    {"", 1, DoorFace::Solid, false},
        {"wood", 0.4f, DoorFace::Glass, true}, {"Solid", 1, DoorFace::Solid, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        eng::LogCapture log;
        EXPECT_EQ(ReadDoorFace(c.face, c.alpha), c.read);
        EXPECT_EQ(log.Count(eng::LogLevel::Error), c.logged ? 1 : 0);
    }
}

// The real game: its first level's door covers the boxes until the player's first tap on
// it, then turns out of the way.
class BootedFridgeTest : public FrameworkTest {
protected:
    // Assets, services, config and input are global, so they are put into a known state before the
    // services start and the game boots.
    BootedFridgeTest() {
        eng::Assets::SetRoot(TIDYUP_ASSETS_DIR);
        eng::services::ResetToLocalStandIns();
        ConfigVars::ResetInstance();
        eng::Input::Reset();
        EXPECT_TRUE(GameBoot::StartServices({}, nullptr));
        boot = std::make_unique<GameBoot>(engine());
        boot->Start();
        // Four seconds of frames, for the first level and its door to be in place before a test
        // looks at them.
        engine().RunFrames(240, 1.0f / 60.0f);
        eng::GameObject* recorder = engine().CreateGameObject("recorder");
        EventManager::RegisterHandler<OnFridgeDoorOpened>(recorder,
                                                          [this](const OnFridgeDoorOpened&) { ++opened; });
    }
    ~BootedFridgeTest() override {
        // The game goes first, while the services it was started with still stand; only then are
        // the globals reset for the next test.
        boot.reset();
        eng::services::ResetToLocalStandIns();
        ConfigVars::ResetInstance();
        eng::Input::Reset();
    }
    // Returns what a tap at this screen point would meet first, or null when nothing lies within
    // 100 units.
    eng::GameObject* HitAt(eng::Vec2 screen) {
        eng::RaycastHit hit;
        eng::Camera* camera = Tovan::FindRegistered<CameraSystem>()->MainCamera();
        if (!eng::Physics::Raycast(camera->ScreenPointToRay(screen), &hit, 100.0f)) return nullptr;
        return hit.collider->gameObject();
    }
    std::vector<eng::Vec2> BoxPoints() {
        std::vector<eng::Vec2> out;
        eng::Camera* camera = Tovan::FindRegistered<CameraSystem>()->MainCamera();
        for (BoxConroller* box : engine().FindObjectsOfType<BoxConroller>())
            if (eng::Collider* pick = box->pickCollider.get()) {
                // Uses the centre of the collider that picks the box, which is what a player would
                // aim at. Boxes without such a collider are skipped.
                eng::Vec3 p = camera->WorldToScreenPoint(pick->bounds().center);
                out.push_back({p.x, p.y});
            }
        return out;
    }
    std::unique_ptr<GameBoot> boot;
    int opened = 0;
};

TEST_F(BootedFridgeTest, FirstTapOpensTheDoorThatCoveredTheBoxes) {
    auto doors = engine().FindObjectsOfType<FridgeConroller>();
    ASSERT_EQ(doors.size(), 1u);
    FridgeConroller* door = doors.front();
    // Taken once while the door is shut and used again after it opens, so the same points compare
    // before and after.
    const std::vector<eng::Vec2> points = BoxPoints();
    // Without any points the loops below would pass without checking anything.
    ASSERT_FALSE(points.empty());
    for (eng::Vec2 p : points) {
        eng::GameObject* hit = HitAt(p);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->GetComponent<FridgeConroller>(), door);
    }
    // Press and release are queued in separate frames at one point, so the game sees an ordinary
    // tap without a drag.
    eng::Input::Queue({eng::PointerEventType::Down, 0, points.front()});
    engine().RunFrames(1, 1.0f / 60.0f);
    eng::Input::Queue({eng::PointerEventType::Up, 0, points.front()});
    engine().RunFrames(60, 1.0f / 60.0f);
    EXPECT_TRUE(door->isDoorOpened);
    EXPECT_EQ(opened, 1);
    for (eng::Vec2 p : points) {
        eng::GameObject* hit = HitAt(p);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->GetComponent<FridgeConroller>(), nullptr) << "the open door is out of the way";
    }
}

} // namespace
