/*
 * Runs the level spawners for platform, fridge floors, boxes and camera on shipped records and on
 * small hand-made levels, and checks what they leave in the scene. The fixture hands them one
 * shared set of scene templates, built from records that are read once per process. The spawners
 * depend on each other through the scene: the platform brings the built-in boxes that default
 * records claim and takes the floors under it, so most tests spawn it first. Further tests cover
 * the camera pose a platform picks, whether rooms fit a portrait screen, and what a touch ray
 * hits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "framework/framework_fixture.h"
#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_controller.h"
#include "game/flow/level_spawn.h"
#include "game/flow/level_spawn_boxes.h"
#include "game/flow/template_builders.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_templates.h"
#include "game/levels/seasonal_mode.h"
#include "game/placement/object_data.h"
#include "game/placement/side_controller.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/remote_values.h"
#include "platform/tween/tween.h"
#include "seam_fakes.h"

using namespace game;

namespace {

// The function-local static reads the template folder on the first call and returns the same
// records afterwards. Tests share them, which is why they are handed out as const: a change made
// by one test would show up in the next.
std::shared_ptr<const LevelTemplates> ShippedTemplates() {
    static std::shared_ptr<const LevelTemplates> records = [] {
        auto t = std::make_shared<LevelTemplates>();
        t->LoadFolder(std::string(TIDYUP_ASSETS_DIR) + "/Templates");
        return std::shared_ptr<const LevelTemplates>(t);
    }();
    return records;
}

BoxData Box(const char* prefab, eng::Vec3 at) {
    BoxData b;
    b.Prefab = prefab;
    b.TransformData.position = at;
    return b;
}

// Names no prefab, because a default box isn't built from a template: the box spawner takes one
// that the spawned platform already contains. A level with such a record therefore needs its
// platform spawned first.
BoxData DefaultBox() {
    BoxData b;
    b.isDefaultBox = true;
    return b;
}

// Holds the four spawners under one scene object, sharing one SceneTemplates, plus a minimal
// fridge level that tests extend. The level is a plain member, so a test that loops over cases has
// to reset the fields it changed.
class SpawnerTest : public FrameworkTest {
protected:
    SpawnerTest() {
        // The records are shared between tests, but the scene templates are made anew for each
        // one, since they build their objects in this test's engine.
        templates = std::make_shared<SceneTemplates>(engine(), ShippedTemplates());
        templates->LoadLookOverrides(std::string(TIDYUP_ASSETS_DIR) + "/Templates/Looks");
        eng::GameObject* scene = engine().CreateGameObject("GameScene");
        platforms = Add<PlatformSpawnController>(scene);
        floors = Add<FridgeFloorsSpawnController>(scene);
        boxes = Add<BoxSpawnController>(scene);
        cameras = Add<CameraSpawnController>(scene);
        level.id = 5;
        level.LevelPrefab = "Fridge_Platform";
        level.drawerData = "Fridge_Fixture";
    }
    // Works for a component type that has a templates member; it is set right after the component
    // is added, so a spawner is ready for Spawn as soon as this returns.
    template <class T> T* Add(eng::GameObject* scene) {
        T* s = engine()
                   .CreateGameObject(eng::ShortTypeName<T>(), scene->transform())
                   ->template AddComponent<T>();
        s->templates = templates;
        return s;
    }
    // Looks at direct children only and picks them by the name prefix. A built-in shelf nested
    // deeper in the platform, or named otherwise, would not be found.
    static std::vector<eng::GameObject*> Shelves(eng::GameObject* platform) {
        std::vector<eng::GameObject*> out;
        for (eng::Transform* c : platform->transform()->children())
            if (c->gameObject()->name().starts_with("Platform_")) out.push_back(c->gameObject());
        return out;
    }
    // Keeps the position of every entry, so index i still belongs to the i-th spawned box. An
    // entry whose box was destroyed comes back as null, as after a platform took its built-in box
    // along.
    std::vector<BaseBoxGrid*> Spawned() const {
        std::vector<BaseBoxGrid*> out;
        for (auto& h : boxes->SpawnedBoxes())
            out.push_back(h.get());
        return out;
    }

    std::shared_ptr<SceneTemplates> templates;
    PlatformSpawnController* platforms = nullptr;
    FridgeFloorsSpawnController* floors = nullptr;
    BoxSpawnController* boxes = nullptr;
    CameraSpawnController* cameras = nullptr;
    LevelData level;
};

TEST_F(SpawnerTest, EveryShippedTemplateBuildsWithItsCellsAndRig) {
    eng::LogCapture log;
    const LevelTemplates& r = templates->records();
    for (const auto& [name, rec] : r.Platforms())
        EXPECT_NE(templates->Platform(name), nullptr) << name;
    for (const auto& [name, rec] : r.Fixtures())
        EXPECT_NE(templates->Fixture(name), nullptr) << name;
    for (const auto& [name, rec] : r.Baskets())
        EXPECT_NE(templates->Basket(name), nullptr) << name;
    for (const auto& [name, rec] : r.Backgrounds())
        EXPECT_NE(templates->Background(name), nullptr) << name;
    EXPECT_EQ(templates->Floors().size(), r.Floors().size());
    for (const auto& [name, rec] : r.Boxes()) {
        const eng::GameObject* box = templates->Box(name);
        ASSERT_NE(box, nullptr) << name;
        auto* grid = box->GetComponent<BaseBoxGrid>();
        ASSERT_NE(grid, nullptr) << name;
        // The tuples fix which axis is which: rows run along Y, columns along X and floors along
        // Z. Swapping two of them in the builder would pass unnoticed for a box with equal sizes,
        // but not for the others.
        EXPECT_EQ(std::tuple(grid->_sizeY, grid->_sizeX, grid->_sizeZ, grid->boxType),
                  std::tuple(rec.rows, rec.columns, rec.floors, rec.boxType))
            << name;
        auto* controller = box->GetComponentInChildren<BoxConroller>(true);
        ASSERT_NE(controller, nullptr) << name;
        EXPECT_EQ(controller->parentTransform.get(), box->transform()) << name;
        EXPECT_EQ(controller->zoomType, rec.zoomType) << name;
        // Any box may be locked by a level, so every box carries a (hidden) lock.
        EXPECT_NE(box->GetComponentInChildren<BoxLockVisuals>(true), nullptr) << name;
        // An open box catches cell touches on its own object; a bowl's slots catch its own.
        if (!rec.IsBowl()) EXPECT_NE(box->GetComponent<eng::BoxCollider>(), nullptr) << name;
    }
    for (const auto& [name, rec] : r.Objects()) {
        const eng::GameObject* object = templates->Object(name);
        ASSERT_NE(object, nullptr) << name;
        auto* cells = object->GetComponent<ObjectGridDataContainer>();
        ASSERT_NE(cells, nullptr) << name;
        EXPECT_EQ(cells->ObjectData.gridSize(), rec.objectData.gridSize()) << name;
        // Every shape stays inside the object's cells with a margin: Length columns on x, Height
        // floors on y, Width rows on z; together they reach across most of the footprint.
        const eng::Vec3 span =
            template_mesh::ObjectSpan(rec.objectData.Width, rec.objectData.Height, rec.objectData.Length);
        constexpr float kMargin = 0.001f;
        // The bounds start inside out, so the first part replaces them whatever its position. For
        // an object without any mesh they stay that way: the margin check below would pass, but
        // hi.x - lo.x is then about -2e9 and the fill check fails.
        eng::Vec3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        for (const eng::MeshRenderer* part : object->GetComponentsInChildren<eng::MeshRenderer>(true)) {
            const eng::Bounds b = part->bounds();
            lo = {std::min(lo.x, b.min().x), std::min(lo.y, b.min().y), std::min(lo.z, b.min().z)};
            hi = {std::max(hi.x, b.max().x), std::max(hi.y, b.max().y), std::max(hi.z, b.max().z)};
        }
        // An object is centred on x and z but stands on y = 0, hence half spans on two axes and a
        // full span on the third. With span.x = 2 the shape may reach from -0.999 to 0.999. The
        // base may dip by 1e-4 for rounding but needs no margin.
        EXPECT_TRUE(lo.x >= -span.x * 0.5f + kMargin && hi.x <= span.x * 0.5f - kMargin && lo.y >= -1e-4f &&
                    hi.y <= span.y - kMargin && lo.z >= -span.z * 0.5f + kMargin &&
                    hi.z <= span.z * 0.5f - kMargin)
            << name << " reaches " << lo.x << " " << lo.y << " " << lo.z << " to " << hi.x << " " << hi.y
            << " " << hi.z << " in cells of " << span.x << " " << span.y << " " << span.z;
        // Reaching over 60 % of one axis is enough, so a long thin object passes: in a span of 3
        // by 1 it must be longer than 1.8 on x or wider than 0.6 on z.
        EXPECT_TRUE(hi.x - lo.x > span.x * 0.6f || hi.z - lo.z > span.z * 0.6f) << name << " fills its cells";
        // A drag along placed objects is projected by the sides: four faces and the top.
        EXPECT_EQ(object->GetComponentsInChildren<SideController>(true).size(), 5u) << name;
    }
    // Has to come before the lookup below, which logs an error on purpose into the same capture.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);

    EXPECT_EQ(templates->Box("NoSuchBox"), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "No box template is named 'NoSuchBox'"));
}

// Spawns and despawns each shipped level in turn with the same four spawners, so something left
// over from one level can also disturb the next.
TEST_F(SpawnerTest, EveryShippedLevelSpawnsWhole) {
    LevelContent content = LevelContent::Load(TIDYUP_ASSETS_DIR);
    ASSERT_FALSE(content.levels.empty());
    // The spawners are given no camera; the camera spawner has to find this one in the scene, so
    // it must exist before the loop starts.
    eng::GameObject* cameraObject = engine().CreateGameObject("Main Camera");
    cameraObject->SetTag("MAINCamera");
    cameraObject->AddComponent<eng::Camera>();
    for (const auto& asset : content.levels) {
        auto* data = dynamic_cast<const LevelData*>(asset.get());
        ASSERT_NE(data, nullptr);
        eng::LogCapture log;
        // The order matters: the platform comes before the boxes because default boxes are taken
        // from it. Equal counts below then mean that no record was dropped for an unknown template
        // or a missing built-in box.
        for (LevelDataSpawnController* s :
             std::initializer_list<LevelDataSpawnController*>{platforms, floors, boxes, cameras})
            s->Spawn(*data);
        EXPECT_EQ(boxes->SpawnedBoxes().size(), data->BoxDatas.size()) << "level " << data->id;
        EXPECT_EQ(floors->SpawnedFloors().size(), data->fridgeFloorsData.size()) << "level " << data->id;
        for (const auto& e : log.entries())
            if (e.level == eng::LogLevel::Error) ADD_FAILURE() << "level " << data->id << ": " << e.message;
        // Every box is locked as its record says.
        for (size_t i = 0; i < boxes->SpawnedBoxes().size() && i < data->BoxDatas.size(); ++i) {
            BaseBoxGrid* grid = boxes->SpawnedBoxes()[i].get();
            ASSERT_NE(grid, nullptr);
            auto* box = grid->GetComponentInChildren<BoxConroller>();
            const LockState lock = data->BoxDatas[i].lockState;
            EXPECT_EQ(box->IsLockedBox(), lock == LockState::FindKey) << "level " << data->id << " box " << i;
            // A rewarded-video lock in the record is not enough: a box whose type rules such locks
            // out must stay without one, so the expectation asks the box itself as well.
            EXPECT_EQ(box->IsRewardedVideoBox(), lock == LockState::RwLock && !box->IsBoxTypeNonRV())
                << "level " << data->id << " box " << i;
            EXPECT_EQ(grid->isDefaultBox, data->BoxDatas[i].isDefaultBox)
                << "level " << data->id << " box " << i;
        }
        // Despawns in the spawning order, so the platform goes first and takes along the floors
        // and built-in boxes under it. The floor and box spawners must then cope with entries that
        // are already gone.
        for (LevelDataSpawnController* s :
             std::initializer_list<LevelDataSpawnController*>{platforms, floors, boxes, cameras})
            s->Despawn();
    }
}

// Two object types may share a mesh or a colour, but not mesh, colour and accent together. The set
// refuses a triple it already holds, and insert then reports false in second, so the failure names
// the later of the two types.
TEST_F(SpawnerTest, EveryObjectTypeLooksDifferentFromTheOthers) {
    std::set<std::tuple<MeshKind, std::string, std::string>> looks;
    for (const auto& [name, rec] : ShippedTemplates()->Objects()) {
        const TemplateLook& look = templates->ObjectLook(rec);
        EXPECT_TRUE(looks.insert({look.mesh, look.color, look.accent}).second)
            << name << " looks like another object type";
    }
}

TEST_F(SpawnerTest, BuiltInShelvesGiveWayToFloorsOnlyInFridgeLevels) {
    struct Case {
        SetupType setup;
        bool withFloors;
        bool shelvesActive;
    };
    // Both conditions are needed to hide the shelves: a fridge level without floors keeps them,
    // and so does a bathroom level that does list a floor.
    const Case cases[] = {{SetupType::Fridge, true, false},
                          {SetupType::Fridge, false, true},
                          {SetupType::Bathroom, true, true}};
    for (const Case& c : cases) {
        level.setupType = c.setup;
        // The level outlives the case, so a floor added for the first case would otherwise still
        // be there in the second.
        level.fridgeFloorsData.clear();
        if (c.withFloors)
            level.fridgeFloorsData.push_back({"FridgeFloor_Glass", {{0, 1.5f, 0}, {}, {1, 1, 1}}});
        platforms->Spawn(level);
        floors->Spawn(level);
        eng::GameObject* platform = platforms->spawnedPlatform.get();
        ASSERT_NE(platform, nullptr);
        auto shelves = Shelves(platform);
        ASSERT_FALSE(shelves.empty());
        for (eng::GameObject* s : shelves)
            EXPECT_EQ(s->activeSelf(), c.shelvesActive) << int(c.setup);
        ASSERT_EQ(floors->SpawnedFloors().size(), c.withFloors ? 1u : 0u);
        if (c.withFloors) {
            EXPECT_EQ(floors->SpawnedFloors()[0]->transform()->parent(), platform->transform());
            EXPECT_TRUE(
                eng::Approximately(floors->SpawnedFloors()[0]->transform()->position(), {0, 1.5f, 0}));
        }
        // Floors go first here, while they still exist; the opposite order, where the platform has
        // already taken them along, has its own test below.
        floors->Despawn();
        platforms->Despawn();
    }
}

TEST_F(SpawnerTest, PlatformCarriesFixtureAndBackgroundAndGoesAwayOnce) {
    level.drawerPosition = {0, -0.2f, 0.1f};
    level.Background = "Kitchen_Wall";
    int spawnedEvents = 0, despawnedEvents = 0;
    eng::GameObject* listener = engine().CreateGameObject("Listener");
    // The comparison inside the handler also fixes the order within Spawn: spawnedPlatform must be
    // set before the event is sent, or a listener that reads it would see nothing.
    EventManager::RegisterHandler<PlatformSpawnedEvent>(listener, [&](const PlatformSpawnedEvent& e) {
        ++spawnedEvents;
        EXPECT_EQ(e.SpawnedPlatform.get(), platforms->spawnedPlatform.get());
    });
    EventManager::RegisterHandler<PlatformDespawnedEvent>(
        listener, [&](const PlatformDespawnedEvent&) { ++despawnedEvents; });
    // Counted after the listener was created, so that the listener doesn't show up as a leftover
    // of the level.
    const size_t before = engine().objectCount();
    platforms->Spawn(level);
    eng::GameObject* platform = platforms->spawnedPlatform.get();
    ASSERT_NE(platform, nullptr);
    eng::Transform* fixture = platform->transform()->Find("Fridge_Fixture");
    ASSERT_NE(fixture, nullptr);
    EXPECT_TRUE(eng::Approximately(fixture->position(), level.drawerPosition));
    EXPECT_NE(fixture->GetComponent<Platform>(), nullptr);
    EXPECT_NE(platform->transform()->Find("Kitchen_Wall"), nullptr);

    platforms->Despawn();
    platforms->Despawn(); // nothing left: no second event
    EXPECT_EQ(std::tuple(spawnedEvents, despawnedEvents), std::tuple(1, 1));
    // Nothing of the level is left; services the boxes woke stay.
    EXPECT_LE(engine().objectCount(), before + 3);
    EXPECT_EQ(engine().Find("Fridge_Platform"), nullptr);
}

// Covers floors that arrive before there is a platform: they wait without a parent and are adopted
// when it spawns. The unknown template in the middle is left out without leaving a gap, so index 1
// is the wire floor at height 2.1 and not an empty entry.
TEST_F(SpawnerTest, FloorsSpawnedBeforeThePlatformMoveUnderIt) {
    level.fridgeFloorsData = {{"FridgeFloor_Glass", {{0, 0.9f, 0}, {}, {1, 1, 1}}},
                              {"FridgeFloor_Missing", {}},
                              {"FridgeFloor_Wire", {{0, 2.1f, 0}, {}, {1, 1, 1}}}};
    eng::LogCapture log;
    floors->Spawn(level);
    ASSERT_EQ(floors->SpawnedFloors().size(), 2u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "FridgeFloor_Missing"));
    for (auto& f : floors->SpawnedFloors())
        EXPECT_EQ(f->transform()->parent(), nullptr);
    platforms->Spawn(level);
    eng::Transform* platform = platforms->spawnedPlatform->transform();
    for (auto& f : floors->SpawnedFloors())
        EXPECT_EQ(f->transform()->parent(), platform);
    EXPECT_TRUE(eng::Approximately(floors->SpawnedFloors()[1]->transform()->position(), {0, 2.1f, 0}));

    // The floors went with the platform: the floor spawner has nothing left to destroy.
    const size_t withLevel = engine().objectCount();
    platforms->Despawn();
    const size_t afterPlatform = engine().objectCount();
    EXPECT_LT(afterPlatform, withLevel);
    floors->Despawn();
    // An unchanged count shows that the floor spawner let go of its dead entries without
    // destroying anything more.
    EXPECT_EQ(engine().objectCount(), afterPlatform);
    EXPECT_TRUE(floors->SpawnedFloors().empty());
}

// Ids are given by height from the bottom up, starting at 1, while the spawned list keeps the
// order of the records. The heights here are 3, 0.2, 1 and 2, which gives the ids 4, 1, 2 and 3.
TEST_F(SpawnerTest, BoxIdsFollowHeightAndDefaultBoxesComeFromThePlatform) {
    level.BoxDatas = {Box("Fridge_Shelf_Mid", {0, 3, 0}), DefaultBox(), Box("Fridge_Shelf_MidLow", {0, 1, 0}),
                      Box("Fridge_Shelf_Mid", {0, 2, 0})};
    eng::GameObject* firstBox = nullptr;
    size_t announced = 0;
    eng::GameObject* listener = engine().CreateGameObject("Listener");
    EventManager::RegisterHandler<FirstBoxEvent>(listener,
                                                 [&](const FirstBoxEvent& e) { firstBox = e.BaseBox.get(); });
    EventManager::RegisterHandler<BoxesSpawnedEvent>(
        listener, [&](const BoxesSpawnedEvent& e) { announced = e.SpawnedBoxes.size(); });

    platforms->Spawn(level);
    boxes->Spawn(level);
    std::vector<BaseBoxGrid*> spawned = Spawned();
    ASSERT_EQ(spawned.size(), 4u);
    std::vector<int> ids;
    for (BaseBoxGrid* g : spawned)
        ids.push_back(g->boxID);
    // The platform's built-in crisper sits lowest (y 0.2).
    EXPECT_EQ(ids, (std::vector<int>{4, 1, 2, 3}));
    EXPECT_TRUE(spawned[1]->transform()->IsChildOf(platforms->spawnedPlatform->transform()));
    // The first box is the one of the first record, even though it is the highest and has id 4;
    // neither height nor id decides it.
    EXPECT_EQ(firstBox, spawned[0]->gameObject());
    EXPECT_EQ(announced, 4u);
}

TEST_F(SpawnerTest, BoxesThatWentWithThePlatformAreNotDestroyedAgain) {
    level.BoxDatas = {DefaultBox(), Box("Fridge_Shelf_Mid", {0, 1, 0})};
    int despawned = 0;
    eng::GameObject* listener = engine().CreateGameObject("Listener");
    EventManager::RegisterHandler<BoxesDespawnedEvent>(listener,
                                                       [&](const BoxesDespawnedEvent&) { ++despawned; });
    size_t before = 0;
    for (int round = 0; round < 3; ++round) {
        platforms->Spawn(level);
        boxes->Spawn(level);
        ASSERT_EQ(Spawned().size(), 2u);
        platforms->Despawn(); // takes the built-in box with it
        // The entry is still in the list but its handle now gives null. The box spawner's Despawn
        // has to skip it, destroy the second box, which was built from a template, and clear the
        // list.
        EXPECT_EQ(Spawned()[0], nullptr);
        boxes->Despawn();
        EXPECT_TRUE(boxes->SpawnedBoxes().empty());
        // The first round wakes the services the boxes use; later rounds leave nothing behind.
        if (round == 0) before = engine().objectCount();
        EXPECT_EQ(engine().objectCount(), before) << "round " << round;
    }
    EXPECT_EQ(despawned, 3);
}

// Of the four records two survive: the first default box takes the platform's only built-in one,
// the second finds none left, the third names no known template, and the fourth is built as usual.
// A bad record must not stop the ones after it.
TEST_F(SpawnerTest, TooManyDefaultBoxesOrAnUnknownTemplateLeaveThoseBoxesOut) {
    level.BoxDatas = {DefaultBox(), DefaultBox(), Box("NoSuchShelf", {0, 1, 0}),
                      Box("Fridge_Shelf_Mid", {0, 2, 0})};
    eng::LogCapture log;
    platforms->Spawn(level); // one built-in box
    boxes->Spawn(level);
    EXPECT_EQ(Spawned().size(), 2u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "more default boxes than its platform has"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "NoSuchShelf"));
}

TEST_F(SpawnerTest, TheTimedBoxIsDrawnOnlyAmongPlainBoxes) {
    BoxData labelled = Box("Fridge_Shelf_Big", {0, 1, 0});
    labelled.itemGroup = ItemGroup::Dairy;
    BoxData ice = Box("Fridge_Shelf_Mid", {0, 2, 0});
    ice.isIceBox = true;
    // Four boxes that must not be drawn, each for its own reason: one has an item group, one is an
    // ice box, and two are ruled out by their template. A plain box added after them lands at
    // index 4, the value the first case expects.
    const std::vector<BoxData> excluded = {labelled, ice, Box("Fridge_Drawer_Small", {0, 3, 0}),
                                           Box("Fridge_EggTray", {0, 4, 0})};
    struct Case {
        const char* what;
        bool offered;
        SetupType setup;
        bool withPlainBox;
        int timedAt; // index of the timed box, -1 for none
    };
    const Case cases[] = {
        {"a plain box among excluded ones", true, SetupType::Fridge, true, 4},
        {"only excluded boxes", true, SetupType::Fridge, false, -1},
        {"no timed challenge", false, SetupType::Fridge, true, -1},
        {"a laundry level", true, SetupType::Laundry, true, -1},
    };
    for (const Case& c : cases) {
        tidyup_test::Provide<tidyup_test::FakeTimedContent>().box = [&c] { return c.offered; };
        level.setupType = c.setup;
        level.BoxDatas = excluded;
        if (c.withPlainBox) level.BoxDatas.push_back(Box("Fridge_Shelf_Mid", {0, 5, 0}));
        // No platform is spawned here, which works because none of these records is a default box.
        boxes->Spawn(level);
        std::vector<BaseBoxGrid*> spawned = Spawned();
        ASSERT_EQ(spawned.size(), level.BoxDatas.size()) << c.what;
        int timedAt = -1;
        for (size_t i = 0; i < spawned.size(); ++i)
            if (spawned[i]->BoxController()->IsTimedBox()) timedAt = int(i);
        EXPECT_EQ(timedAt, c.timedAt) << c.what;
        boxes->Despawn();
    }
}

TEST_F(SpawnerTest, CameraTakesTheFixturePoseOrTheBonusPoseAndStopsItsTweens) {
    eng::GameObject* cameraObject = engine().CreateGameObject("Main Camera");
    cameraObject->SetTag("MAINCamera");
    cameraObject->AddComponent<eng::Camera>();
    eng::Transform* camera = cameraObject->transform();
    // The expected pose is read from the shipped record and not written out here, so the test
    // still holds when the fixture's camera is moved in the data.
    const PlatformInfo& fixturePose = *templates->records().FindFixture("Fridge_Fixture")->Platform;

    auto bonus = std::make_shared<BonusLevelData>();
    bonus->drawerData = "Fridge_Fixture";
    bonus->cameraAngle.position = {1, 9, -4};
    bonus->cameraAngle.rotation = eng::Quat::Euler(40, 10, 0);

    struct Case {
        const char* what;
        const LevelData* level;
        eng::Vec3 position;
        eng::Quat rotation;
    };
    const Case cases[] = {
        {"a fixture's pose", &level, fixturePose.CameraAngle.position, fixturePose.CameraAngle.rotation},
        {"a bonus level's own pose", bonus.get(), bonus->cameraAngle.position, bonus->cameraAngle.rotation},
    };
    for (const Case& c : cases) {
        // The tween lasts 1 second and has run for 3 x 0.02 = 0.06 seconds when the camera spawns.
        // If Spawn left it alive, the 10 frames after it would pull the camera towards (50, 50,
        // 50) and the pose check would fail.
        eng::tween::Move(camera, {50, 50, 50}, 1.0f); // the level-end camera move, still running
        engine().RunFrames(3, 0.02f);
        cameras->Spawn(*c.level);
        engine().RunFrames(10, 0.02f);
        EXPECT_TRUE(eng::Approximately(camera->position(), c.position)) << c.what;
        EXPECT_TRUE(eng::Approximately(camera->rotation(), c.rotation, 1e-3f)) << c.what;
    }
}

TEST(PlatformPoseTest, RemotePoseOnlyForRemotedFixturesInTheSeasonAndChallengeLevelsKeepTheFixturePose) {
    // A store of its own keeps values set elsewhere out of the test. No camera pose is put into
    // it, so the expected remote pose is the one the platform falls back on when the store has
    // none.
    auto store = std::make_shared<eng::services::LocalRemoteValueStore>();
    auto previous = eng::services::RemoteValueStore::SetInstance(store);
    const eng::Vec3 own{0, 2.3f, -6.2f}, remote{-32.6f, 13.1f, 0.1f};
    struct Case {
        bool remoted, season, weightFlag;
        GameLevelType levelType;
        eng::Vec3 position;
    };
    // The remote pose needs both the remoted flag and the season; either one alone gives the
    // fixture's pose. The other rows show that the weight challenge flag and the challenge level
    // type don't move the camera, alone or together.
    const Case cases[] = {
        {true, true, false, GameLevelType::STANDARD, remote},
        {false, true, false, GameLevelType::STANDARD, own},
        {true, false, false, GameLevelType::STANDARD, own},
        {false, false, true, GameLevelType::CHALLENGE, own},
        {false, false, true, GameLevelType::STANDARD, own},
        {false, false, false, GameLevelType::CHALLENGE, own},
    };
    for (const Case& c : cases) {
        Platform p;
        p.CameraAngle.position = own;
        p.IsRemotedCameraAngle = c.remoted;
        Features::IsInHalloween() = c.season;
        store->SetValue("is_weight_challenge_enable", c.weightFlag);
        LevelData level;
        level.gameLevelType = c.levelType;
        CameraTransform pose = p.GetCameraTransform(level);
        EXPECT_TRUE(eng::Approximately(pose.Position, c.position))
            << c.remoted << c.season << c.weightFlag << int(c.levelType);
        // With the flag on and a challenge level, asking for the pose also fills this field. The
        // platform is new in each case, so the value can't be left from an earlier one.
        if (c.weightFlag && c.levelType == GameLevelType::CHALLENGE) {
            EXPECT_TRUE(eng::Approximately(p.m_WeightChallengeTransformData.position, own));
        }
    }
    // The season switch and the store instance are global, so both are put back for the tests that
    // run after this one.
    Features::IsInHalloween() = false;
    eng::services::RemoteValueStore::SetInstance(previous);
}

} // namespace

TEST_F(SpawnerTest, EveryShippedLevelShowsItsWholeRoomInPortrait) {
    LevelContent content = LevelContent::Load(TIDYUP_ASSETS_DIR);
    eng::GameObject* cameraObject = engine().CreateGameObject("Main Camera");
    cameraObject->SetTag("MAINCamera");
    auto* camera = cameraObject->AddComponent<eng::Camera>();
    // Both sizes have the same shape, 1080 / 1920 = 540 / 960 = 0.5625, so a room that fits one
    // should fit the other; a difference would mean that the pose or projection depends on the
    // pixel count.
    const int sizes[][2] = {{1080, 1920}, {540, 960}};
    for (const auto& size : sizes) {
        eng::Screen::SetSize(size[0], size[1]);
        for (const auto& asset : content.levels) {
            auto* data = dynamic_cast<const LevelData*>(asset.get());
            // Bonus levels bring their own camera pose, which need not show the whole room.
            if (!data || dynamic_cast<const BonusLevelData*>(data)) continue;
            platforms->Spawn(*data);
            cameras->Spawn(*data);
            eng::GameObject* platform = platforms->spawnedPlatform.get();
            ASSERT_NE(platform, nullptr);
            // The room's own walls; the backdrop may run off the screen.
            for (const char* part : {"Back", "Left", "Right", "Top", "Bottom"}) {
                eng::Transform* t = platform->transform()->Find(part);
                // A room need not have all five parts; one that is absent is skipped, not
                // reported.
                if (!t) continue;
                eng::Bounds b = t->GetComponent<eng::MeshRenderer>()->bounds();
                for (int corner = 0; corner < 8; ++corner) {
                    // The three bits of corner choose min or max for x, y and z, so 0 to 7 visits
                    // all eight corners. Corner 5, binary 101, is max x, min y, max z.
                    eng::Vec3 p{corner & 1 ? b.max().x : b.min().x, corner & 2 ? b.max().y : b.min().y,
                                corner & 4 ? b.max().z : b.min().z};
                    eng::Vec3 v = camera->WorldToViewportPoint(p);
                    // The depth check is needed because a point behind the camera can still
                    // project to x and y between 0 and 1.
                    EXPECT_TRUE(v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1)
                        << "level " << data->id << " " << size[0] << "x" << size[1] << ": " << part
                        << " corner " << corner << " at " << v.x << ", " << v.y;
                }
            }
            platforms->Despawn();
        }
    }
    // The screen size is global too and would otherwise stay at whatever the loop set last.
    eng::Screen::SetSize(540, 960);
}

TEST_F(SpawnerTest, ATouchOnAnOpenBoxLandsOnItsGridAndOnAClosedBoxOnItsController) {
    eng::GameObject* box = engine().Instantiate(templates->Box("Fridge_Shelf_Big"), {0, 2, 0}, {});
    auto* grid = box->GetComponent<BaseBoxGrid>();
    auto* controller = box->GetComponentInChildren<BoxConroller>();
    // The box is instantiated directly and not by the box spawner, so the test has to set up the
    // grid itself before it reads a cell position from it.
    grid->InitGrid();
    const eng::Vec3 cell = box->transform()->TransformPoint(grid->grids().at(0, 0, 0).localGridPosition);
    // Starts 3 units above the cell and points straight down, so the pick collider of the closed
    // box is met before the box's own collider.
    const eng::Ray down{cell + eng::Vec3{0, 3, 0}, eng::Vec3::Down()};
    eng::RaycastHit hit;
    ASSERT_TRUE(eng::Physics::Raycast(down, &hit, 10.0f));
    EXPECT_EQ(hit.transform, controller->transform());
    controller->pickCollider->SetEnabled(false); // as the open box does
    ASSERT_TRUE(eng::Physics::Raycast(down, &hit, 10.0f));
    EXPECT_EQ(hit.transform, box->transform());
    // The hit lies at the height of the cell, so the point of a touch on an open box can be used
    // to work out the cell without correcting for the collider's thickness.
    EXPECT_NEAR(hit.point.y, cell.y, 1e-3f);
}
