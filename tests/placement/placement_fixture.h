#pragma once
// A box opened and ready for the placement, with the pool, the remaining counts and the
// spawn manager in the scene, and touches sent as the touch input sends them.

#include <memory>
#include <vector>

#include "boxes/box_fixture.h"
#include "game/boxes/basket_events.h"
#include "game/placement/input_events.h"
#include "game/placement/object_data_manager.h"
#include "game/placement/object_spawn_manager.h"
#include "game/placement/placed_object_pool.h"
#include "game/placement/placement_events.h"
#include "platform/render/mesh_renderer.h"

namespace placement_test {

class PlacementTest : public box_test::BoxTest {
protected:
    PlacementTest() {
        eng::GameObject* scene = engine().CreateGameObject("placement");
        pool = scene->AddComponent<game::ObjectPoolManager>();
        counts = scene->AddComponent<game::ObjectDataManager>();
        spawner = scene->AddComponent<game::ObjectSpawnManager>();
        spawns = Collect<game::SpawnObjectPoolableEvent>();
        moves = Collect<game::MoveMade>();
        ghosts = Collect<game::ObjectNonPlacableHpaticEvent>();
    }

    // An object template of the given size whose basket holds `count` objects.
    game::ObjectGridDataContainer* Template(int width, int length, int height, int id, int count = 10) {
        eng::GameObject* t = engine().CreateTemplate("object" + std::to_string(id));
        t->AddComponent<eng::MeshRenderer>();
        auto* o = t->AddComponent<game::ObjectGridDataContainer>();
        o->ObjectData.Width = width;
        o->ObjectData.Length = length;
        o->ObjectData.Height = height;
        o->ObjectID = id;
        game::EventManager::Send(game::InLevelCountEvent::Create(id, count, nullptr));
        return o;
    }

    void Pick(game::ObjectGridDataContainer* o) {
        game::EventManager::Send(game::ObjectPickEvent::Create(
            nullptr, o, nullptr, std::vector<game::SpawnMeshData>{}, o->ObjectID));
    }

    // Builds the cells and opens the box as the box controller does.
    void Open(const box_test::Box& b) {
        LoadLevel();
        game::EventManager::Send(game::BoxControlInputEvent::Create(b.controller, b.grid));
        b.grid->isBoxOpen = true;
        game::EventManager::Send(game::BoxReadyEvent::Create());
    }

    void Touch(const box_test::Box& b, int row, int column, bool drag = false) {
        game::EventManager::Send(game::BoxGridInputEvent::Create(
            b.grid, b.grid->CellWorldPosition(row, column, 0), 0, drag, false, eng::Vec3{}));
    }
    void Up() {
        game::EventManager::Send(game::ResetGridEvent::Create());
        spawner->ResetInputCount({});
    }
    // Down at the first cell, a drag step on each further one, then up.
    void Drag(const box_test::Box& b, const std::vector<game::GridIndex>& cells) {
        for (size_t i = 0; i < cells.size(); ++i)
            Touch(b, cells[i].row, cells[i].column, i > 0);
        Up();
    }

    int Remaining(int id) const {
        auto it = counts->ObjectCounts().find(id);
        return it == counts->ObjectCounts().end() ? 0 : it->second;
    }

    game::ObjectPoolManager* pool = nullptr;
    game::ObjectDataManager* counts = nullptr;
    game::ObjectSpawnManager* spawner = nullptr;
    std::shared_ptr<std::vector<game::SpawnObjectPoolableEvent>> spawns;
    std::shared_ptr<std::vector<game::MoveMade>> moves;
    std::shared_ptr<std::vector<game::ObjectNonPlacableHpaticEvent>> ghosts;
};

} // namespace placement_test
