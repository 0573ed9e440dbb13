#pragma once
// Records of placeable objects: the size in cells, the component that rides on
// every object template and placed copy, and the fit result of one touched cell.
//
// Cell axes: a box's cells are (row, column, floor). `Width` counts rows,
// `Length` columns and `Height` floors; floor 0 is the bottom.

#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace game {

// Which box kinds an object may enter: hangers go only into hanger boxes.
enum class ObjectBoxType { Default = 0, Hanger = 1 };

// A whole-number 3-vector; for sizes it is (Width, Length, Height).
struct Vec3Int {
    int x = 0, y = 0, z = 0;
    bool operator==(const Vec3Int&) const = default;
};

// Size of an object in cells; every value is expected to be at least 1.
struct ObjectData {
    int Width = 1;  // rows
    int Height = 1; // floors
    int Length = 1; // columns

    int gridCount() const { return Length * Width * Height; }
    Vec3Int gridSize() const { return {Width, Length, Height}; }
};

// Carried by each object template and by each placed copy. On a placed copy the
// three coordinate lists name the cells it covers (each index once, in the order
// the fit rules produced them); on a template they stay empty.
class ObjectGridDataContainer : public eng::Component {
public:
    ENG_CLONEABLE(ObjectGridDataContainer)

    ::game::ObjectData ObjectData;
    std::vector<int> widthCoordinates;  // rows
    std::vector<int> lengthCoordinates; // columns
    std::vector<int> heightCoordinates; // floors
    int customShapeIndex = 0;
    // Local scale when the component was created; a pooled copy keeps it on reuse.
    eng::Vec3 originalScale = eng::Vec3::One();
    bool isCustomBoxObject = false;
    // Id of the basket that supplies the object; keys the remaining counts.
    int ObjectID = 0;
    ::game::ObjectBoxType objectBoxType = ::game::ObjectBoxType::Default;
    float weightAmountValue = 0; // kilograms

    ::game::ObjectBoxType ObjectBoxType() const { return objectBoxType; }
    void SetBoxType(::game::ObjectBoxType type) { objectBoxType = type; }
    // A hanger takes a single cell; other objects keep their size.
    void SetGridHanger();

    void Awake() override;
};

// Where the picked object would go for one touched cell.
struct InputIndexData {
    std::vector<int> xIndexList; // rows
    std::vector<int> yIndexList; // columns
    int z = 0;                   // floor of the lowest layer

    InputIndexData() = default;
    InputIndexData(std::vector<int> rows, std::vector<int> columns, int floor)
        : xIndexList(std::move(rows)), yIndexList(std::move(columns)), z(floor) {}
};

} // namespace game
