/*
 * Keeps a box's cells in one flat array and tracks which object fills which cell. Record and
 * Forget change a cell's object, its filled flag, the filled count and the list of placed objects
 * together, so these must not be changed separately. The queries read the cells directly, from the
 * top floor down for the highest object and on floor 0 for the target marks.
 */
#include "game/placement/cell_grid.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/log.h"

namespace game {

namespace {
// Compares with an empty handle instead of asking get(), so it never looks at the object.
bool IsSet(const CellGrid::ObjectHandle& h) {
    return !(h == CellGrid::ObjectHandle{});
}
} // namespace

// Negative sizes become 0, which gives a grid without cells.
CellGrid::CellGrid(int rows, int columns, int floors, const CellLayout& layout, BoxType type)
    : rows_(std::max(rows, 0)), columns_(std::max(columns, 0)), floors_(std::max(floors, 0)), boxType_(type),
      gridIncrement_(layout.gridSize) {
    // Centres the grid on the layout's offsets. With 3 columns of size 1 and no side offset, x
    // starts at 0.5 * (1 - 3) = -1, and the columns stand at -1, 0 and 1.
    gridStartPosition_ = {layout.sideOffset + layout.gridSize * 0.5f * float(1 - columns_), layout.yOffset,
                          layout.zOffset + layout.gridSize * 0.5f * float(1 - rows_)};
    cells_.reserve(size_t(rows_) * size_t(columns_) * size_t(floors_));
    // The floor runs fastest, then the column, then the row. Offset has to follow the same order,
    // or lookups would return another cell.
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            for (int f = 0; f < floors_; ++f)
                cells_.emplace_back(eng::Vec3{gridStartPosition_.x + gridIncrement_ * float(c),
                                              gridStartPosition_.y + 0.5f * float(f),
                                              gridStartPosition_.z + gridIncrement_ * float(r)},
                                    false, false, nullptr);
    gridCount_ = int(cells_.size());
}

// For indices the caller knows to be valid: outside the grid it throws, where Find returns null.
GridClass& CellGrid::at(int row, int column, int floor) {
    if (!InRange(row, column, floor))
        throw std::out_of_range(eng::Format("cell ({0}, {1}, {2}) outside a {3} x {4} x {5} grid", row,
                                            column, floor, rows_, columns_, floors_));
    return cells_[Offset(row, column, floor)];
}

const GridClass& CellGrid::at(int row, int column, int floor) const {
    // Casting const away is harmless here, since the other overload only checks the range and
    // returns a reference, which becomes const again.
    return const_cast<CellGrid*>(this)->at(row, column, floor);
}

GridClass* CellGrid::Find(int row, int column, int floor) {
    return InRange(row, column, floor) ? &cells_[Offset(row, column, floor)] : nullptr;
}

const GridClass* CellGrid::Find(int row, int column, int floor) const {
    return InRange(row, column, floor) ? &cells_[Offset(row, column, floor)] : nullptr;
}

void CellGrid::ExcludeFromCount(int cells) {
    // Lowers the total only; the cells stay in the array. A negative argument takes nothing off,
    // and the total stops at 0.
    gridCount_ = std::max(0, gridCount_ - std::max(cells, 0));
}

// Works in two passes, first checking and then writing. The object covers each combination of its
// row, column and floor lists, so 2 rows, 3 columns and 1 floor make 6 cells. Returns true as well
// when the object already holds them all.
bool CellGrid::Record(const ObjectHandle& object) {
    const ObjectGridDataContainer* o = object.get();
    if (!o) {
        eng::Log::Warning("CellGrid: a gone object cannot be recorded");
        return false;
    }
    if (o->widthCoordinates.empty() || o->lengthCoordinates.empty() || o->heightCoordinates.empty()) {
        eng::Log::Warning("CellGrid: an object covering no cell is not recorded");
        return false;
    }
    // Check every cell first so that a refusal leaves the grid as it was.
    bool already = true;
    for (int r : o->widthCoordinates)
        for (int c : o->lengthCoordinates)
            for (int f : o->heightCoordinates) {
                const GridClass* g = Find(r, c, f);
                if (!g) {
                    eng::Log::Warning(
                        eng::Format("CellGrid: object {0} names cell ({1}, {2}, {3}) outside the grid",
                                    o->ObjectID, r, c, f));
                    return false;
                }
                // The object's own cells are no conflict, so recording it again with more cells
                // adds just the new ones.
                if (g->ObjectGrid == object) continue;
                if (IsSet(g->ObjectGrid)) {
                    eng::Log::Warning(
                        eng::Format("CellGrid: cell ({0}, {1}, {2}) already holds another object", r, c, f));
                    return false;
                }
                already = false;
            }
    if (already) return true;
    for (int r : o->widthCoordinates)
        for (int c : o->lengthCoordinates)
            for (int f : o->heightCoordinates) {
                GridClass& g = cells_[Offset(r, c, f)];
                if (g.ObjectGrid == object) continue; // a list naming an index twice
                g.ObjectGrid = object;
                g.isFilled = true;
                // Counted only for cells newly taken, which keeps the count right when some were
                // already the object's.
                ++filledGridCount_;
            }
    // An object recorded earlier is already in the list and must not be added twice.
    if (std::find(placedObjects_.begin(), placedObjects_.end(), object) == placedObjects_.end())
        placedObjects_.push_back(object);
    return true;
}

// Searches all cells for the handle and does not read the object's coordinates, so it also clears
// cells when those lists have changed since Record.
bool CellGrid::Forget(const ObjectHandle& object) {
    if (!IsSet(object)) return false;
    bool found = false;
    for (GridClass& g : cells_) {
        if (!(g.ObjectGrid == object)) continue;
        g.ObjectGrid = nullptr;
        g.isFilled = false;
        // The target mark goes too, so a freed cell does not still look aimed at.
        g.isGridTargetted = false;
        --filledGridCount_;
        found = true;
    }
    auto it = std::find(placedObjects_.begin(), placedObjects_.end(), object);
    if (it != placedObjects_.end()) {
        placedObjects_.erase(it);
        found = true;
    }
    return found;
}

// Gives one entry per filled cell, without its floor: a column filled on two floors appears twice.
std::vector<GridIndex> CellGrid::GetFilledGrids() const {
    std::vector<GridIndex> out;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            for (int f = 0; f < floors_; ++f)
                if (cells_[Offset(r, c, f)].isFilled) out.push_back({r, c});
    return out;
}

// Looks down from the top floor and skips cells without an object, so gaps do not matter. Null
// means the index is out of range or nothing is there.
ObjectGridDataContainer* CellGrid::HighestObject(GridIndex index) const {
    if (!IsInRange(index)) return nullptr;
    for (int f = floors_ - 1; f >= 0; --f)
        if (ObjectGridDataContainer* o = cells_[Offset(index.row, index.column, f)].ObjectGrid.get())
            return o;
    return nullptr;
}

// Only floor 0 is consulted. A grid without floors counts as targeted, while a row outside a grid
// that has cells does not.
bool CellGrid::IsRowTargetted(int row) const {
    if (floors_ == 0) return true;
    for (int c = 0; c < columns_; ++c) {
        const GridClass* g = Find(row, c, 0);
        if (!g || !g->isGridTargetted) return false;
    }
    return true;
}

bool CellGrid::IsColumnTargetted(int column) const {
    if (floors_ == 0) return true;
    for (int r = 0; r < rows_; ++r) {
        const GridClass* g = Find(r, column, 0);
        if (!g || !g->isGridTargetted) return false;
    }
    return true;
}

// One unfilled cell settles it. With no rows or no columns nothing is checked, so such a floor is
// both full and empty.
bool CellGrid::IsItFullCheckByFloor(int floor) const {
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            if (!IsFilled(r, c, floor)) return false;
    return true;
}

bool CellGrid::IsItEmptyCheckByFloor(int floor) const {
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            if (IsFilled(r, c, floor)) return false;
    return true;
}

void CellGrid::ClearTargets() {
    // Without floors the array is empty, so the loop below would index past its end.
    if (floors_ == 0) return;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < columns_; ++c)
            cells_[Offset(r, c, 0)].isGridTargetted = false;
}

} // namespace game
