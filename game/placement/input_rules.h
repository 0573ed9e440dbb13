#pragma once
// The fit rules: where the picked object would go when a cell of an open box is
// touched, as a pure function of the cell grid, the object's size, the touch
// point, the touched cell and the switches. The rules read the cells and never
// write them; marking cells and the wrong-fit feedback belong to the caller.
//
// W, L and H are the object's Width (rows), Length (columns) and Height
// (floors); R, C and Z the grid's rows, columns and floors. Halves such as W / 2
// are whole-number divisions unless noted.

#include <optional>
#include <vector>

#include "game/placement/cell_grid.h"
#include "game/placement/object_data.h"
#include "platform/core/math.h"

namespace game {

// The switches the rules follow. The caller fills them from the remote values
// (and the debug options) at every use; the defaults are the shipped ones.
struct FitSwitches {
    bool isInputImprovementOn = true; // "is_input_improvement_on2": edge snap, search order
    bool secondInput = true;          // "new_input2": stacking on an equal footprint
    bool improvedInput = false;       // "improved_middle_input"
    bool isHelpAvalible = true;       // "input_help": straight-line help of GetGridIndexes
    bool newInputOn = true;           // debug: cleared with the improvement on, nothing fits
    bool midInputOn = false;          // debug: with the improvement on, centred search first
};

// Rows and columns of a footprint, in the order the search produced them.
struct IndexLists {
    std::vector<int> rows;
    std::vector<int> columns;
    bool BothNonEmpty() const { return !rows.empty() && !columns.empty(); }
};

class InputRules {
public:
    // The grid must outlive every call made before the next UpdateValues. The hit
    // point is in the grid's local space (the caller applies the box's transform).
    InputRules(const CellGrid& grid, const ObjectData& object, const eng::Vec3& localHitPoint,
               GridIndex index, const FitSwitches& switches = {});
    void UpdateValues(const CellGrid& grid, const ObjectData& object, const eng::Vec3& localHitPoint,
                      GridIndex index, const FitSwitches& switches = {});

    int xSize() const { return object_.Width; }
    int ySize() const { return object_.Length; }
    int zSize() const { return object_.Height; }
    // The touched cell as the searches have left it.
    GridIndex index() const { return index_; }

    // The entry point. On success `data` holds the rows, the columns and the floor
    // (the touched cell's free floor, taken before any search moves the anchor) and
    // `index` is the cell the search last wrote; on failure `data` is empty and
    // `index` the rules' current cell. Whatever the search found, the footprint's
    // floors z to z + H - 1 must all be free, so no cell is ever covered twice.
    // Search order: with the improvement on, the centred search first only under the
    // debug switch (and second or improved input), then the corner search unless
    // debug new input is cleared; with it off, the centred search first whenever
    // second or improved input is on, then the corner search.
    bool TryGetInput(std::optional<InputIndexData>& data, GridIndex& index);

    // First free floor of the touched column when the object's height fits above
    // it, else -1 (also for a touched cell outside the grid, and in a single-egg box
    // for anything but a one-cell object).
    int AvailableZ() const;
    bool IsZAvailable() const { return AvailableZ() != -1; }

    // The corner search: edge snap, stacking, then the four quadrants. A touched
    // column standing on a cell filled with no object (a separator) takes nothing.
    IndexLists AvailableIndexes(GridIndex& index);
    // The centred search.
    IndexLists MiddleInput(GridIndex& index);
    // 0: at the far row; 2: the previous row is at least as near the touch as the next; else 1.
    int AvailableDirection(GridIndex& index);
    void IndexInitMiddle(int xStart, int yStart, int xEnd, int yEnd, IndexLists& lists, int floor,
                         GridIndex& index);

    // Support: every cell under the rectangle is filled (true at once on floor 0 or
    // for a 1 x 1 rectangle laid forward). Negative ends lay the rectangle backward.
    static bool IsUnderFilled(int floor, int xStart, int xEnd, int yStart, int yEnd, GridIndex index,
                              const CellGrid& grid);
    // Something stands on the placed object's top floor.
    static bool IsUpFilled(const ObjectGridDataContainer& object, const CellGrid& grid);
    // Every cell of rows x columns on floors floor .. floor + height - 1 lies in the
    // grid and is not filled; false for an empty footprint. The placement's own
    // alignment steps use it too.
    static bool IsFootprintFree(const CellGrid& grid, const std::vector<int>& rows,
                                const std::vector<int>& columns, int floor, int height);

    static constexpr float kMiddleMult = 1; // divisor of the sizes in the centred search's snap
    static constexpr float kMult = 2;       // divisor of the sizes in the corner search's snap

private:
    bool Filled(int row, int column, int floor) const { return grid_->IsFilled(row, column, floor); }
    bool Fail(std::optional<InputIndexData>& data, GridIndex& index) const;

    const CellGrid* grid_ = nullptr;
    ObjectData object_;
    eng::Vec3 hitPoint_;
    GridIndex index_;
    FitSwitches switches_;
};

// The cell under a point in the grid's local space: x and z over the pitch from
// cell (0, 0, 0), rounded half to even and clamped into the grid. With the
// straight-line help on (help available, second input off, something passed in
// this gesture) the finger is kept on the line through the last passed cell along
// which it moved further.
GridIndex GetGridIndexes(const CellGrid& grid, const eng::Vec3& localPoint,
                         const std::vector<GridIndex>& passed, const FitSwitches& switches = {});

} // namespace game
