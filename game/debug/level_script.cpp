/*
 * Turns a level's layout into a text script that wins it by touches, and loads the shipped levels
 * such scripts are written for. Load gathers the content, the door records, the ice tap count and
 * the play order; Script looks a level up by number, describes its room and hands both to
 * WriteLevelScript. That function takes the touches from PlanTouchPlay and writes them as driver
 * commands, box by box. Nothing is played here: the result is text plus the problems met on the
 * way.
 */
#include "game/debug/level_script.h"

#include <algorithm>
#include <numeric>
#include <sstream>

#include "game/boxes/fridge_controller.h"
#include "game/flow/template_builders.h"
#include "game/levels/level_solution.h"
#include "platform/core/file_io.h"
#include "platform/core/log.h"
#include "platform/json/json.h"

namespace game {

namespace {

// Box ids as the box spawner gives them: 1-based by height, ties in level order.
std::vector<int> BoxIds(const LevelData& level) {
    std::vector<size_t> order(level.BoxDatas.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Sorting indices instead of boxes keeps the way back to BoxDatas. Heights 2, 0, 1 sort to the
    // indices 1, 2, 0, so the ids by layout index become 3, 1, 2. The sort must be stable, or
    // boxes of equal height could swap ids and the script would tap the wrong one.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return level.BoxDatas[a].TransformData.position.y < level.BoxDatas[b].TransformData.position.y;
    });
    std::vector<int> ids(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        ids[order[i]] = int(i) + 1;
    return ids;
}

// The lock visuals' look, read the way the scene templates read it.
struct LooksFile {
    LockVisualsLook lockVisuals;
    template <class V> void Fields(V& v) { v("lockVisuals", lockVisuals); }
};

// The box a lid standing at `door` opens: the nearest, the first of equals.
int NearestBox(const LevelData& level, const DoorVector& door) {
    // Stays -1 for a level without boxes. While it is negative the first box is taken whatever its
    // distance, and squared distances are enough because only their order counts.
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < level.BoxDatas.size(); ++i) {
        const auto& p = level.BoxDatas[i].TransformData.position;
        const float dx = p.x - door.x, dy = p.y - door.y, dz = p.z - door.z;
        const float d = dx * dx + dy * dy + dz * dz;
        if (best < 0 || d < bestDistance) best = int(i), bestDistance = d;
    }
    return best;
}

} // namespace

LevelScript WriteLevelScript(const LevelData& level, const LevelTemplates& templates, int number,
                             const LevelScriptRoom& room) {
    LevelScript out;
    TouchPlan plan = PlanTouchPlay(level, templates);
    // The plan's problems are passed on even when a script follows, so a text that is not empty
    // can still leave objects unplaced.
    out.problems = plan.problems;
    // Also keeps plan.boxes.front() below from being read on an empty plan.
    if (plan.boxes.empty()) {
        out.problems.push_back({"floorList", "no box of the layout is filled by touches"});
        return out;
    }
    const std::vector<int> ids = BoxIds(level);
    // Key-locked boxes open only once the key basket is empty: they come last.
    std::stable_partition(plan.boxes.begin(), plan.boxes.end(), [&](const PlannedBox& b) {
        // The stable form keeps the planned order inside both groups. The ids come from the
        // layout, so moving boxes here does not renumber them.
        return level.BoxDatas[b.box].lockState != LockState::FindKey;
    });

    std::ostringstream s;
    s << "# Level " << number << " (id " << level.ID() << ", " << LevelTypeName(level.levelType)
      << "): won by touches on its layout; written by levelcheck --script.\n";
    s << "level " << number << "\n";
    if (room.hasDoor) s << "button Door\nwait 1\n";
    if (room.slidingDoor) s << "slide SlidingDoor 400 0 0.6\nwait 0.5\n";
    // A lid is kept apart from other hinged doors because the tap on it opens a box too, and that
    // has to fit into the order of the boxes.
    const bool lid = room.topDoor && !room.roomDoor.empty();
    const std::string tapDoor = "button " + room.roomDoor + "\n";
    if (!room.roomDoor.empty() && !lid) s << tapDoor << "wait 1.5\n";
    // A lid that stays open is opened first; the box it opened waits its turn, closed.
    bool lidBoxOpen = false;
    if (lid && !room.lidCloses) {
        s << tapDoor << "wait 2 # the lid opens its box\n";
        // If the lid's box is the first of the plan, its own open command is skipped in the loop;
        // otherwise the box is closed again so the first planned one can be opened.
        lidBoxOpen = int(plan.boxes.front().box) == room.lidBox;
        if (!lidBoxOpen) s << "close\n";
    }
    int picked = -1;
    bool keyWaited = false;
    // Baskets already cut open or unlocked by their video: later picks are plain taps.
    std::vector<bool> opened(level.BasketObjects.size(), false);
    for (size_t n = 0; n < plan.boxes.size(); ++n) {
        const PlannedBox& box = plan.boxes[n];
        const BoxData& data = level.BoxDatas[box.box];
        // Key-locked boxes stand together at the end of the plan, so one wait before the first of
        // them serves them all.
        if (data.lockState == LockState::FindKey && !keyWaited) {
            s << "wait 3 # the key flies to its box\n";
            keyWaited = true;
        }
        s << "# box " << ids[box.box] << ": " << (data.isDefaultBox ? "built in" : data.Prefab) << "\n";
        if (lid && room.lidCloses && int(box.box) == room.lidBox) {
            // Closed again with its box, the lid is the way in.
            s << tapDoor << "wait 2 # the lid opens its box\n";
        } else if (!(lidBoxOpen && n == 0)) {
            // The refused taps plus the one that opens: with iceTaps at 3 the script holds four
            // open commands.
            const int taps = data.isIceBox ? room.iceTaps + 1 : 1;
            for (int t = 0; t < taps; ++t)
                s << "open " << ids[box.box] << "\n";
        }
        // A dirty floor takes objects once it is wiped.
        if (box.wipe) s << "wipe\n";
        for (const PlannedTouch& touch : box.touches) {
            // The picked basket carries over from touch to touch and from box to box, so a run of
            // touches for one basket writes a single pick.
            if (touch.basket != picked) {
                const size_t b = size_t(touch.basket);
                const bool first = b < level.BasketObjects.size() && !opened[b];
                s << "pick " << touch.basket << "\n";
                if (first && level.BasketObjects[b].isBoxed)
                    // The close-up: a second of swiping cuts the box, then the basket is picked.
                    s << "wait 1\nslide Cardboard 0 400 1.2\nwait 5\n";
                else if (first && level.BasketObjects[b].IsRewarded)
                    s << "wait 2 # the video, then the lock opens and the basket is picked\n";
                if (b < opened.size()) opened[b] = true;
                picked = touch.basket;
            }
            if (touch.slot >= 0)
                s << "slot " << touch.slot << "\n";
            else
                s << "touch " << touch.row << " " << touch.column << "\n";
        }
        if (n + 1 < plan.boxes.size()) s << "close\n";
    }
    s << "wait 3\nstate\n";
    out.text = s.str();
    return out;
}

ShippedLevelScripts ShippedLevelScripts::Load(const std::filesystem::path& assetsRoot) {
    ShippedLevelScripts out;
    out.content_ = LevelContent::Load(assetsRoot);
    DoorTemplates doors;
    doors.LoadFolder(assetsRoot / "Templates");
    for (const auto& level : out.content_.levels)
        if (auto* data = dynamic_cast<const LevelData*>(level.get()); data && doors.Find(data->LevelPrefab))
            out.doors_.push_back(data->LevelPrefab);
    out.roomDoors_.LoadFolder(assetsRoot / "Templates");
    std::string error;
    int states = LockVisualsLook{}.iceStates;
    for (const auto& file : ListJsonFiles(assetsRoot / "Templates" / "Looks", &error))
        if (std::optional<std::string> text = eng::ReadFile(file)) {
            LooksFile looks;
            // Each file starts from the count found so far, not from the type's default, and a
            // file that fails to read changes nothing.
            looks.lockVisuals.iceStates = states;
            if (eng::JsonRead(*text, looks).ok()) states = looks.lockVisuals.iceStates;
        }
    eng::Json remote;
    int perState = 1;
    std::string ids;
    // When this file cannot be read or parsed, the id list stays empty, and with it the play
    // order, so count() is 0.
    if (std::optional<std::string> text = eng::ReadFile(assetsRoot / kDefaultRemoteFile);
        text && eng::json_detail::Parse(*text, remote).ok()) {
        if (const eng::Json* v = eng::json_detail::FindKey(remote, "level_ids3"); v && v->is_string())
            ids = v->get<std::string>();
        if (const eng::Json* v = eng::json_detail::FindKey(remote, "ice_box_click_per_state");
            v && v->is_number_integer())
            perState = std::max(1, v->get<int>());
    }
    // Three states at two clicks each make 6 refused taps, and the script then writes 7 open
    // commands.
    out.iceTaps_ = std::max(1, states) * perState;
    std::istringstream list(ids);
    for (std::string piece; std::getline(list, piece, ',');) {
        int id = 0;
        try {
            // An entry that is no number, or one without a level of this type, is left out and the
            // later ones move up: in "5,x,7" the level with id 7 becomes number 2.
            id = std::stoi(piece);
        } catch (const std::exception&) {
            continue;
        }
        if (auto level = std::dynamic_pointer_cast<const LevelData>(out.content_.Find(id)))
            out.order_.push_back(level);
    }
    return out;
}

std::shared_ptr<const LevelData> ShippedLevelScripts::Level(int number) const {
    if (number < 1 || number > count()) return nullptr;
    return order_[size_t(number - 1)];
}

LevelScript ShippedLevelScripts::Script(int number) const {
    std::shared_ptr<const LevelData> level = Level(number);
    if (!level) return {"", {{"", eng::Format("there is no level number {0}", number)}}};
    LevelScriptRoom room;
    room.hasDoor = std::find(doors_.begin(), doors_.end(), level->LevelPrefab) != doors_.end();
    room.iceTaps = iceTaps_;
    if (const RoomDoorRecord* doors = roomDoors_.Find(level->LevelPrefab)) {
        room.slidingDoor = !doors->sliding.empty();
        if (!doors->leaves.empty()) {
            // A lock is tapped before a leaf. Without one, a door of two or more leaves is opened
            // by its "Leaf1" and a single leaf by "Door".
            room.roomDoor = !doors->lock.empty() ? "Lock" : doors->leaves.size() > 1 ? "Leaf1" : "Door";
            room.topDoor = doors->type == "Top";
            room.lidCloses = doors->dynamic;
            room.lidBox =
                NearestBox(*level, doors->leaves.size() > 1 ? DoorVector{} : doors->leaves.front().hinge);
        }
    }
    return WriteLevelScript(*level, content_.templates, number, room);
}

} // namespace game
