#pragma once
// What the flow adds for the HUD's progress panels and the tutorials, under the level host
// (BuildHudScene): the spawner that fills the level-segment bar at every level build and
// empties it at unload, the zoning panel's manager, the tutorial canvas, the bowl hint and
// the spawner that puts the hint checkers on each level's special boxes and doors.

#include <vector>

#include "game/flow/level_spawn.h"

namespace game {

class LevelSegmentPanel;

void BuildHudScene(eng::GameObject& host);

class LevelSegmentPanelSpawnController : public LevelDataSpawnController {
public:
    ENG_CLONEABLE(LevelSegmentPanelSpawnController)
    LevelSegmentPanelSpawnController() = default;
    LevelSegmentPanelSpawnController(const LevelSegmentPanelSpawnController& o)
        : LevelDataSpawnController(o) {}
    void Spawn(const LevelData& data) override;
    void Despawn() override;

private:
    LevelSegmentPanel* Panel();
    eng::Handle<LevelSegmentPanel> panel_;
};

// After the boxes and doors are built: a checker on each separated, dirty and ice box, on the
// tool box's lock and on each sliding door; taken off again when the level is unloaded.
class TutorialCheckerSpawnController : public LevelDataSpawnController {
public:
    ENG_CLONEABLE(TutorialCheckerSpawnController)
    TutorialCheckerSpawnController() { spawnOrder = SpawnOrder::Other; }
    TutorialCheckerSpawnController(const TutorialCheckerSpawnController& o) : LevelDataSpawnController(o) {}
    void Spawn(const LevelData& data) override;
    void Despawn() override;

private:
    std::vector<eng::Handle<eng::GameObject>> added_;
};

} // namespace game
