// One touch on the largest shipped box (its real template, 3 x 6 cells on 3 floors),
// open and ready, in a fridge level, with a tall object (one cell, three floors) picked:
// - the fit rules alone for the touched cell,
// - Place from the cell event (rules, cell marks, the pooled copy recorded by the grid),
// - the whole touch: the ray through the screen point, the touch hub's tests, then Place.
// The touches walk the cells row by row; a full box is emptied outside the timing.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/basket_events.h"
#include "game/boxes/box_controller.h"
#include "game/boxes/box_events.h"
#include "game/flow/template_builders.h"
#include "game/framework/camera_system.h"
#include "game/framework/event_manager.h"
#include "game/framework/framework_state.h"
#include "game/framework/tovan.h"
#include "game/levels/level_events.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_system.h"
#include "game/placement/input_events.h"
#include "game/placement/input_manager.h"
#include "game/placement/input_rules.h"
#include "game/placement/object_data_manager.h"
#include "game/placement/object_spawn_manager.h"
#include "game/placement/placed_object_pool.h"
#include "game/placement/placement_events.h"
#include "game/placement/placement_scene.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/screen.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"

using namespace game;

namespace {

constexpr const char* kLargestBox = "Fridge_Huge";
constexpr int kObjectId = 0;

std::shared_ptr<const LevelContent> Content() {
    static auto content = std::make_shared<const LevelContent>(LevelContent::Load(TIDYUP_DEFAULT_ASSETS_DIR));
    return content;
}

class Scene {
public:
    Scene() {
        eng::SetPersistentDataPath(std::filesystem::temp_directory_path() /
                                   ("tidyup_bench_place_" + std::to_string(getpid())));
        ResetFrameworkState();
        engine_ = std::make_unique<eng::Engine>();
        eng::Engine& engine = *engine_;
        eng::Screen::SetSize(540, 960);
        Tovan::GetSystem<CameraSystem>();
        auto level = std::make_shared<LevelData>();
        Tovan::GetSystem<LevelSystem>()->currentLevel = level;

        eng::GameObject* cam = engine.CreateGameObject("camera");
        cam->SetTag(CameraSystem::kMainCameraTag);
        camera = cam->AddComponent<eng::Camera>();
        // Straight down, so no placed object stands in the ray of another cell.
        cam->transform()->SetPosition({0, 5, 0});
        cam->transform()->SetEulerAngles({90, 0, 0});

        scene = AddPlacement(*engine.CreateGameObject("placement"));

        auto records = std::shared_ptr<const LevelTemplates>(Content(), &Content()->templates);
        templates_ = std::make_unique<SceneTemplates>(engine, records);
        eng::GameObject* box = engine.Instantiate(templates_->Box(kLargestBox));
        grid = box->GetComponent<BaseBoxGrid>();
        EventManager::Send(LevelLoadedEvent::Create(level, LoadingType::None, 5));
        // Touches on the open box land on its root; a template without a floor collider
        // gets one under floor 0 here.
        if (!box->GetComponent<eng::Collider>()) {
            const CellGrid& cells = grid->grids();
            const eng::Vec3 a = cells.at(0, 0, 0).localGridPosition;
            const eng::Vec3 z = cells.at(cells.rows() - 1, cells.columns() - 1, 0).localGridPosition;
            auto* floor = box->AddComponent<eng::BoxCollider>();
            floor->SetCenter({(a.x + z.x) * 0.5f, a.y - 0.02f, (a.z + z.z) * 0.5f});
            floor->SetSize(
                {std::abs(z.x - a.x) + grid->gridSize, 0.02f, std::abs(z.z - a.z) + grid->gridSize});
        }
        if (auto* pick = box->GetComponentInChildren<BoxConroller>()->GetComponent<eng::Collider>())
            pick->SetEnabled(false); // as once the box is open

        eng::GameObject* t = engine.CreateTemplate("Cube");
        t->AddComponent<eng::MeshRenderer>();
        object = t->AddComponent<ObjectGridDataContainer>();
        object->ObjectData.Width = object->ObjectData.Length = 1;
        object->ObjectData.Height = 3;
        object->ObjectID = kObjectId;
        auto* c = t->AddComponent<eng::BoxCollider>();
        c->SetCenter({0, 0.7f, 0});
        c->SetSize({0.28f, 1.4f, 0.28f});
        EventManager::Send(InLevelCountEvent::Create(kObjectId, 1 << 30, nullptr));
        EventManager::Send(
            ObjectPickEvent::Create(nullptr, object, nullptr, std::vector<SpawnMeshData>{}, kObjectId));

        EventManager::Send(BoxControlInputEvent::Create(box->GetComponentInChildren<BoxConroller>(), grid));
        grid->isBoxOpen = true;
        EventManager::Send(BoxReadyEvent::Create());
        scene.input->GlobalBaseBoxGrid = grid;
        scene.input->IsBoxActive = true;
        scene.input->IsBoxInTransition = false;
    }
    ~Scene() {
        templates_.reset();
        engine_.reset();
        ResetFrameworkState();
        std::error_code ec;
        std::filesystem::remove_all(eng::PersistentDataPath(), ec);
        eng::SetPersistentDataPath({});
    }

    int rows() const { return grid->grids().rows(); }
    int columns() const { return grid->grids().columns(); }
    bool Full() const { return grid->FilledGridCount() >= grid->GridCount(); }
    void Empty() {
        const auto placed = grid->placedObjects();
        for (const auto& o : placed)
            if (ObjectGridDataContainer* p = o.get())
                EventManager::Send(DespawnObjectPoolableEvent::Create(p, grid, SoundType::None));
    }
    eng::Vec2 ScreenPoint(int row, int column) const {
        const eng::Vec3 p = camera->WorldToScreenPoint(grid->CellWorldPosition(row, column, 0));
        return {p.x, p.y};
    }

    eng::LogCapture log; // keeps the output to the figures
    eng::Camera* camera = nullptr;
    PlacementScene scene;
    BaseBoxGrid* grid = nullptr;
    ObjectGridDataContainer* object = nullptr;

private:
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<SceneTemplates> templates_;
};

// Runs `touch(row, column)` over the cells in turn, emptying a full box untimed.
// The share of touches that placed an object is reported: it must be 1.
template <class F> void Walk(benchmark::State& state, Scene& s, F touch) {
    auto placed = std::make_shared<int64_t>(0);
    EventManager::RegisterHandler<SpawnObjectPoolableEvent>(
        s.camera, [placed](const SpawnObjectPoolableEvent&) { ++*placed; }, placed.get());
    int cell = 0;
    const int count = s.rows() * s.columns();
    for (auto _ : state) {
        touch(cell / s.columns(), cell % s.columns());
        cell = (cell + 1) % count;
        if (s.Full()) {
            state.PauseTiming();
            s.Empty();
            state.ResumeTiming();
        }
    }
    state.counters["placed_per_touch"] =
        state.iterations() ? double(*placed) / double(state.iterations()) : 0.0;
}

void BM_FitRulesLargestBox(benchmark::State& state) {
    Scene s;
    CellGrid& cells = s.grid->grids();
    InputRules rules(cells, s.object->ObjectData, {}, {0, 0});
    // Every other column filled first, as a level in play.
    for (int c = 0; c < s.columns(); c += 2)
        for (int r = 0; r < s.rows(); ++r)
            EventManager::Send(BoxGridInputEvent::Create(s.grid, s.grid->CellWorldPosition(r, c, 0), 0, false,
                                                         false, eng::Vec3{}));
    EventManager::Send(ResetGridEvent::Create());
    int cell = 0;
    const int count = s.rows() * s.columns();
    for (auto _ : state) {
        const GridIndex touch{cell / s.columns(), cell % s.columns()};
        rules.UpdateValues(cells, s.object->ObjectData,
                           cells.at(touch.row, touch.column, 0).localGridPosition, touch);
        std::optional<InputIndexData> data;
        GridIndex index;
        benchmark::DoNotOptimize(rules.TryGetInput(data, index));
        benchmark::DoNotOptimize(data);
        cell = (cell + 1) % count;
    }
}

void BM_PlaceLargestBox(benchmark::State& state) {
    Scene s;
    Walk(state, s, [&s](int row, int column) {
        EventManager::Send(BoxGridInputEvent::Create(s.grid, s.grid->CellWorldPosition(row, column, 0), 0,
                                                     false, false, eng::Vec3{}));
        EventManager::Send(ResetGridEvent::Create());
    });
}

void BM_TouchToPlaceLargestBox(benchmark::State& state) {
    Scene s;
    Walk(state, s, [&s](int row, int column) {
        s.scene.input->TouchAt(s.ScreenPoint(row, column), false);
        s.scene.input->OnReset({});
    });
}

BENCHMARK(BM_FitRulesLargestBox);
BENCHMARK(BM_PlaceLargestBox);
BENCHMARK(BM_TouchToPlaceLargestBox);

} // namespace

BENCHMARK_MAIN();
