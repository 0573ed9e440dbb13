/*
 * Tests the object pool on its own: spawn events are built by hand and given to the pool, with no
 * touch or pick involved. A spawn puts a copy of the template under the box's root and enters it
 * in the grid's cells; a despawn clears those cells and parks the copy for the next spawn. The
 * level must be loaded before an event is built, because the event takes its position from the
 * grid's cells. The tests follow the copy's scale after a spawn, its reuse, the count of
 * take-backs and the collider it uses.
 */
#include <gtest/gtest.h>

#include "game/config/remote_configuration_system.h"
#include "game/placement/collider_controller.h"
#include "placement/placement_fixture.h"
#include "platform/tween/tween.h"

using namespace placement_test;

namespace {

class PlacedObjectPoolTest : public PlacementTest {
protected:
    // Describes a single cell on floor 0, so it suits 1 x 1 x 1 templates. The position is the
    // cell's local one, which is right because the box's root becomes the parent.
    game::SpawnObjectPoolableEvent SpawnAt(const box_test::Box& b, game::ObjectGridDataContainer* t, int row,
                                           int column, eng::Vec3 scale = eng::Vec3::One()) {
        game::SpawnObjectPoolableEvent e;
        e.TransformData = game::TransformData(b.grid->grids().at(row, column, 0).localGridPosition,
                                              eng::Quat::Identity(), scale);
        e.ParentTransform = b.root->transform();
        e.ObjectGridDataContainer = t;
        e.XIndexList = std::vector<int>{row};
        e.YIndexList = std::vector<int>{column};
        e.ZIndexList = std::vector<int>{0};
        e.BaseBoxGrid = b.grid;
        // The pool gives the copy the id found in the event, so it has to be carried over from the
        // template.
        e.ObjectID = t->ObjectID;
        return e;
    }
};

TEST_F(PlacedObjectPoolTest, PopsInFromAThirdOverTheScaleToTheScale) {
    box_test::Box b = MakeBox({.rows = 2, .columns = 4, .floors = 1});
    LoadLevel();
    auto* t = Template(1, 1, 1, 5);
    game::ObjectGridDataContainer* o = pool->SpawnObjectPoolData(SpawnAt(b, t, 1, 2, {2, 2, 2}));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->transform()->parent(), b.root->transform());
    EXPECT_TRUE(eng::Approximately(o->transform()->localPosition(),
                                   b.grid->grids().at(1, 2, 0).localGridPosition, 1e-5f));
    EXPECT_EQ(b.grid->grids().ObjectAt(1, 2, 0), o);
    EXPECT_EQ(o->ObjectID, 5);
    struct Step {
        float after;
        float scale;
    };
    // For a target scale of 2 the copy starts at 2 / 3, overshoots to 2.4 after 0.1 s, which is
    // 1.2 times the target, and settles at 2 after 0.2 s. The times are added up, not measured
    // from the spawn.
    const Step steps[] = {{0, 2.0f / 3}, {0.1f, 2.4f}, {0.1f, 2.0f}};
    for (const Step& s : steps) {
        // The first step runs no frame, so it sees the scale the spawn itself has set.
        if (s.after > 0) engine().RunFrames(10, s.after / 10);
        EXPECT_NEAR(o->transform()->localScale().x, s.scale, 0.02f) << "after " << s.after;
        EXPECT_NEAR(o->transform()->localScale().y, s.scale, 0.02f);
    }
}

TEST_F(PlacedObjectPoolTest, TakeBackForgetsTheObjectAndReuseGivesItNewCells) {
    box_test::Box b = MakeBox({.rows = 2, .columns = 4, .floors = 1});
    LoadLevel();
    auto* t = Template(1, 1, 1, 5);
    game::ObjectGridDataContainer* first = pool->SpawnObjectPoolData(SpawnAt(b, t, 0, 0));
    game::ObjectGridDataContainer* second = pool->SpawnObjectPoolData(SpawnAt(b, t, 0, 1));
    ASSERT_NE(first, second);
    EXPECT_EQ(b.grid->FilledGridCount(), 2);

    game::EventManager::Send(game::DespawnObjectPoolableEvent::Create(first, b.grid, game::SoundType::None));
    EXPECT_EQ(b.grid->grids().ObjectAt(0, 0, 0), nullptr);
    EXPECT_EQ(b.grid->FilledGridCount(), 1);
    EXPECT_EQ(pool->SpawnedObjects().size(), 1u);

    // Sent as an event this time, which returns no pointer, so the copy is looked up in the grid
    // afterwards.
    game::EventManager::Send(SpawnAt(b, t, 1, 3));
    game::ObjectGridDataContainer* again = b.grid->grids().ObjectAt(1, 3, 0);
    EXPECT_EQ(again, first); // the parked copy is reused
    // The reused copy last stood in (0, 0); its old coordinates must be replaced, not added to, or
    // a later take-back would work on the wrong cells.
    EXPECT_EQ(again->widthCoordinates, (std::vector<int>{1}));
    EXPECT_EQ(again->lengthCoordinates, (std::vector<int>{3}));
    EXPECT_EQ(b.grid->FilledGridCount(), 2);
}

TEST_F(PlacedObjectPoolTest, UndoCountCountsTakeBacksOfOneUseOfTheTakeBackMode) {
    box_test::Box b = MakeBox({.rows = 2, .columns = 4, .floors = 1});
    LoadLevel();
    auto* undo = engine().CreateGameObject("undo")->AddComponent<game::ObjectUndoCountController>();
    auto done = Collect<game::UndoDoneEvent>();
    auto* t = Template(1, 1, 1, 5);
    // Spawns an object and takes it back at once, which leaves the cell free so that column 0 can
    // be used twice.
    auto despawnOne = [&](int column) {
        game::ObjectGridDataContainer* o = pool->SpawnObjectPoolData(SpawnAt(b, t, 0, column));
        game::EventManager::Send(game::DespawnObjectPoolableEvent::Create(o, b.grid, game::SoundType::None));
    };
    despawnOne(0); // outside the mode: not counted
    game::EventManager::Send(game::ToggleSpawnEvent::Create(b.grid, true));
    for (int column : {0, 1, 2})
        despawnOne(column);
    game::EventManager::Send(game::ToggleSpawnEvent::Create(b.grid, false));
    ASSERT_EQ(done->size(), 1u);
    // Five objects are taken back in all, but the first and the last fall outside the mode, which
    // leaves 3.
    EXPECT_EQ(done->at(0).UndoCount, 3);
    despawnOne(3);
    // The count keeps its value after the mode ends, and the take-back just made doesn't raise it.
    EXPECT_EQ(undo->undoCount, 3);
}

TEST_F(PlacedObjectPoolTest, ColliderChoiceFollowsTheSwitchesOnEveryReuse) {
    box_test::Box b = MakeBox({.rows = 2, .columns = 4, .floors = 1});
    LoadLevel();
    auto* t = Template(1, 1, 1, 5);
    // The controller and its two child colliders are put on the template, so every copy brings its
    // own pair.
    auto* colliders = t->gameObject()->AddComponent<game::ColliderController>();
    colliders->newInputCollider = engine().CreateGameObject("new", t->transform());
    colliders->oldInputCollider = engine().CreateGameObject("old", t->transform());
    struct Case {
        bool newInput, easyInput, newLive;
    };
    // Either switch is enough for the new collider; the old one is live when both are off.
    const Case cases[] = {
        {true, true, true}, {false, true, true}, {true, false, true}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.newInput) + std::to_string(c.easyInput));
        SetRemote("new_input2", c.newInput);
        SetRemote("collider_input", c.easyInput);
        // The switches are set both as remote values and in the configuration system's own fields,
        // so the two agree within each case.
        game::Tovan::GetSystem<game::RemoteConfigurationSystem>()->NewInput = c.newInput;
        game::Tovan::GetSystem<game::RemoteConfigurationSystem>()->EasyInput = c.easyInput;
        game::ObjectGridDataContainer* o = pool->SpawnObjectPoolData(SpawnAt(b, t, 0, 0));
        auto* cc = o->GetComponent<game::ColliderController>();
        ASSERT_NE(cc, nullptr);
        EXPECT_EQ(cc->newInputCollider->activeSelf(), c.newLive);
        EXPECT_EQ(cc->oldInputCollider->activeSelf(), !c.newLive);
        // Parking the copy lets the next case reuse it. A choice made once at creation would then
        // fail in the last case, where the colliders have to swap.
        pool->Despawn(o);
    }
}

} // namespace
