/*
 * Keeps the number of objects still to be placed per object id and announces the win when the last
 * one is placed. InLevelCountEvent fills the map, spawn events take one off and despawn events put
 * one back. LevelWinEvent, from whatever sender, sets the flag that blocks a second announcement
 * until the level unloads.
 */
#include "game/placement/object_data_manager.h"

#include "game/boxes/basket_events.h"
#include "game/boxes/box_events.h"
#include "game/framework/event_manager.h"
#include "game/levels/level_data.h"
#include "game/levels/level_events.h"
#include "game/levels/level_system.h"
#include "game/placement/placement_events.h"

namespace game {

void ObjectDataManager::OnEnable() {
    handlers_ += EventManager::RegisterHandler(this, &ObjectDataManager::OnLevelUnload);
    handlers_ += EventManager::RegisterHandler(this, &ObjectDataManager::OnBasketsLoad);
    handlers_ += EventManager::RegisterHandler(this, &ObjectDataManager::OnSpawn);
    handlers_ += EventManager::RegisterHandler(this, &ObjectDataManager::OnDespawn);
    handlers_ += EventManager::RegisterHandler(this, &ObjectDataManager::OnLevelWin);
}

void ObjectDataManager::OnDisable() {
    handlers_.Clear();
}

LevelSystem* ObjectDataManager::levelSystem() {
    if (!_levelSystem) _levelSystem.Reset(Tovan::GetSystem<LevelSystem>());
    return _levelSystem.get();
}

bool ObjectDataManager::IsChallengeLevel() {
    LevelSystem* levels = levelSystem();
    const auto* level = levels ? dynamic_cast<const LevelData*>(levels->currentLevel.get()) : nullptr;
    return level && level->gameLevelType == GameLevelType::CHALLENGE;
}

bool ObjectDataManager::IsEmpthy() const {
    for (const auto& [id, count] : objectCounts)
        if (count > 0) return false;
    return true;
}

void ObjectDataManager::OnLevelUnload(const LevelUnloadedEvent&) {
    objectCounts.clear();
    levelWon_ = false;
}

void ObjectDataManager::OnBasketsLoad(const InLevelCountEvent& e) {
    // try_emplace leaves an existing id alone, so a repeated announcement cannot reset a count
    // that has already gone down.
    objectCounts.try_emplace(e.ObjectID, e.InLevelCount);
}

void ObjectDataManager::OnSpawn(const SpawnedObjectsGridEvent& e) {
    auto it = objectCounts.find(e.ObjectID);
    if (it == objectCounts.end()) return; // no basket announced it
    // The decrement comes first, so challenge levels are counted too. With counts 1 and 3, placing
    // the first object gives 0 and 3 and no win; the win needs the step that brings the last
    // positive count to 0.
    if (--it->second != 0 || !IsEmpthy() || IsChallengeLevel()) return;
    // Placing again after a take-back must not announce a second win.
    if (levelWon_) return;
    EventManager::Send(LevelWinEvent::Create());
}

void ObjectDataManager::OnDespawn(const DespawnedObjectsGridEvent& e) {
    auto it = objectCounts.find(e.ObjectID);
    if (it != objectCounts.end()) ++it->second;
}

void ObjectDataManager::OnLevelWin(const LevelWinEvent&) {
    levelWon_ = true;
}

} // namespace game
