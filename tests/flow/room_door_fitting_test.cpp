// The rooms' doors as the shipped data builds them on a spawned platform, and the rows the
// data check leaves out.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/framework_fixture.h"
#include "game/flow/room_door_fitting.h"
#include "game/levels/level_spawn_events.h"
#include "game/levels/level_templates.h"
#include "game/placement/input_manager.h"
#include "game/placement/room_doors.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"

using namespace game;

namespace {

// Sets up one RoomDoorFitter on the shipped door templates and stands in for the level by sending
// the spawn event itself. No platform spawner takes part, so a platform here starts as an empty
// object whose name is all there is to match it with a template row.
class RoomDoorFittingTest : public FrameworkTest {
protected:
    RoomDoorFittingTest() {
        // Filled through a pointer to a mutable object first, because the member points to const
        // and LoadFolder could not be called through it. The fitter must have its templates before
        // the first event is sent.
        auto t = std::make_shared<RoomDoorTemplates>();
        t->LoadFolder(std::filesystem::path(TIDYUP_ASSETS_DIR) / LevelTemplates::kFolder);
        templates = t;
        engine().CreateGameObject("Fitter")->AddComponent<RoomDoorFitter>()->templates = templates;
    }
    eng::GameObject* Spawn(const std::string& platform) {
        eng::GameObject* go = engine().CreateGameObject(platform);
        // The event goes out twice for the same platform on purpose: the second one must not add a
        // second door, which the door count in the test then shows.
        for (int i = 0; i < 2; ++i)
            EventManager::Send(PlatformSpawnedEvent::Create(eng::Handle<eng::GameObject>(go),
                                                            eng::Handle<eng::Component>()));
        return go;
    }
    std::shared_ptr<const RoomDoorTemplates> templates;
};

TEST_F(RoomDoorFittingTest, EachRoomGetsItsOpenerDoorAndFace) {
    enum Opener { Generic, Laundry, ToolBox, None };
    struct Case {
        const char* platform;
        Opener opener;
        size_t leaves; // 0: no hinged door
        DoorType type;
        bool dynamic, delayed, lock, sliding;
        DoorFace face;
    };
    // ToolBox_Platform and Toyroom_Platform share opener, leaf count and door type but differ in
    // dynamic and lock, so those two flags have to come from the row and can't be derived from the
    // opener.
    const Case cases[] = {
        {"ToolBox_Platform", ToolBox, 1, DoorType::Top, false, false, true, false, DoorFace::Solid},
        {"Laundry_Platform", Laundry, 1, DoorType::Front, false, false, false, false, DoorFace::Glass},
        {"Pantry_Platform", Generic, 3, DoorType::Front, false, true, false, false, DoorFace::Solid},
        {"Toyroom_Platform", ToolBox, 1, DoorType::Top, true, false, false, false, DoorFace::Solid},
        {"NewBathroom_Platform", None, 0, DoorType::Front, false, false, false, true, DoorFace::Glass},
    };
    eng::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        eng::GameObject* platform = Spawn(c.platform);
        EXPECT_EQ(platform->GetComponent<GenericPlatformController>() != nullptr, c.opener == Generic);
        EXPECT_EQ(platform->GetComponent<LaundryController>() != nullptr, c.opener == Laundry);
        EXPECT_EQ(platform->GetComponent<ToolBoxController>() != nullptr, c.opener == ToolBox);
        const auto doors = platform->GetComponentsInChildren<Door>();
        // One Door component is expected however many leaves it turns: the pantry has three leaves
        // but still one Door. A count of 2 would mean the second spawn event fitted the platform
        // again.
        ASSERT_EQ(doors.size(), c.leaves > 0 ? 1u : 0u) << "fitted once";
        if (c.leaves > 0) {
            const Door* door = doors.front();
            // The list of transforms is counted just for a multi-door; a door with a single leaf
            // counts as 1 without a look at the list.
            EXPECT_EQ(door->isMultiDoor() ? door->doorTransforms.size() : 1u, c.leaves);
            EXPECT_EQ(door->DoorType, c.type);
            EXPECT_EQ(door->isDynamicDoor, c.dynamic);
            EXPECT_EQ(door->isMultiDoorDelayedOpen, c.delayed);
            EXPECT_FALSE(door->isDoorOpen);
            // Every collider of the door takes the touch hub's door tap.
            for (const eng::Collider* collider : door->GetComponentsInChildren<eng::Collider>())
                EXPECT_TRUE(collider->gameObject()->CompareTag(InputManager::kDoorTag))
                    << collider->gameObject()->name();
        }
        EXPECT_EQ(platform->GetComponentInChildren<ToolboxDoorTrigger>() != nullptr, c.lock);
        const auto* slider = platform->GetComponentInChildren<SlidingDoorController>();
        ASSERT_EQ(slider != nullptr, c.sliding);
        if (slider) {
            EXPECT_TRUE(slider->CanMove());
        }
        // A glass face is see-through inside its frame; a solid one shows an inset panel.
        const eng::Transform* panel = nullptr;
        for (const eng::Transform* t : platform->GetComponentsInChildren<eng::Transform>())
            if (t->gameObject()->name() == "Panel") panel = t;
        ASSERT_NE(panel, nullptr);
        auto* look = panel->gameObject()->GetComponent<eng::MeshRenderer>();
        ASSERT_NE(look, nullptr);
        const bool glass = c.face == DoorFace::Glass;
        const eng::MaterialPtr material = look->sharedMaterial();
        // Glass needs both an alpha below 1 and a transparent material; with one of them missing
        // the left side is false and a glass case fails.
        EXPECT_EQ(material->color().a < 1 && material->transparent(), glass);
        EXPECT_EQ(panel->parent()->Find("Frame") != nullptr, glass);
        EXPECT_EQ(panel->parent()->Find("Inset") != nullptr, !glass);
        // The platform goes before the next case spawns its own, so fitted doors don't pile up in
        // the engine.
        engine().DestroyImmediate(platform);
    }
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST(RoomDoorTemplates, ARowWithAWrongValueIsLeftOutAndNamed) {
    const char* rows[] = {
        R"({"platform": "P", "opener": "Kitchen", "leaves": [{}]})",
        R"({"platform": "P", "type": "Side", "leaves": [{}]})",
        R"({"platform": "P", "leaves": [{"hang": "sideways"}]})",
        R"({"platform": "P", "leaves": [{"ease": "Wobbly"}]})",
        R"({"platform": "P", "leaves": [{}], "lock": [{}, {}]})",
        R"({"platform": "P", "lock": [{}]})",
        R"({"platform": "P", "lidHint": 12})",
        R"({"platform": "P", "sliding": [{}, {}]})",
        R"({"platform": "P", "leaves": "one"})",
        R"({"opener": "Generic", "leaves": [{}]})",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        // Each row gets a new log capture and a new template set, so an error logged for an
        // earlier row can't satisfy the check for this one.
        eng::LogCapture log;
        RoomDoorTemplates t;
        EXPECT_FALSE(t.LoadText("bad.json", std::string(R"({"roomDoors": [)") + row + "]}"));
        EXPECT_EQ(t.size(), 0u);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "bad.json"));
    }
    // The counterpart of the rows above: the same wrapper and shape, but with a hang value that is
    // accepted. Without it a loader that refused everything would pass the loop.
    RoomDoorTemplates fine;
    EXPECT_TRUE(
        fine.LoadText("ok.json", R"({"roomDoors": [{"platform": "P", "leaves": [{"hang": "up"}]}]})"));
    EXPECT_NE(fine.Find("P"), nullptr);
}

} // namespace
