#pragma once
// Driver scripts that win the shipped levels through the screen, written from each
// level's layout. A script opens the room's door (or slides its sliding door aside; a top
// lid opens the box nearest it by itself, and a lid that closes with its box is opened
// again in place of a tap on that box), then each box in turn: it taps
// the box (an ice box until its ice breaks), picks each object's basket and touches
// one cell for it in an order the fit rules accept (lower floors first, as a player
// must), and closes the box again. Boxes locked behind a key come last, once the key
// basket is empty. The last box stays open; the script waits for the level end and
// prints the state.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/room_door_fitting.h"
#include "game/levels/level_data.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_problem.h"

namespace game {

// What a script needs to know of the room beyond the level file.
struct LevelScriptRoom {
    bool hasDoor = false;   // its door is tapped ("Door") before any box
    int iceTaps = 3;        // taps an ice box refuses before it opens
    std::string roomDoor;   // the object tapped to open the room's hinged door; empty: none
    bool topDoor = false;   // that door is a lid: it opens `lidBox` itself
    bool lidCloses = false; // ... and closes again with it
    int lidBox = -1;        // index in BoxDatas
    bool slidingDoor = false;
};

struct LevelScript {
    std::string text;       // empty when no script could be written
    LevelProblems problems; // objects no touch places, boxes that are missing
};

// The script for `level` played as level number `number`.
LevelScript WriteLevelScript(const LevelData& level, const LevelTemplates& templates, int number,
                             const LevelScriptRoom& room);

// The shipped levels in play order, with their rooms.
class ShippedLevelScripts {
public:
    // Reads the content, the doors, the ice looks and the level order ("level_ids3" of
    // the default remote values) under `assetsRoot`.
    static ShippedLevelScripts Load(const std::filesystem::path& assetsRoot);

    // Level numbers 1 .. count, in play order.
    int count() const { return int(order_.size()); }
    // Null for a number out of range.
    std::shared_ptr<const LevelData> Level(int number) const;
    LevelScript Script(int number) const;

private:
    LevelContent content_;
    std::vector<std::shared_ptr<const LevelData>> order_;
    std::vector<std::string> doors_; // platforms with a door
    RoomDoorTemplates roomDoors_;
    int iceTaps_ = 3;
};

} // namespace game
