/*
 * Turns a level layout into an ordered list of boxes to fill, without touching the running game.
 * One pass over entries, floors and boxes carries two pieces of state along: the running box
 * number within the entry and the object type of the basket picked last.
 */
#include "game/debug/auto_fill_rules.h"

#include <algorithm>

namespace game {

std::vector<AutoFillBox> PlanAutoFill(const std::vector<FloorList>& layout, int entry, int floor,
                                      const std::vector<bool>& fillable,
                                      const std::vector<std::string>& baskets,
                                      const std::string& pickedObject) {
    std::vector<AutoFillBox> walk;
    if (entry < 0 || floor < 0) return walk;
    std::string current = pickedObject;
    bool startFloor = true;
    for (size_t e = size_t(entry); e < layout.size(); ++e) {
        const std::vector<CreateBox::Floor>& floors = layout[e].floors;
        // The k-th box of an entry is BoxDatas[k]: count the boxes of the floors skipped.
        int k = 0;
        const size_t first = e == size_t(entry) ? size_t(floor) : 0;
        // The min covers a start floor past the entry's last one: the loop below then adds nothing
        // and the walk moves on to the next entry.
        for (size_t f = 0; f < std::min(first, floors.size()); ++f)
            k += int(floors[f].floorBoxes.size());
        for (size_t f = first; f < floors.size(); ++f) {
            for (const CreateBox::BoxInfo& info : floors[f].floorBoxes) {
                // Counted before the checks below, so a skipped box still uses up its number. With
                // floors of 3 and 2 boxes and a start on floor 1, the first box gets index 3.
                const int index = k++;
                if (info.lockState == LockState::RwLock) continue;
                if (index >= int(fillable.size()) || !fillable[size_t(index)]) continue;
                AutoFillBox box;
                box.entry = int(e);
                box.floor = int(f);
                box.boxIndex = index;
                box.waitBefore =
                    startFloor ? AutoFillTimings::kStartFloorBox : AutoFillTimings::kLaterFloorBox;
                for (const CreateBox::BasketObjectInfo& o : info.objectsInBox) {
                    AutoFillObject step;
                    step.object = o.basketObject;
                    step.position = o.transformData.position;
                    // An object without a basket keeps -1 and leaves `current` alone. With A
                    // picked, the objects A, A, B get pick false, false, true.
                    auto it = std::find(baskets.begin(), baskets.end(), o.basketObject);
                    if (it != baskets.end()) {
                        step.basket = int(it - baskets.begin());
                        step.pick = current != o.basketObject;
                        current = o.basketObject;
                    }
                    box.objects.push_back(std::move(step));
                }
                walk.push_back(std::move(box));
            }
            // Cleared even when the floor gave no box, so boxes of the next floor get the longer
            // wait.
            startFloor = false;
        }
    }
    return walk;
}

} // namespace game
