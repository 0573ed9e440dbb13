#pragma once
// The fill progress of the level being played: cells covered by placed objects, net of
// take-backs, over the level's counted cells (rewarded-video boxes left out, so the
// progress may exceed 1), and the number of star thresholds it has reached. Told after
// every placement and take-back with StarProgressUpdateEvent.

#include "game/framework/event_manager.h"
#include "game/framework/tovan.h"

namespace game {

struct LevelUnloadedEvent;
struct SpawnObjectPoolableEvent;
struct DespawnObjectPoolableEvent;
struct GridCountEvent;
struct LevelWinEvent;

class StarSystem : public BaseSystem<StarSystem> {
public:
    int StarCountInCurrentLevel() const { return starCountInCurrentLevel; }
    void SetStarCountInCurrentLevel(int count) { starCountInCurrentLevel = count; }
    float CurrentProgressInLevel() const { return currentProgressInLevel; }
    int CurrentGridPlacedInNet() const { return currentGridPlacedInNet; }
    int CurrentAllGrids() const { return currentAllGrids; }

    // Placed cells over counted cells; 0 while the level counts no cells.
    static float Progress(int placedCells, int countedCells);
    // Thresholds reached, walked from the first and stopping at the first one above.
    int StarCountFor(float progress);

    // Recomputes the progress from the two counts.
    void CalculateProgress();
    void ResetValues();

    void OnLevelUnloaded(const LevelUnloadedEvent& e);
    void OnSpawnObject(const SpawnObjectPoolableEvent& e);
    void OnDespawnObject(const DespawnObjectPoolableEvent& e);
    void OnGridCount(const GridCountEvent& e);
    void OnLevelWin(const LevelWinEvent& e);

protected:
    void Initialize() override;
    void DeInitialize() override;

private:
    void ChangePlaced(int cells);

    int starCountInCurrentLevel = 0;
    int currentGridPlacedInNet = 0;
    int currentAllGrids = 0;
    float currentProgressInLevel = 0;

    // Event registrations, cleared where the handlers stop.
    EventTokens handlers_;
};

} // namespace game
