/*
 * Builds the records that make up a level and converts between their values and text. The
 * constructors store what they are given without checking it, and members they don't receive keep
 * the defaults from the header. ParseSeparatorPoints reads a box's separator rows, while the name
 * lookups use the JsonEnumNames tables.
 */
#include "game/levels/level_data.h"

#include <charconv>

namespace game {

// The default-box flag comes before the ice-box flag here, the reverse of the member order;
// swapped bools would still compile.
BoxData::BoxData(std::string prefab, const game::TransformData& transform, LockState lock, ItemGroup group,
                 bool defaultBox, bool iceBox, bool separator, std::string separatorPoints, bool filledBox,
                 GameLevelType targetBoxLevelType)
    : Prefab(std::move(prefab)), TransformData(transform), lockState(lock), itemGroup(group),
      isIceBox(iceBox), isDefaultBox(defaultBox), haveSeparator(separator), isFilledBox(filledBox),
      boxLevelType(targetBoxLevelType), separatorPointList(std::move(separatorPoints)) {}

BasketData::BasketData(std::string basketObject, int count, bool /*isBoxed*/)
    : BasketObject(std::move(basketObject)), CorrespondingObjectLevelCount(count) {}

BasketData::BasketData(std::string basketPrefab, std::string basketObject, Vec3Int gridSize, int count,
                       bool isRewarded, bool key, bool boxed)
    : BasketPrefab(std::move(basketPrefab)), BasketObject(std::move(basketObject)),
      CorrespondingObjectLevelCount(count), GridSize(gridSize), IsRewarded(isRewarded), hasKey(key),
      isBoxed(boxed) {}

// The id precedes the slot, although customShapeIndex is declared before id; both are ints, so a
// swapped call compiles.
CreateBox::BasketObjectInfo::BasketObjectInfo(std::string object, const game::TransformData& transform,
                                              std::vector<int> rows, std::vector<int> columns,
                                              std::vector<int> floors, int objectId, int slot)
    : basketObject(std::move(object)), transformData(transform), x(std::move(rows)), y(std::move(columns)),
      z(std::move(floors)), customShapeIndex(slot), id(objectId) {}

// Delegates to the copy constructor, so the index lists are copied before the slot is replaced.
CreateBox::BasketObjectInfo::BasketObjectInfo(const BasketObjectInfo& info, int slot)
    : BasketObjectInfo(info) {
    customShapeIndex = slot;
}

CreateBox::BoxInfo::BoxInfo(std::string boxTemplate, bool boxIsDefault)
    : box(std::move(boxTemplate)), isDefaultBox(boxIsDefault) {}

// The box's transformData is not a parameter and stays at its default.
CreateBox::BoxInfo::BoxInfo(std::string boxTemplate, bool boxIsDefault, std::vector<BasketObjectInfo> objects,
                            LockState lock, ItemGroup group, bool iceBox, bool separator,
                            std::string separatorPoints, bool filledBox, GameLevelType targetBoxLevelType)
    : box(std::move(boxTemplate)), objectsInBox(std::move(objects)), lockState(lock), itemGroup(group),
      isDefaultBox(boxIsDefault), isIceBox(iceBox), haveSeparator(separator), isFilledBox(filledBox),
      separatorPointList(std::move(separatorPoints)), boxLevelType(targetBoxLevelType) {}

void CreateBox::Clear() {
    // Each floor keeps its extraY as well.
    for (Floor& floor : floorList)
        floor.floorBoxes.clear();
}

std::vector<FloorList> FloorList::CopyFloorList(const std::vector<FloorList>& source) {
    // Every member is a value here, so a copy shares no list with its source.
    return source;
}

// For "2*4" the first star is at 1, giving piece "2" and a new start of 2; no further star is
// found, so "4" is the last piece and the result is {2, 4}.
std::optional<std::vector<int>> ParseSeparatorPoints(std::string_view pointList) {
    std::vector<int> rows;
    size_t start = 0;
    while (true) {
        size_t end = pointList.find('*', start);
        std::string_view piece = pointList.substr(start, end == std::string_view::npos ? end : end - start);
        int row = 0;
        auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), row);
        // One bad piece discards the rows already read. Checking ptr rejects trailing characters,
        // as in "4a", and ec rejects numbers too large for an int. A trailing star, as in "2*",
        // leaves an empty last piece and fails too. Negative numbers pass, so range checks are up
        // to the caller.
        if (piece.empty() || ec != std::errc() || ptr != piece.data() + piece.size()) return std::nullopt;
        rows.push_back(row);
        if (end == std::string_view::npos) return rows;
        start = end + 1;
    }
}

std::string_view SetupTypeName(SetupType type) {
    for (const auto& [value, name] : eng::JsonEnumNames<SetupType>::names)
        if (value == type) return name;
    return {};
}

// Matches by value, not by table position or name order: value 5 gives "Fridge4". The returned
// view points at a string literal, so it stays valid for the whole run.
std::string_view LevelTypeName(LevelType type) {
    for (const auto& [value, name] : eng::JsonEnumNames<LevelType>::names)
        if (value == type) return name;
    return {};
}

} // namespace game
