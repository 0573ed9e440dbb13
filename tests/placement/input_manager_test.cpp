/*
 * Places one-cell objects through the pool and checks the side controllers on them: which cell a
 * touch on a side is projected to, and when the side's collider is enabled. The fixture builds a
 * template with a side child, spawns it by event data and hands the controller its grid. Take-back
 * mode is switched by sending ToggleSpawnEvent, so the tests drive the controllers by events and
 * frames instead of calling them for it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/placement/input_manager.h"
#include "placement/placement_fixture.h"
#include "platform/physics/physics.h"

using namespace placement_test;
using game::GridIndex;

namespace {

class SideControllerTest : public PlacementTest {
public:
    // A placed object of one cell at (row, column) whose side collider carries a T.
    template <class T> T* PlaceWithSide(const box_test::Box& b, int row, int column) {
        // The side has to be attached to the template before Spawn, since Spawn looks for T among
        // the children of the copy the pool returns. Collider and T share one object, which is why
        // a test can reach the collider from the controller.
        auto* t = Template(1, 1, 1, 5);
        eng::GameObject* side = engine().CreateGameObject("side", t->transform());
        side->AddComponent<eng::BoxCollider>();
        side->AddComponent<T>();
        return Spawn<T>(b, t, row, column);
    }
    template <class T>
    T* Spawn(const box_test::Box& b, game::ObjectGridDataContainer* t, int row, int column) {
        // Gives null when the pool returns no object or the copy has no T, so callers assert on
        // the result before using it. The three one-element lists must name the same cell as the
        // position.
        game::SpawnObjectPoolableEvent e;
        e.TransformData.position = b.grid->grids().at(row, column, 0).localGridPosition;
        e.ParentTransform = b.root->transform();
        e.ObjectGridDataContainer = t;
        e.XIndexList = std::vector<int>{row};
        e.YIndexList = std::vector<int>{column};
        e.ZIndexList = std::vector<int>{0};
        e.BaseBoxGrid = b.grid;
        game::ObjectGridDataContainer* o = pool->SpawnObjectPoolData(e);
        T* side = o ? o->template GetComponentInChildren<T>() : nullptr;
        // The controller needs this grid to turn a neighbour's row and column into a position.
        if (side) side->SetGrid(b.grid);
        return side;
    }
};

TEST_F(SideControllerTest, SidesProjectToTheNeighbourOrInTakeBackToTheObjectsOwnCell) {
    struct Case {
        const char* name;
        std::function<game::SideController*(SideControllerTest&, const box_test::Box&)> make;
        GridIndex at;
        // Left is the next row, right the previous row, back the next column and front the
        // previous one. On 3 x 4 cells, left of (1, 1) is (2, 1), while left of row 2 would be row
        // 3, which does not exist.
        bool toNeighbour; // false: the plain point comes back
        GridIndex neighbour;
    };
    const eng::Vec3 touch{7, 7, 7};
    const Case cases[] = {
        {"left",
         [](auto& t, auto& b) { return t.template PlaceWithSide<game::LeftSideController>(b, 1, 1); },
         {1, 1},
         true,
         {2, 1}},
        {"left at the last row",
         [](auto& t, auto& b) { return t.template PlaceWithSide<game::LeftSideController>(b, 2, 1); },
         {2, 1},
         false,
         {}},
        {"right",
         [](auto& t, auto& b) { return t.template PlaceWithSide<game::RightSideController>(b, 1, 1); },
         {1, 1},
         true,
         {0, 1}},
        {"right at row 0",
         [](auto& t, auto& b) { return t.template PlaceWithSide<game::RightSideController>(b, 0, 1); },
         {0, 1},
         false,
         {}},
        {"back",
         [](auto& t, auto& b) { return t.template PlaceWithSide<game::BackSideController>(b, 1, 1); },
         {1, 1},
         true,
         {1, 2}},
        {"back at the last column",
         [](auto& t, auto& b) { return t.template PlaceWithSide<game::BackSideController>(b, 1, 3); },
         {1, 3},
         false,
         {}},
        {"front",
         [](auto& t, auto& b) { return t.template PlaceWithSide<game::FrontSideController>(b, 1, 1); },
         {1, 1},
         true,
         {1, 0}},
        {"front at column 0",
         [](auto& t, auto& b) { return t.template PlaceWithSide<game::FrontSideController>(b, 1, 0); },
         {1, 0},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box_test::Box b = MakeBox({.rows = 3, .columns = 4, .floors = 1});
        LoadLevel();
        game::SideController* side = c.make(*this, b);
        ASSERT_NE(side, nullptr);
        const eng::Vec3 expected =
            c.toNeighbour ? b.grid->CellWorldPosition(c.neighbour.row, c.neighbour.column, 0) : touch;
        EXPECT_TRUE(eng::Approximately(side->ProjectGridPosition(touch), expected, 1e-5f));
        // In take-back the side must lead to the object it belongs to, also at an edge where it
        // had no neighbour before.
        game::EventManager::Send(game::ToggleSpawnEvent::Create(b.grid, true));
        EXPECT_TRUE(eng::Approximately(side->ProjectGridPosition(touch),
                                       b.grid->CellWorldPosition(c.at.row, c.at.column, 0), 1e-5f));
        game::EventManager::Send(game::ToggleSpawnEvent::Create(b.grid, false));
    }
}

TEST_F(SideControllerTest, AReusedCopyStartsOutsideTakeBackAndCatchesTouchesAfterTheDelay) {
    box_test::Box b = MakeBox({.rows = 3, .columns = 4, .floors = 1});
    LoadLevel();
    auto* left = PlaceWithSide<game::LeftSideController>(b, 0, 0);
    ASSERT_NE(left, nullptr);
    auto* collider = left->GetComponent<eng::BoxCollider>();
    EXPECT_FALSE(collider->enabled());
    // 20 frames of 0.02 s make 0.4 s, which has to be longer than the delay before the collider is
    // enabled.
    engine().RunFrames(20, 0.02f);
    EXPECT_TRUE(collider->enabled());

    game::EventManager::Send(game::ToggleSpawnEvent::Create(b.grid, true));
    game::ObjectGridDataContainer* object = left->objectGridDataContainer.get();
    game::ObjectGridDataContainer* prefab = pool->objectTemplate.get();
    game::EventManager::Send(game::DespawnObjectPoolableEvent::Create(object, b.grid, game::SoundType::None));
    // Placed again while the mode was never switched off on the copy.
    auto* again = Spawn<game::LeftSideController>(b, prefab, 1, 2);
    // The rest of the test means something only if the pool handed back the very same copy, with
    // its old state.
    ASSERT_EQ(again, left);
    EXPECT_FALSE(again->despawn);
    EXPECT_FALSE(collider->enabled());
    // The copy now stands at (1, 2), so its left neighbour is (2, 2). Getting (1, 2) instead would
    // mean the take-back mode had survived the despawn.
    EXPECT_TRUE(
        eng::Approximately(again->ProjectGridPosition({}), b.grid->CellWorldPosition(2, 2, 0), 1e-5f));
    engine().RunFrames(20, 0.02f);
    EXPECT_TRUE(collider->enabled());
}

} // namespace
