/*
 * Builds a level's boxes from its records and takes them away again. Spawn walks the records in
 * order, takes a platform box or makes one from a template, and sets up its controller; ids, the
 * timed box and the events follow once the whole list is known. spawnedBoxes links the methods:
 * Spawn appends to it, ChooseTimedBox draws from it and Despawn empties it. The platform must
 * stand before Spawn runs, since its built-in boxes are found by searching the scene.
 */
#include "game/flow/level_spawn_boxes.h"

#include <algorithm>

#include "game/boxes/base_box_grid.h"
#include "game/boxes/box_controller.h"
#include "game/flow/template_builders.h"
#include "game/framework/game_wide.h"
#include "game/meta/timed_content_seam.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace game {

void BoxSpawnController::InitializeLabel(const BoxData& data, BaseBoxGrid& grid) {
    if (data.itemGroup != ItemGroup::None)
        grid.SetLabel(data.itemGroup);
    else
        grid.DeactivateLabel();
}

// Without templates, or without a pose for this level type, the box keeps the movement entries it
// has. Only position and angle come from the room; zoom, mid position and durations are the box's
// own.
void BoxSpawnController::UseRoomOpenPose(const LevelData& data, BoxConroller& box) {
    SceneTemplates* lib = Templates();
    const OpenPoseTemplate* pose = lib ? lib->records().FindOpenPose(data.levelType) : nullptr;
    if (!pose) return;
    // The room's row: one movement entry for the one room this box lives in.
    BoxMovementInfoLevelType m;
    m.levelType = data.levelType;
    m.zoomType = box.zoomType;
    m.position = pose->position;
    m.midPosition = box.midPosition;
    m.angle = pose->angle;
    m.travelDuration = box.travelDuration;
    m.midPosDuration = box.midPosDuration;
    // Replaces the whole list rather than adding to it, so entries for other rooms go.
    box.boxMovementInfos = {m};
}

// Sorts a copy, because Spawn still needs its own list in record order. Heights 2, 0, 2 give the
// ids 2, 1, 3.
void BoxSpawnController::SetBoxIds(const std::vector<BaseBoxGrid*>& boxes) {
    std::vector<BaseBoxGrid*> byHeight = boxes;
    std::stable_sort(byHeight.begin(), byHeight.end(), [](const BaseBoxGrid* a, const BaseBoxGrid* b) {
        return a->transform()->position().y < b->transform()->position().y;
    });
    for (size_t i = 0; i < byHeight.size(); ++i)
        byHeight[i]->boxID = int(i) + 1;
}

void BoxSpawnController::Spawn(const LevelData& data) {
    eng::Engine& engine = gameObject()->engine();
    SceneTemplates* lib = Templates();
    // Boxes built into the platform, in find order; default entries take them one by one.
    std::vector<BaseBoxGrid*> builtIn = engine.FindObjectsOfType<BaseBoxGrid>();
    // Moves on only when a default entry takes a box, so template entries in between use none up.
    size_t nextBuiltIn = 0;
    std::vector<BaseBoxGrid*> spawned;
    for (size_t i = 0; i < data.BoxDatas.size(); ++i) {
        const BoxData& entry = data.BoxDatas[i];
        BaseBoxGrid* grid = nullptr;
        if (entry.isDefaultBox) {
            if (nextBuiltIn >= builtIn.size()) {
                eng::Log::ErrorF(
                    "Level {0} has more default boxes than its platform has; box {1} is left out", data.id,
                    i);
                continue;
            }
            grid = builtIn[nextBuiltIn++];
            grid->isDefaultBox = true; // it closes without a y turn
        } else {
            const eng::GameObject* prefab = lib ? lib->Box(entry.Prefab) : nullptr;
            if (!prefab) {
                eng::Log::ErrorF("Level {0} box {1}: no box template '{2}'; the box is left out", data.id, i,
                                 entry.Prefab);
                continue;
            }
            eng::GameObject* box =
                engine.Instantiate(prefab, entry.TransformData.position, entry.TransformData.rotation);
            grid = box->GetComponent<BaseBoxGrid>();
            // The instance is already in the scene here, so it has to be destroyed before the
            // entry is skipped.
            if (!grid) {
                eng::Log::ErrorF("Box template '{0}' has no box grid; the box is left out", entry.Prefab);
                engine.DestroyImmediate(box);
                continue;
            }
        }
        // A box without a controller misses this setup but still gets an id and is listed in the
        // events.
        if (auto* controller = grid->gameObject()->GetComponentInChildren<BoxConroller>()) {
            // The last argument is the record's index, not the place in `spawned`: if record 1 is
            // left out, record 2 still passes 2.
            controller->Initialize(entry.lockState, entry.isIceBox, entry.haveSeparator,
                                   entry.separatorPointList, entry.isFilledBox, entry.boxLevelType, int(i));
            InitializeLabel(entry, *grid);
            UseRoomOpenPose(data, *controller);
        }
        spawned.push_back(grid);
        spawnedBoxes.emplace_back(grid);
    }
    SetBoxIds(spawned);
    ChooseTimedBox(data);
    // The first box is the first in record order, not the lowest. With no boxes this event is not
    // sent, while BoxesSpawnedEvent still is.
    if (!spawned.empty())
        EventManager::Send(FirstBoxEvent::Create(eng::Handle<eng::GameObject>(spawned[0]->gameObject())));
    EventManager::Send(BoxesSpawnedEvent::Create(spawnedBoxes));
}

// Gathers every box that may become the timed one, then draws among them. Locked, rewarded-video
// and ice boxes drop out, as do boxes with an item group, an exclusion flag or one of the listed
// types.
void BoxSpawnController::ChooseTimedBox(const LevelData& data) {
    if (!Seams::Get<ITimedContent>().timedBoxAvailable()) return;
    if (data.setupType == SetupType::Laundry) return;
    std::vector<BoxConroller*> candidates;
    for (auto& h : spawnedBoxes) {
        BaseBoxGrid* box = h.get();
        if (!box) continue;
        auto* c = box->gameObject()->GetComponentInChildren<BoxConroller>();
        if (!c || c->isLockedBox || c->isRewardedVideoBox || c->isIceBox) continue;
        BaseBoxGrid* grid = c->baseBoxGripd();
        if (!grid || grid->itemGroup != ItemGroup::None || grid->isExludedTimedBoxFeature) continue;
        switch (grid->boxType) {
        case BoxType::Small1:
        case BoxType::Small2:
        case BoxType::Huge:
        case BoxType::HangerRight:
        case BoxType::HangerLeft:
            // Goes on to the next box: `continue` inside a switch acts on the loop around it.
            continue;
        default:
            break;
        }
        candidates.push_back(c);
    }
    if (candidates.empty()) return;
    candidates[size_t(random.Range(0, int(candidates.size())))]->SetAsTimedBox();
}

void BoxSpawnController::Despawn() {
    eng::Engine& engine = gameObject()->engine();
    for (auto& h : spawnedBoxes)
        if (BaseBoxGrid* box = h.get()) engine.DestroyImmediate(box->gameObject());
    spawnedBoxes.clear();
    // Sent after the list is cleared, and also when there was nothing to destroy.
    EventManager::Send(BoxesDespawnedEvent::Create());
}

} // namespace game
