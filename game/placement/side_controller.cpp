/*
 * Maps a touch on one side of a placed object to the world position of a grid cell. Each side's
 * override takes the footprint extremes from ObjectSpan, names the cell just beyond its side and
 * the object's own edge cell, and leaves the choice to ProjectTo, which goes by the despawn flag
 * and the grid set beforehand. Events switch despawn while the component listens, and enabling it
 * also turns the collider on after a delay.
 */
#include "game/placement/side_controller.h"

#include <algorithm>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_events.h"
#include "game/config/config_vars.h"
#include "game/config/remote_configuration_system.h"
#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "game/placement/object_data.h"
#include "platform/physics/physics.h"

namespace game {

void SideController::OnCloned(const eng::CloneMap& map) {
    baseBoxGrid = map.Remap(baseBoxGrid);
    objectGridDataContainer = map.Remap(objectGridDataContainer);
    boxColldier = map.Remap(boxColldier);
    colliderCall_ = {}; // the original's call, not the copy's
}

// Without a configuration system the answer is true, so projecting then depends on the input
// improvement switch alone.
bool SideController::secondInput() const {
    const RemoteConfigurationSystem* r = Tovan::GetSystem<RemoteConfigurationSystem>();
    return r ? r->NewInput : true;
}

void SideController::InternalInitiaize() {
    // A pooled copy comes back after its take-back: it starts outside take-back mode again.
    despawn = false;
    if (!boxColldier) boxColldier = GetComponent<eng::BoxCollider>();
    eng::BoxCollider* collider = boxColldier.get();
    // With no collider nothing is registered and listening_ stays false, so the later
    // deinitialization has no handlers to clear.
    if (!collider) return;
    collider->SetEnabled(false);
    if (!objectGridDataContainer)
        objectGridDataContainer = GetComponentInParent<ObjectGridDataContainer>(true);
    handlers_ += EventManager::RegisterHandler(this, &SideController::OnToggleSpawn);
    handlers_ += EventManager::RegisterHandler(this, &SideController::OnObjectPick);
    listening_ = true;
    // Drops a call still pending from an earlier enabling, so the collider is switched on by the
    // newest one only.
    colliderCall_.Kill();
    colliderCall_ = eng::DelayCall(
        kColliderDelay,
        [this] {
            if (!isActiveAndEnabled()) return; // parked again meanwhile
            if (eng::BoxCollider* c = boxColldier.get()) c->SetEnabled(true);
        },
        this);
}

void SideController::InternalDeinitilize() {
    colliderCall_.Kill();
    if (!listening_) return;
    handlers_.Clear();
    listening_ = false;
}

void SideController::OnToggleSpawn(const ToggleSpawnEvent& e) {
    despawn = e.IsDespawnAvalible;
}
void SideController::OnObjectPick(const ObjectPickEvent&) {
    despawn = false;
}

// Projection is off in one case only: the improvement switch is off and secondInput is true.
bool SideController::Projects(bool secondInput) {
    return ConfigVars::Instance().IsInputImprovementOn() || !secondInput;
}

SideController::Span SideController::ObjectSpan() const {
    Span s;
    const ObjectGridDataContainer* o = objectGridDataContainer.get();
    if (!o) return s;
    if (!o->widthCoordinates.empty()) {
        s.minRow = *std::min_element(o->widthCoordinates.begin(), o->widthCoordinates.end());
        s.maxRow = *std::max_element(o->widthCoordinates.begin(), o->widthCoordinates.end());
    }
    if (!o->lengthCoordinates.empty()) {
        s.minColumn = *std::min_element(o->lengthCoordinates.begin(), o->lengthCoordinates.end());
        s.maxColumn = *std::max_element(o->lengthCoordinates.begin(), o->lengthCoordinates.end());
    }
    return s;
}

// The range test applies to whichever cell was chosen, so in take-back mode too an own cell
// outside the grid gives back the touched point.
eng::Vec3 SideController::ProjectTo(const eng::Vec3& point, GridIndex neighbour, GridIndex own) const {
    const BaseBoxGrid* grid = baseBoxGrid.get();
    if (!grid || !Projects(secondInput())) return point;
    const GridIndex cell = despawn ? own : neighbour;
    if (!grid->IsInRange(cell)) return point;
    return grid->CellWorldPosition(cell.row, cell.column, 0);
}

// For an object on rows 2 and 3 of column 5, this side aims at {4, 5}, or at {3, 5} in take-back
// mode; the right side aims at {1, 5} or {2, 5}.
eng::Vec3 LeftSideController::ProjectGridPosition(const eng::Vec3& point) {
    const Span s = ObjectSpan();
    return ProjectTo(point, {s.maxRow + 1, s.maxColumn}, {s.maxRow, s.maxColumn});
}

eng::Vec3 RightSideController::ProjectGridPosition(const eng::Vec3& point) {
    const Span s = ObjectSpan();
    return ProjectTo(point, {s.minRow - 1, s.maxColumn}, {s.minRow, s.maxColumn});
}

eng::Vec3 BackSideController::ProjectGridPosition(const eng::Vec3& point) {
    const Span s = ObjectSpan();
    return ProjectTo(point, {s.maxRow, s.maxColumn + 1}, {s.maxRow, s.maxColumn});
}

eng::Vec3 FrontSideController::ProjectGridPosition(const eng::Vec3& point) {
    const Span s = ObjectSpan();
    return ProjectTo(point, {s.maxRow, s.minColumn - 1}, {s.maxRow, s.minColumn});
}

} // namespace game
