/*
 * Keeps running sums of placed and counted cells from level events and turns them into a progress
 * share and a star count. Spawns and despawns go through ChangePlaced, which recomputes both and
 * sends the update event. Grid counts only add to the total, so they show in the progress at the
 * next placement or take-back. Unloading a level zeroes all four values.
 */
#include "game/levels/star_system.h"

#include "game/boxes/box_events.h"
#include "game/framework/event_manager.h"
#include "game/levels/level_events.h"
#include "game/levels/pass_condition_system.h"
#include "game/placement/object_data.h"
#include "game/placement/placement_events.h"

namespace game {

void StarSystem::Initialize() {
    handlers_ += EventManager::RegisterHandler(this, &StarSystem::OnLevelUnloaded);
    handlers_ += EventManager::RegisterHandler(this, &StarSystem::OnSpawnObject);
    handlers_ += EventManager::RegisterHandler(this, &StarSystem::OnDespawnObject);
    handlers_ += EventManager::RegisterHandler(this, &StarSystem::OnGridCount);
    handlers_ += EventManager::RegisterHandler(this, &StarSystem::OnLevelWin);
}

void StarSystem::DeInitialize() {
    handlers_.Clear();
}

float StarSystem::Progress(int placedCells, int countedCells) {
    // A level of rewarded-video boxes only counts no cells: no share, not an infinite one.
    if (countedCells <= 0) return 0;
    return float(placedCells) / float(countedCells);
}

int StarSystem::StarCountFor(float progress) {
    PassConditionSystem* pass = Tovan::GetSystem<PassConditionSystem>();
    int stars = 0;
    // Thresholds are whole percents, scaled to shares before comparing. With 50, 75 and 100, a
    // progress of 0.8 passes 0.5 and 0.75 and stops at 1, giving 2 stars.
    for (int i = 0; i < 3; ++i) {
        if (float(pass->Threshold(i)) * 0.01f > progress) break;
        ++stars;
    }
    return stars;
}

void StarSystem::CalculateProgress() {
    currentProgressInLevel = Progress(currentGridPlacedInNet, currentAllGrids);
}

void StarSystem::ResetValues() {
    starCountInCurrentLevel = 0;
    currentGridPlacedInNet = 0;
    currentAllGrids = 0;
    currentProgressInLevel = 0;
}

void StarSystem::ChangePlaced(int cells) {
    currentGridPlacedInNet += cells;
    // Progress first: the star count and the event both read it.
    CalculateProgress();
    starCountInCurrentLevel = StarCountFor(currentProgressInLevel);
    EventManager::Send(StarProgressUpdateEvent::Create(currentProgressInLevel, starCountInCurrentLevel));
}

void StarSystem::OnLevelUnloaded(const LevelUnloadedEvent&) {
    ResetValues();
}

void StarSystem::OnSpawnObject(const SpawnObjectPoolableEvent& e) {
    if (!e.ObjectGridDataContainer) return;
    ChangePlaced(e.ObjectGridDataContainer->ObjectData.gridCount());
}

void StarSystem::OnDespawnObject(const DespawnObjectPoolableEvent& e) {
    if (!e.ObjectGridDataContainer) return;
    ChangePlaced(-e.ObjectGridDataContainer->ObjectData.gridCount());
}

void StarSystem::OnGridCount(const GridCountEvent& e) {
    if (!e.IsRewarded) currentAllGrids += e.GridCount;
}

void StarSystem::OnLevelWin(const LevelWinEvent&) {
    // Only the progress is set; the star count and both cell sums stay, so a later placement would
    // recompute the progress from them.
    currentProgressInLevel = 1;
}

} // namespace game
