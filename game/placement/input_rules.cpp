/*
 * Works out which rows, columns and floor an object would take around a touched cell, without
 * changing the grid. GetGridIndexes turns a grid-local point into a cell, and UpdateValues loads
 * that cell with the object and switches. TryGetInput then fixes the floor, runs a search centred
 * on the cell, a search that grows from it in one quadrant, or both in turn, and checks the result
 * over the object's full height. The searches share index_ and may move it, so UpdateValues has to
 * run again before each new question. Inside the searches an entry of -1 marks a cell that failed
 * and voids the lists.
 */
#include "game/placement/input_rules.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/log.h"

namespace game {

namespace {

// Keeps the order in which values were found, which decides what Trim cuts off.
void AddUnique(std::vector<int>& list, int value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Cuts from the back, so the indexes found first survive. A negative size counts as 0.
void Trim(IndexLists& lists, int width, int length) {
    if (int(lists.rows.size()) > width) lists.rows.resize(size_t(std::max(width, 0)));
    if (int(lists.columns.size()) > length) lists.columns.resize(size_t(std::max(length, 0)));
}

} // namespace

InputRules::InputRules(const CellGrid& grid, const ObjectData& object, const eng::Vec3& localHitPoint,
                       GridIndex index, const FitSwitches& switches) {
    UpdateValues(grid, object, localHitPoint, index, switches);
}

void InputRules::UpdateValues(const CellGrid& grid, const ObjectData& object, const eng::Vec3& localHitPoint,
                              GridIndex index, const FitSwitches& switches) {
    // The grid is kept by pointer and must outlive the queries; the other inputs are copied.
    grid_ = &grid;
    object_ = object;
    hitPoint_ = localHitPoint;
    index_ = index;
    switches_ = switches;
}

// Gives the lowest empty floor above index_, or -1 when the object does not fit there. With 4
// floors and height 2, floor 2 is accepted (2 + 2 = 4) and floor 3 is not. Only the first empty
// floor is tried. The answer depends on index_, so it can change once a search has moved the
// anchor.
int InputRules::AvailableZ() const {
    const ObjectData& o = object_;
    // A single-egg box takes nothing but 1 x 1 x 1 objects.
    if (grid_->boxType() == BoxType::SingleEgg && !(o.Width == 1 && o.Length == 1 && o.Height == 1))
        return -1;
    if (!grid_->IsInRange(index_)) return -1;
    const int floors = grid_->floors();
    for (int f = 0; f < floors; ++f)
        if (!Filled(index_.row, index_.column, f)) return f + o.Height <= floors ? f : -1;
    return -1;
}

bool InputRules::Fail(std::optional<InputIndexData>& data, GridIndex& index) const {
    data.reset();
    // Reports the anchor as the searches left it, which may no longer be the touched cell.
    index = index_;
    return false;
}

bool InputRules::TryGetInput(std::optional<InputIndexData>& data, GridIndex& index) {
    if (AvailableZ() == -1) return Fail(data, index);
    // The floor of the touched cell; the searches may move the anchor, not the floor.
    const int z = AvailableZ();
    // Either switch asks for the centred search first. With the improvement on it also needs
    // midInputOn.
    const bool centred = switches_.improvedInput || switches_.secondInput;
    IndexLists lists;
    bool found = false;
    if (switches_.isInputImprovementOn) {
        if (switches_.midInputOn && centred) {
            lists = MiddleInput(index);
            found = lists.BothNonEmpty();
        }
        if (!found) {
            // With the improvement on, the quadrant search is optional: without newInputOn a
            // failed or skipped centred search is final. With it off, the quadrant search is
            // always the fallback.
            if (!switches_.newInputOn) return Fail(data, index);
            // Starts from index_ as the centred search left it, so a snap towards a wall made
            // there carries over.
            lists = AvailableIndexes(index);
            found = lists.BothNonEmpty();
        }
    } else {
        if (centred) {
            lists = MiddleInput(index);
            found = lists.BothNonEmpty();
        }
        if (!found) {
            lists = AvailableIndexes(index);
            found = lists.BothNonEmpty();
        }
    }
    // The searches test one floor; a taller object must not reach into a hole under
    // something floating, nor cover a cell twice.
    if (!found || !IsFootprintFree(*grid_, lists.rows, lists.columns, z, object_.Height))
        return Fail(data, index);
    data.emplace(std::move(lists.rows), std::move(lists.columns), z);
    return true;
}

IndexLists InputRules::AvailableIndexes(GridIndex& index) {
    IndexLists out;
    if (AvailableZ() == -1) {
        index = index_;
        return out;
    }
    const int rows = grid_->rows(), columns = grid_->columns();
    const int width = object_.Width, length = object_.Length;

    if (switches_.isInputImprovementOn) {
        // Anchor an object touched near a wall at the wall, flush with it. Whether the
        // floor below must be filled is decided by the floor found before snapping.
        const bool below = AvailableZ() > 0;
        // Half the footprint, scaled by kMult, is the distance from a wall within which the anchor
        // snaps to it.
        const float halfRows = float(width) / kMult, halfColumns = float(length) / kMult;
        auto standsAt = [&](int r, int c, int z) {
            return !Filled(r, c, z) && (!below || Filled(r, c, z - 1));
        };
        int z = AvailableZ();
        const int c0 = index_.column;
        if (float(index_.row) + halfRows >= float(rows - 1) && standsAt(rows - 1, c0, z))
            index_.row = rows - 1;
        else if (float(index_.row) - halfRows <= 0 && standsAt(0, c0, z))
            index_.row = 0;
        // The row may have moved, so the floor is read again before the columns are tried from the
        // new row.
        z = AvailableZ();
        const int r0 = index_.row;
        if (float(index_.column) + halfColumns >= float(columns - 1) && standsAt(r0, columns - 1, z))
            index_.column = columns - 1;
        else if (float(index_.column) - halfColumns <= 0 && standsAt(r0, 0, z))
            index_.column = 0;
    }
    // Written before the checks that follow, so the caller learns the snapped anchor even when the
    // search fails.
    index = index_;
    if (!grid_->IsInRange(index_)) return out;

    const int z = AvailableZ();
    if (z > 0 && Filled(index_.row, index_.column, z - 1)) {
        const ObjectGridDataContainer* below = grid_->ObjectAt(index_.row, index_.column, z - 1);
        if (!below) {
            // A separator (or an object already gone): nothing can stand on it.
            eng::Log::Warning(
                eng::Format("InputRules: cell ({0}, {1}, {2}) is filled with no object; not stacking",
                            index_.row, index_.column, z - 1));
            return out;
        }
        const ObjectData& o = below->ObjectData;
        // An object of equal footprint with nothing on top is stacked exactly: the new one takes
        // over its rows and columns, whichever of its cells was touched.
        if (switches_.secondInput && o.Width == width && o.Length == length && !IsUpFilled(*below, *grid_))
            return {below->widthCoordinates, below->lengthCoordinates};
        if (!switches_.isInputImprovementOn && !below->widthCoordinates.empty() &&
            !below->lengthCoordinates.empty()) {
            const int topRow =
                *std::max_element(below->widthCoordinates.begin(), below->widthCoordinates.end());
            const int topColumn =
                *std::max_element(below->lengthCoordinates.begin(), below->lengthCoordinates.end());
            const GridClass* corner = grid_->Find(topRow, topColumn, z);
            // Moves the anchor to the highest row and column of the object below, so the backward
            // quadrant covers it. Over rows 2-3 and columns 4-5, a touch at (2, 4) becomes (3, 5),
            // and a 2 x 2 object runs back over the same cells. The index reported to the caller
            // keeps the earlier cell.
            if (corner && !corner->ObjectGrid.get()) index_ = {topRow, topColumn};
        }
    }

    // Lay the footprint from the anchor in a quadrant: rows run by rowSign, columns by columnSign.
    const int r = index_.row, c = index_.column;
    // Tests the far cell along each axis and the support under the whole quadrant. Filled cells in
    // between are left for fill to find.
    auto qualifies = [&](int rowSign, int columnSign) {
        const int farRow = r + rowSign * (width - 1), farColumn = c + columnSign * (length - 1);
        return farRow >= 0 && farRow < rows && !Filled(farRow, c, z) && farColumn >= 0 &&
               farColumn < columns && !Filled(r, farColumn, z) &&
               IsUnderFilled(z, 0, rowSign * width, 0, columnSign * length, {r, c}, *grid_);
    };
    auto fill = [&](int rowSign, int columnSign) {
        for (int i = 0; i < width; ++i)
            for (int j = 0; j < length; ++j) {
                const int row = r + rowSign * i, column = c + columnSign * j;
                if (Filled(row, column, z)) {
                    // Marks the failure instead of stopping; the check after the quadrants turns
                    // it into an empty result.
                    out.rows.push_back(-1);
                } else {
                    AddUnique(out.rows, row);
                    AddUnique(out.columns, column);
                }
            }
    };
    // The backward quadrant is tried on its own, so a second one may be added to it. With width 2
    // and anchor row 3 the rows become 3, 2, 4, and Trim keeps 3 and 2: the backward quadrant
    // wins.
    if (qualifies(-1, -1)) fill(-1, -1);
    if (qualifies(1, 1))
        fill(1, 1);
    else if (qualifies(1, -1))
        fill(1, -1);
    else if (qualifies(-1, 1))
        fill(-1, 1);

    // One filled cell anywhere in a filled quadrant voids the whole result.
    if (Contains(out.rows, -1) || Contains(out.columns, -1)) return {};
    Trim(out, width, length);
    return out;
}

// Tells which neighbouring row the finger is nearer to: 2 for the one before, also on a tie, 1 for
// the one after, 0 when they cannot be compared. MiddleInput uses it to choose the side on which
// an even width has its extra row.
int InputRules::AvailableDirection(GridIndex& index) {
    eng::Vec3 p = hitPoint_;
    p.y = 0;
    int r = index_.row;
    const int c = index_.column;
    // Row 0 has no row before it, so it is judged as row 1, between rows 0 and 2.
    if (r == 0) r = 1;
    index = {r, c};
    if (r + 1 >= grid_->rows()) return 0;
    const GridClass* before = grid_->Find(r - 1, c, 0);
    const GridClass* after = grid_->Find(r + 1, c, 0);
    if (!before || !after) return 0;
    return eng::Vec3::Distance(p, before->localGridPosition) <=
                   eng::Vec3::Distance(p, after->localGridPosition)
               ? 2
               : 1;
}

IndexLists InputRules::MiddleInput(GridIndex& index) {
    IndexLists lists;
    const int width = object_.Width, length = object_.Length;
    // An even length covers the touched column and the ones before it.
    const int yStart = -(length / 2), yEnd = length % 2 != 0 ? length / 2 : length / 2 - 1;
    const int z = AvailableZ();
    // An odd width is symmetric about the anchor, so the finger's side does not matter.
    if (width % 2 != 0) {
        IndexInitMiddle(-(width / 2), yStart, width / 2, yEnd, lists, z, index);
    } else {
        const int d = AvailableDirection(index);
        if (d == 0) {
            // With no side to prefer, an even width spans one row too many: width 4 tries offsets
            // -2 to 2, and if all cells pass, Trim keeps the first four.
            IndexInitMiddle(-(width / 2), -(length / 2), width / 2, length / 2, lists, z, index);
        } else {
            // Width 4 takes offsets -2 to 1 here and -1 to 2 below. The second attempt runs when
            // the first came back empty or the finger is nearer to the row after.
            if (d == 2) IndexInitMiddle(-(width / 2), yStart, width / 2 - 1, yEnd, lists, z, index);
            if (!lists.BothNonEmpty())
                IndexInitMiddle(1 - width / 2, yStart, width / 2, yEnd, lists, z, index);
        }
    }
    index = index_;
    return lists;
}

// Fills the lists with the cells at the given offsets from the anchor, or leaves them empty if one
// of those cells fails. The floor is passed in, so it stays that of the starting cell even if the
// anchor moves.
void InputRules::IndexInitMiddle(int xStart, int yStart, int xEnd, int yEnd, IndexLists& lists, int floor,
                                 GridIndex& index) {
    const int rows = grid_->rows(), columns = grid_->columns();
    const int width = object_.Width, length = object_.Length;
    const int z = floor;
    const int r = index_.row, c = index_.column;
    int a = r, b = c;
    if (switches_.isInputImprovementOn && AvailableZ() != -1) {
        const float spanRows = float(width) / kMiddleMult, spanColumns = float(length) / kMiddleMult;
        // Anchors that leave half the footprint towards each wall: 8 rows and width 4 give 6 and
        // 2. The clamps matter for width 1, where half is 0 and the far anchor would be row 8,
        // outside the grid.
        const int farRow = eng::ClampInt(rows - width / 2, 0, rows - 1);
        const int nearRow = eng::ClampInt(width / 2, 0, farRow);
        const int farColumn = eng::ClampInt(columns - length / 2, 0, columns - 1);
        const int nearColumn = eng::ClampInt(length / 2, 0, farColumn);
        auto standsAt = [&](int rr, int cc) {
            return !Filled(rr, cc, z) && (z == 0 || Filled(rr, cc, z - 1));
        };
        // The far wall is tried before the near one, so it wins when the object is close to both.
        // The columns are then tested from the row chosen here.
        if (float(r) + spanRows >= float(rows - 1) && standsAt(farRow, c))
            a = farRow;
        else if (float(r) - spanRows <= 0 && standsAt(nearRow, c))
            a = nearRow;
        if (float(c) + spanColumns >= float(columns - 1) && standsAt(a, farColumn))
            b = farColumn;
        else if (float(c) - spanColumns <= 0 && standsAt(a, nearColumn))
            b = nearColumn;
        index_ = {a, b};
    }
    index = {a, b};

    // This gate measures forward from the anchor, not centred on it: width 3 at row 4 needs row 6
    // inside the grid and free. If it fails, the lists stay empty and TryGetInput may go on to the
    // quadrant search.
    if (AvailableZ() != -1 && a + width - 1 < rows && !Filled(a + width - 1, b, z) &&
        b + length - 1 < columns && !Filled(a, b + length - 1, z) &&
        IsUnderFilled(z, 0, width, 0, length, {a, b}, *grid_)) {
        for (int x = xStart; x <= xEnd; ++x)
            for (int y = yStart; y <= yEnd; ++y) {
                const int row = a + x, column = b + y;
                // Every cell must be inside the grid, free, and either on the bottom floor or over
                // a filled cell.
                if (grid_->InRange(row, column, z) && !Filled(row, column, z) &&
                    (z == 0 || Filled(row, column, z - 1))) {
                    AddUnique(lists.rows, row);
                    AddUnique(lists.columns, column);
                } else {
                    lists.rows.push_back(-1);
                    lists.columns.push_back(-1);
                }
            }
    }
    // The floor is asked for again because index_ may have moved to a cell where the object no
    // longer fits.
    if (AvailableZ() != -1 && !Contains(lists.rows, -1) && !Contains(lists.columns, -1)) {
        Trim(lists, width, length);
    } else {
        lists.rows.clear();
        lists.columns.clear();
    }
}

bool InputRules::IsUnderFilled(int floor, int xStart, int xEnd, int /*yStart*/, int yEnd, GridIndex index,
                               const CellGrid& grid) {
    // Nothing is needed under the bottom floor. A single cell passes untested: AvailableZ picks
    // the lowest empty floor, so the one beneath its cell is filled.
    if (floor == 0 || (xEnd == 1 && yEnd == 1)) return true;
    // Forward ends count from xStart (rows) and 0 (columns); backward ends from 0.
    const int rowFrom = xEnd > 0 ? xStart : 0, rowTo = xEnd > 0 ? xEnd : -xEnd;
    const int rowSign = xEnd > 0 ? 1 : -1;
    const int columnCount = yEnd > 0 ? yEnd : -yEnd;
    const int columnSign = yEnd > 0 ? 1 : -1;
    for (int i = rowFrom; i < rowTo; ++i)
        for (int j = 0; j < columnCount; ++j)
            if (!grid.IsFilled(index.row + rowSign * i, index.column + columnSign * j, floor - 1))
                return false;
    return true;
}

// Looks only at the floor directly above the object's highest one. One filled cell over the
// footprint is enough for true, and an object that reaches the top floor has nothing above it.
bool InputRules::IsUpFilled(const ObjectGridDataContainer& object, const CellGrid& grid) {
    if (object.widthCoordinates.empty() || object.heightCoordinates.empty()) return false;
    const int top = *std::max_element(object.heightCoordinates.begin(), object.heightCoordinates.end());
    if (top + 1 >= grid.floors()) return false;
    for (int r : object.widthCoordinates)
        for (int c : object.lengthCoordinates)
            if (grid.IsFilled(r, c, top + 1)) return true;
    return false;
}

bool InputRules::IsFootprintFree(const CellGrid& grid, const std::vector<int>& rows,
                                 const std::vector<int>& columns, int floor, int height) {
    // Empty lists or a height below 1 would run no test in the loops and pass as free, so they are
    // refused first.
    if (rows.empty() || columns.empty() || height < 1) return false;
    for (int r : rows)
        for (int c : columns)
            for (int f = floor; f < floor + height; ++f)
                if (!grid.InRange(r, c, f) || grid.IsFilled(r, c, f)) return false;
    return true;
}

GridIndex GetGridIndexes(const CellGrid& grid, const eng::Vec3& localPoint,
                         const std::vector<GridIndex>& passed, const FitSwitches& switches) {
    // Clamped before the whole-number conversion, so a zero pitch (NaN, infinity) cannot overflow it.
    auto toIndex = [](float v, int count) {
        // Written as a negated comparison so that NaN, which fails every comparison, ends up at 0
        // as well.
        if (count <= 0 || !(v > 0)) return 0;
        if (v >= float(count - 1)) return count - 1;
        return eng::ClampInt(eng::RoundToInt(v), 0, count - 1);
    };
    const float pitch = grid.gridIncrement();
    const eng::Vec3& start = grid.gridStartPosition();
    // Rows run along z and columns along x. Rounding picks the nearest cell: 1.3 from the start at
    // a pitch of 0.5 is 2.6, so index 3.
    GridIndex finger{toIndex((localPoint.z - start.z) / pitch, grid.rows()),
                     toIndex((localPoint.x - start.x) / pitch, grid.columns())};
    // Without a cell passed earlier in the gesture there is nothing to line up with, so the
    // finger's own cell is used.
    if (!switches.isHelpAvalible || switches.secondInput || passed.empty()) return finger;

    const GridIndex last = passed.back();
    // Keeps the drag on a straight line by following only the axis that moved further. From (2,
    // 2), a finger at (3, 5) gives (2, 5); on a tie, as at (4, 4), the row is followed and gives
    // (4, 2).
    GridIndex helped = std::abs(finger.column - last.column) > std::abs(finger.row - last.row)
                           ? GridIndex{last.row, finger.column}
                           : GridIndex{finger.row, last.column};
    // The last passed cell may come from another grid of the same gesture (a split box).
    helped.row = eng::ClampInt(helped.row, 0, std::max(grid.rows() - 1, 0));
    helped.column = eng::ClampInt(helped.column, 0, std::max(grid.columns() - 1, 0));
    return helped;
}

} // namespace game
