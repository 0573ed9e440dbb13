#pragma once
// The touch hub over a real scene: a camera above a box at the origin whose root carries
// a floor collider under its cells, the box's open move, the input hub and the placement.
// Touches are screen points cast through the camera, as a finger's would be.

#include <memory>
#include <vector>

#include "game/boxes/box_movement_manager.h"
#include "game/framework/camera_system.h"
#include "game/framework/input_system.h"
#include "game/placement/custom_shape_grid.h"
#include "game/placement/input_manager.h"
#include "placement/placement_fixture.h"
#include "platform/camera/camera.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace placement_test {

class TouchTest : public PlacementTest {
protected:
    static constexpr float kDt = 0.05f;

    TouchTest() {
        eng::Input::Reset();
        eng::Screen::SetSize(540, 960);
        game::Tovan::GetSystem<game::CameraSystem>();
        hubSystem = game::Tovan::GetSystem<game::InputSystem>();
        engine().CreateGameObject("movement")->AddComponent<game::BoxMovementManager>();
        eng::GameObject* cam = engine().CreateGameObject("camera");
        cam->SetTag(game::CameraSystem::kMainCameraTag);
        camera = cam->AddComponent<eng::Camera>();
        cam->transform()->SetPosition({0, 6, -2.5f});
        cam->transform()->LookAt(eng::Vec3{0, 0, 0});
        hub = engine().CreateGameObject("hub")->AddComponent<game::InputManager>();
        opens = Collect<game::BoxOpenEvent>();
        cells = Collect<game::BoxGridInputEvent>();
        bowls = Collect<game::CustomShapeGridInputEvent>();
        fridges = Collect<game::FridgeControlInputEvent>();
        doors = Collect<game::DoorTappedEvent>();
        resets = Collect<game::ResetGridEvent>();
    }
    ~TouchTest() override { eng::Input::Reset(); }

    // A plain box that opens where it stands; its root gets a thin collider under the cells.
    box_test::Box MakeTouchBox(eng::Vec3 at = {},
                               box_test::BoxSpec spec = {.rows = 3, .columns = 4, .floors = 2}) {
        spec.rootPosition = at;
        box_test::Box b = MakeBox(spec);
        b.controller->position = at;
        b.controller->travelDuration = 0.2f;
        b.controller->Initialize(game::LockState::None, false, false, "", false,
                                 game::GameLevelType::STANDARD);
        const float w = float(spec.columns) * spec.gridSize, d = float(spec.rows) * spec.gridSize;
        auto* floor = b.root->AddComponent<eng::BoxCollider>();
        floor->SetSize({w, 0.02f, d});
        return b;
    }
    // Puts the floor collider just under floor 0 of the built cells.
    void FitFloor(const box_test::Box& b) {
        const auto& g = b.grid->grids();
        const eng::Vec3 a = g.at(0, 0, 0).localGridPosition,
                        z = g.at(g.rows() - 1, g.columns() - 1, 0).localGridPosition;
        b.root->GetComponent<eng::BoxCollider>()->SetCenter(
            {(a.x + z.x) * 0.5f, a.y - 0.02f, (a.z + z.z) * 0.5f});
    }

    eng::Vec2 ScreenOf(const eng::Vec3& world) const {
        const eng::Vec3 p = camera->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    eng::Vec2 CellPoint(const box_test::Box& b, int row, int column) {
        return hub->CellScreenPoint(*b.grid, row, column);
    }

    // Taps the closed box and runs its open move to the end.
    void OpenByTouch(const box_test::Box& b) {
        hub->TouchAt(ScreenOf(b.root->transform()->position() + eng::Vec3{0, 0.4f, 0}), false);
        hub->OnReset({});
        Run(0.5f);
    }
    void Run(float seconds) { engine().RunFrames(int(seconds / kDt + 0.5f), kDt); }

    // Pointer events through the engine's input, then the input hub's callbacks, as the
    // full-screen receiver relays them.
    void Down(eng::Vec2 p) {
        eng::Input::Queue({eng::PointerEventType::Down, 0, p});
        engine().Tick(kDt);
        hubSystem->PointerDown(p);
        last_ = p;
    }
    void Move(eng::Vec2 p) {
        eng::Input::Queue({eng::PointerEventType::Move, 0, p});
        engine().Tick(kDt);
        hubSystem->DragExecuting(p - last_);
        last_ = p;
    }
    void Lift() {
        eng::Input::Queue({eng::PointerEventType::Up, 0, last_});
        engine().Tick(kDt);
        hubSystem->PointerUp(last_);
    }

    game::InputSystem* hubSystem = nullptr;
    eng::Camera* camera = nullptr;
    game::InputManager* hub = nullptr;
    std::shared_ptr<std::vector<game::BoxOpenEvent>> opens;
    std::shared_ptr<std::vector<game::BoxGridInputEvent>> cells;
    std::shared_ptr<std::vector<game::CustomShapeGridInputEvent>> bowls;
    std::shared_ptr<std::vector<game::FridgeControlInputEvent>> fridges;
    std::shared_ptr<std::vector<game::DoorTappedEvent>> doors;
    std::shared_ptr<std::vector<game::ResetGridEvent>> resets;

private:
    eng::Vec2 last_;
};

} // namespace placement_test
