#pragma once
// The cell array of one box as a plain value: no scene needed, so the fit rules
// and their tests work on it directly. The box's scene component owns one.
//
// Cells are (row, column, floor), all from 0, floor 0 at the bottom. In the
// box's local space rows run along z and columns along x, both `gridSize` apart
// and centred on the box's offsets; floors are always 0.5 apart.

#include <vector>

#include "game/placement/object_data.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace game {

// The box's shape, as set on each box template.
enum class BoxType {
    Big = 0,
    BigSmall = 1,
    Mid = 2,
    MidSmall = 3,
    Small1 = 4,
    Small2 = 5,
    SmallTall = 6,
    Bottle = 7,
    Egg = 8,
    SingleEgg = 9,
    DoorSmallTall = 10,
    DoorSmall = 11,
    MidSplit = 12,
    InsideSmall = 13,
    InsideTall = 14,
    SplitMidBox = 15,
    Huge = 16,
    HangerRight = 17,
    HangerLeft = 18,
    CustomShape = 19,
};

// A grid index: the column (row, column) of cells, usually meaning its floor 0.
struct GridIndex {
    int row = 0;
    int column = 0;
    bool operator==(const GridIndex&) const = default;
};

// One cell.
struct GridClass {
    eng::Vec3 localGridPosition;
    bool isFilled = false;
    // Kept on floor 0 only: the column was touched in the current gesture.
    bool isGridTargetted = false;
    // The placed object covering the cell. A filled cell without one is blocked
    // by something that is no object (a separator).
    eng::Handle<ObjectGridDataContainer> ObjectGrid;

    GridClass() = default;
    GridClass(const eng::Vec3& position, bool filled, bool target,
              eng::Handle<ObjectGridDataContainer> object)
        : localGridPosition(position), isFilled(filled), isGridTargetted(target),
          ObjectGrid(std::move(object)) {}
};

// Editor values that place the cells in the box's local space.
struct CellLayout {
    float gridSize = 1;   // cell pitch along rows and columns
    float sideOffset = 0; // x of the centre of the columns
    float yOffset = 0;    // y of floor 0
    float zOffset = 0;    // z of the centre of the rows
};

class CellGrid {
public:
    using ObjectHandle = eng::Handle<ObjectGridDataContainer>;

    // No cells: a box before its level has loaded (or a bowl, which has slots instead).
    CellGrid() = default;
    // Negative sizes count as 0.
    CellGrid(int rows, int columns, int floors, const CellLayout& layout = {}, BoxType type = BoxType::Big);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int floors() const { return floors_; }
    int Volume() const { return rows_ * columns_ * floors_; }
    bool HasCells() const { return !cells_.empty(); }
    BoxType boxType() const { return boxType_; }
    void SetBoxType(BoxType type) { boxType_ = type; }

    // Pitch and the local position of cell (0, 0, 0).
    float gridIncrement() const { return gridIncrement_; }
    const eng::Vec3& gridStartPosition() const { return gridStartPosition_; }

    bool InRange(int row, int column, int floor) const {
        return row >= 0 && row < rows_ && column >= 0 && column < columns_ && floor >= 0 && floor < floors_;
    }
    bool IsInRange(GridIndex i) const {
        return i.row >= 0 && i.row < rows_ && i.column >= 0 && i.column < columns_;
    }

    // Bounds-checked; throws std::out_of_range outside the grid.
    GridClass& at(int row, int column, int floor);
    const GridClass& at(int row, int column, int floor) const;
    // Null outside the grid.
    GridClass* Find(int row, int column, int floor);
    const GridClass* Find(int row, int column, int floor) const;
    // A cell outside the grid reads as not filled.
    bool IsFilled(int row, int column, int floor) const {
        const GridClass* g = Find(row, column, floor);
        return g && g->isFilled;
    }
    // The object recorded in a cell; null outside the grid, for no object or a destroyed one.
    ObjectGridDataContainer* ObjectAt(int row, int column, int floor) const {
        const GridClass* g = Find(row, column, floor);
        return g ? g->ObjectGrid.get() : nullptr;
    }

    // ---- counts ----
    // Cells that count toward filling the box: every cell less the excluded ones.
    int GridCount() const { return gridCount_; }
    // Cells covered by recorded objects.
    int FilledGridCount() const { return filledGridCount_; }
    bool IsCurrentlyFilled() const { return filledGridCount_ >= gridCount_; }
    // Leaves `cells` cells out of GridCount (a separator's volume); never below 0.
    void ExcludeFromCount(int cells);
    // Counts `cells` instead of the grid's own cells: a box filled slot by slot marks none.
    void CountInstead(int cells) { gridCount_ = cells > 0 ? cells : 0; }

    // ---- placed objects ----
    // Records a placed object in every cell its three coordinate lists name and
    // marks them filled. Refused (false, with a warning, nothing changed) when the
    // object is gone, covers no cell, names a cell outside the grid or a cell that
    // already holds another object; recording the same object again changes nothing.
    bool Record(const ObjectHandle& object);
    // Clears every cell that holds the object (filled, targeted and the object) and
    // drops it from placedObjects. Cells are found by the handle, not by the lists, so
    // a destroyed object or a pooled copy already given new lists is forgotten too.
    // False when the object was not recorded here.
    bool Forget(const ObjectHandle& object);
    // Recorded objects in recording order.
    const std::vector<ObjectHandle>& placedObjects() const { return placedObjects_; }

    // ---- queries ----
    // (row, column) of every filled cell, in row, column, floor order (a column
    // filled on two floors is listed twice).
    std::vector<GridIndex> GetFilledGrids() const;
    // The topmost object of a column: the first recorded object walking down from the top.
    ObjectGridDataContainer* HighestObject(GridIndex index) const;
    // Every floor-0 cell of the row / column is targeted (true for an empty line).
    bool IsRowTargetted(int row) const;
    bool IsColumnTargetted(int column) const;
    // Every / no cell of the floor is filled (both true for a grid without cells).
    bool IsItFullCheckByFloor(int floor) const;
    bool IsItEmptyCheckByFloor(int floor) const;
    // Clears isGridTargetted on every floor-0 cell (the finger lifted).
    void ClearTargets();

private:
    size_t Offset(int row, int column, int floor) const {
        return (size_t(row) * size_t(columns_) + size_t(column)) * size_t(floors_) + size_t(floor);
    }

    int rows_ = 0, columns_ = 0, floors_ = 0;
    BoxType boxType_ = BoxType::Big;
    float gridIncrement_ = 1;
    eng::Vec3 gridStartPosition_;
    std::vector<GridClass> cells_;
    int gridCount_ = 0;
    int filledGridCount_ = 0;
    std::vector<ObjectHandle> placedObjects_;
};

} // namespace game
