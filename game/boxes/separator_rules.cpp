/*
 * Works out the divider's rows, limits, drag steps and release row from plain numbers and a
 * read-only grid. The functions keep no state: the caller passes the last target, direction and
 * shake flag back in at each step. The limits found at pick-up bound both the drag and the choice
 * of row at release.
 */
#include "game/boxes/separator_rules.h"

#include <charconv>
#include <cmath>

namespace game {

std::vector<int> SeparatorRowList(std::string_view pointList, int boxWidth,
                                  std::vector<std::string>* skipped) {
    std::vector<int> rows;
    size_t start = 0;
    // Using <= lets an empty last part be seen: "2*" yields "2" and an empty part reported as
    // skipped. A wholly empty list reports nothing.
    while (start <= pointList.size()) {
        size_t end = pointList.find('*', start);
        if (end == std::string_view::npos) end = pointList.size();
        std::string_view piece = pointList.substr(start, end - start);
        int row = 0;
        auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), row);
        // The parse must use up the whole part, so "4a" is rejected although 4 could be read from
        // it.
        if (!piece.empty() && ec == std::errc() && ptr == piece.data() + piece.size())
            rows.push_back(row);
        else if (skipped && !(piece.empty() && pointList.empty()))
            skipped->emplace_back(piece);
        start = end + 1;
    }
    rows.push_back(0);
    rows.push_back(boxWidth - 1);
    return rows;
}

float SeparatorSwerveSpeed(float remote, bool* replaced) {
    // NaN passes neither sign test, hence isfinite. The drag divides by this value, so zero must
    // not get through.
    const bool bad = !std::isfinite(remote) || remote <= 0;
    if (replaced) *replaced = bad;
    return bad ? kDefaultSwerveSpeed : remote;
}

namespace {
bool RowHoldsSomething(const CellGrid& grid, int row, int columns, int floors) {
    for (int c = 0; c < columns; ++c)
        for (int f = 0; f < floors; ++f)
            if (grid.IsFilled(row, c, f)) return true;
    return false;
}
int Sign(float v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}
} // namespace

SeparatorLimits NarrowSeparatorLimits(const CellGrid& grid, int currentRow, const std::vector<int>& decoyRows,
                                      int columns, int floors) {
    SeparatorLimits out;
    out.lowRow = 0;
    out.highRow = grid.rows() - 1;
    out.blocked.assign(decoyRows.size(), false);
    for (size_t i = 0; i < decoyRows.size(); ++i) {
        const int p = decoyRows[i];
        if (p == currentRow) continue;
        const int s = currentRow > p ? 1 : -1;
        // Walks from the divider out to the decoy, starting one row away because the divider's own
        // marks fill the current row. From row 2 towards a decoy on 5 it tests 3, 4, 5; if 4 is
        // filled, highRow becomes 3.
        for (int r = currentRow - s;; r -= s) {
            if (RowHoldsSomething(grid, r, columns, floors)) {
                out.blocked[i] = true;
                if (s < 0)
                    out.highRow = r - 1;
                else
                    out.lowRow = r + 1;
                break;
            }
            if (r == p) break;
        }
    }
    return out;
}

SeparatorDrag StepSeparatorDrag(float lastTargetZ, int lastDirection, bool canShake, float targetZ,
                                float minZ, float maxZ) {
    SeparatorDrag out;
    out.canShake = canShake;
    // Tests the previous target, so a shake takes two steps past the limit. With limits -1 to 1, a
    // target of 1.5 only clamps, and 1.6 after it shakes; another shake needs a target back inside
    // first.
    if (lastTargetZ < minZ || lastTargetZ > maxZ) {
        if (lastDirection == Sign(targetZ) && out.canShake) {
            out.shake = true;
            out.canShake = false;
        }
    } else {
        out.canShake = true;
    }
    out.direction = Sign(targetZ);
    out.z = targetZ < minZ ? minZ : (targetZ > maxZ ? maxZ : targetZ);
    return out;
}

int SeparatorReleaseRow(int currentRow, const std::vector<TouchedDecoy>& touched,
                        const SeparatorLimits& limits) {
    const TouchedDecoy* best = nullptr;
    for (const TouchedDecoy& d : touched) {
        if (d.row < limits.lowRow || d.row > limits.highRow) continue;
        if (!best || d.distance < best->distance) best = &d;
    }
    return best ? best->row : currentRow;
}

} // namespace game
