/*
 * Decides which cells an object takes, in two stages. The first accepts the query's fit or, with
 * improvement on and no fit, builds rows next to a same-sized object further along. The second,
 * again with improvement on, lines the rows up with a same-sized neighbour in the next column or
 * closes the gap to one along the rows. Objects one cell wide or long skip both adjustments.
 */
#include "game/placement/footprint_rules.h"

#include <algorithm>

#include "game/placement/input_rules.h"

namespace game {

namespace {

// Also false for a null object, so callers use the result as their null check.
bool SameSize(const ObjectGridDataContainer* o, const ObjectData& d) {
    return o && o->ObjectData.Width == d.Width && o->ObjectData.Length == d.Length &&
           o->ObjectData.Height == d.Height;
}

int Clamp(int v, int lo, int hi) {
    return std::max(lo, std::min(v, hi));
}

} // namespace

std::optional<InputIndexData> PlacementFootprint(const CellGrid& cells, const ObjectData& size,
                                                 const PlacementQuery& q) {
    const bool fit = q.fit.has_value();
    const bool oneWide = size.Width == 1 || size.Length == 1;
    std::vector<int> rows, columns;
    int z = 0;
    if (fit) {
        rows = q.fit->xIndexList;
        columns = q.fit->yIndexList;
        z = q.fit->z;
    }

    if (q.targeted || !(fit && q.valid) || !q.exist) {
        // A fit that is targeted or invalid ends here; the second chance is for a query without a
        // fit.
        if (!q.improvement || oneWide || fit) return std::nullopt;
        // The second chance only moves the object; what it may place is checked as before.
        if (!q.valid || !q.exist) return std::nullopt;
        const int r = q.cell.row, c = q.cell.column, a = r + size.Width;
        const ObjectGridDataContainer* in = nullptr;
        if (a <= cells.rows() - 1 && r >= size.Width && cells.IsFilled(a, c, 0)) in = cells.ObjectAt(a, c, 0);
        if (!SameSize(in, size) || in->widthCoordinates.empty()) return std::nullopt;
        const int minRow = *std::min_element(in->widthCoordinates.begin(), in->widthCoordinates.end());
        rows.clear();
        // A filled row discards the nearer ones gathered so far: with Width 3 and minRow 6, rows
        // 5, 4 and 3 are tried, and a filled 4 leaves just 3.
        for (int k = 1; k <= size.Width; ++k) {
            const int candidate = minRow - k;
            if (cells.IsFilled(candidate, c, 0))
                rows.clear();
            else
                rows.push_back(candidate);
        }
        columns = in->lengthCoordinates;
        z = 0;
        if (!InputRules::IsFootprintFree(cells, rows, columns, z, size.Height)) return std::nullopt;
    }

    if (q.improvement && !oneWide && !rows.empty() && !columns.empty()) {
        const int R = cells.rows(), C = cells.columns();
        const int M = *std::max_element(rows.begin(), rows.end());
        // Clamping keeps the probes inside the grid. At M = 0, P equals M, so neither of the first
        // two branches below can apply.
        const int P = Clamp(M - 1, 0, R - 1);
        const int Q = Clamp(*std::max_element(columns.begin(), columns.end()) + 1, 0, C - 1);
        const int T = Clamp(M + size.Width, 0, R - 1);
        const int S = Clamp(M - size.Width, 0, R - 1);
        auto filled = [&](int row, int column) { return cells.IsFilled(row, column, z); };
        auto at = [&](int row, int column) { return cells.ObjectAt(row, column, z); };
        auto rowsFrom = [&](int first, int step) {
            std::vector<int> out;
            for (int k = 0; k < size.Width; ++k)
                out.push_back(first + step * k);
            return out;
        };
        // A neighbour filling just one of M and P is out of line with the footprint: rows {3, 4}
        // beside an object on {4, 5} become {4, 5}.
        if (filled(M, Q) && !filled(P, Q)) {
            if (const auto* o = at(M, Q); SameSize(o, size)) rows = o->widthCoordinates;
        } else if (!filled(M, Q) && filled(P, Q)) {
            if (const auto* o = at(P, Q); SameSize(o, size)) rows = o->widthCoordinates;
        } else if (T != 0 && T != R - 1 && filled(T, Q) && !filled(S, Q)) {
            const auto* o = at(T, q.cell.column);
            if (SameSize(o, size) && !o->widthCoordinates.empty()) {
                const GridClass* below = cells.Find(T - 1, Q, z);
                const ObjectGridDataContainer* belowObject = below ? below->ObjectGrid.get() : nullptr;
                // The cell before T must be empty or under an object spanning several rows; a
                // separator or a one-row object there stops the move.
                if (!below || !below->isFilled || (belowObject && belowObject->widthCoordinates.size() > 1)) {
                    const int minRow =
                        *std::min_element(o->widthCoordinates.begin(), o->widthCoordinates.end());
                    // With Width 2 and M = 4, T is 6; an object on {6, 7} gives rows {5, 4},
                    // directly against it.
                    rows = rowsFrom(minRow - 1, -1);
                    columns = o->lengthCoordinates;
                }
            }
        } else if (S != 0 && S != R - 1 && filled(S, Q) && !filled(T, Q)) {
            const auto* o = at(S, q.cell.column);
            if (SameSize(o, size) && !o->widthCoordinates.empty()) {
                const int maxRow = *std::max_element(o->widthCoordinates.begin(), o->widthCoordinates.end());
                rows = rowsFrom(maxRow + 1, 1);
                columns = o->lengthCoordinates;
            }
        }
        // The footprint is tested again after a move. If it is occupied the placement is refused;
        // the original fit is not tried instead.
        if (int(rows.size()) < size.Width || int(columns.size()) < size.Length ||
            !InputRules::IsFootprintFree(cells, rows, columns, z, size.Height))
            return std::nullopt;
    }
    return InputIndexData(std::move(rows), std::move(columns), z);
}

} // namespace game
