#pragma once
// How many objects of each kind a level still has to place, by the basket's object id.
// Each basket announces its level count once; every placement takes one off and every
// take-back puts one back. When the last count reaches 0 the level is won (except in a
// weight-challenge level).

#include <map>

#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace game {

class LevelSystem;
struct LevelUnloadedEvent;
struct InLevelCountEvent;
struct SpawnedObjectsGridEvent;
struct DespawnedObjectsGridEvent;
struct LevelWinEvent;

class ObjectDataManager : public eng::Component {
public:
    ENG_CLONEABLE(ObjectDataManager)

    // Object id -> objects still to be placed.
    const std::map<int, int>& ObjectCounts() const { return objectCounts; }
    // Every count is 0 or less (true for no counts at all).
    bool IsEmpthy() const;

    void OnLevelUnload(const LevelUnloadedEvent& e);
    void OnBasketsLoad(const InLevelCountEvent& e);
    void OnSpawn(const SpawnedObjectsGridEvent& e);
    void OnDespawn(const DespawnedObjectsGridEvent& e);
    void OnLevelWin(const LevelWinEvent& e);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    LevelSystem* levelSystem();
    bool IsChallengeLevel();

    std::map<int, int> objectCounts;
    eng::Handle<LevelSystem> _levelSystem;
    bool levelWon_ = false; // a win was announced in this level

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
