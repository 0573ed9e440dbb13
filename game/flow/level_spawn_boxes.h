#pragma once
// The box spawner: the level's boxes, built-in (default) ones taken from the
// platform, the others made from their templates; each box's controller set up
// from its record (and from the room's open pose, when the templates give one), ids
// given by height, and one box made the timed box when the timed challenge offers one.

#include <functional>
#include <vector>

#include "game/flow/level_spawn.h"
#include "platform/core/random.h"

namespace game {

class BaseBoxGrid;
class BoxConroller;

class BoxSpawnController : public LevelDataSpawnController {
public:
    ENG_CLONEABLE(BoxSpawnController)
    BoxSpawnController() { spawnOrder = SpawnOrder::Boxes; }
    BoxSpawnController(const BoxSpawnController& o) : LevelDataSpawnController(o) {}

    void Spawn(const LevelData& data) override;
    // Destroys the boxes still there; default boxes that went with the platform are skipped.
    void Despawn() override;

    // The grid's item-group label from the record: shown for a group, hidden for None.
    static void InitializeLabel(const BoxData& data, BaseBoxGrid& grid);
    // boxID = 1 + rank by ascending world height; boxes at one height keep their order.
    static void SetBoxIds(const std::vector<BaseBoxGrid*>& boxes);

    const std::vector<eng::Handle<BaseBoxGrid>>& SpawnedBoxes() const { return spawnedBoxes; }

    // Draws the timed box.
    eng::Random random;

private:
    void ChooseTimedBox(const LevelData& data);
    // A room with its own open pose gives the box its movement entry for that room.
    void UseRoomOpenPose(const LevelData& data, BoxConroller& box);

    std::vector<eng::Handle<BaseBoxGrid>> spawnedBoxes;
};

} // namespace game
