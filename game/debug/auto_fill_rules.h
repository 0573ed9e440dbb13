#pragma once
// The automatic level solver's walk, as a plain function of the level's layout: which boxes
// it fills, in which order, how long it waits before each, which basket it picks for each
// object and where the object goes. The solver (auto_fill_tool.h) plays the walk out.
//
// A layout entry lists the level's boxes floor by floor in BoxDatas order, so its k-th box is
// the box spawned from BoxDatas[k]. The walk starts at the first box of a floor and runs to
// the end of the layout, entry after entry. It leaves out boxes locked behind a video in the
// layout and boxes whose grid is missing or locked behind a video in the level (`fillable`),
// so the next box opened is always the next one filled.

#include <string>
#include <vector>

#include "game/levels/level_data.h"
#include "platform/core/math.h"

namespace game {

struct AutoFillTimings {
    static constexpr float kFirstBoxOpen = 1.0f;  // the first box opens, then this long
    static constexpr float kStartFloorBox = 0.5f; // before each box of the floor the run started on
    static constexpr float kLaterFloorBox = 1.5f; // before each box of a later floor
    static constexpr float kBetweenObjects = 0.01f;
};

struct AutoFillObject {
    std::string object; // the layout's object type
    int basket = -1;    // the first basket of the strip holding it; -1 when none does
    bool pick = false;  // the basket picked before it differs from this one
    eng::Vec3 position; // in the box grid's local space
};

struct AutoFillBox {
    int entry = 0;    // index into the level's layout list
    int floor = 0;    // index into the entry's floors
    int boxIndex = 0; // its BoxDatas index: the grid it fills
    float waitBefore = 0;
    std::vector<AutoFillObject> objects;
};

// `fillable[k]`: the grid spawned from BoxDatas[k] exists and takes objects. `baskets`: the
// object type of each basket of the strip, in strip order. `pickedObject`: the object type of
// the basket picked when the walk starts ("" for none).
std::vector<AutoFillBox> PlanAutoFill(const std::vector<FloorList>& layout, int entry, int floor,
                                      const std::vector<bool>& fillable,
                                      const std::vector<std::string>& baskets,
                                      const std::string& pickedObject = {});

} // namespace game
