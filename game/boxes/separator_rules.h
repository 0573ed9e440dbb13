#pragma once
// The divider of a separated box as plain rules over row numbers and the cell grid:
// the rows it may take (the level's list, then the two border rows), the drag limits
// narrowed by rows that already hold objects, one drag step with its shake decision,
// and the row a release snaps to. SeparatorController applies them to the scene.

#include <string>
#include <string_view>
#include <vector>

#include "game/placement/cell_grid.h"

namespace game {

// The rows of "2*4" followed by 0 and `boxWidth` - 1. A part that is no whole number
// is skipped and named in `skipped` (the caller logs it).
std::vector<int> SeparatorRowList(std::string_view pointList, int boxWidth,
                                  std::vector<std::string>* skipped);

// The divisor of the pointer's x: the remote value, or 2 when it is not a positive number.
inline constexpr float kDefaultSwerveSpeed = 2.0f;
float SeparatorSwerveSpeed(float remote, bool* replaced = nullptr);

// What the divider may reach while held: every row from `lowRow` to `highRow`, and per
// decoy whether a filled row stands between it and the divider.
struct SeparatorLimits {
    int lowRow = 0;
    int highRow = 0;
    std::vector<bool> blocked; // one per decoy, in decoy order
};
// `decoyRows` in decoy order; the divider covers columns < `columns` and floors < `floors`
// of its row, and stands on `currentRow`. A later decoy overwrites the limit on its side.
SeparatorLimits NarrowSeparatorLimits(const CellGrid& grid, int currentRow, const std::vector<int>& decoyRows,
                                      int columns, int floors);

// One drag step along the rows' axis.
struct SeparatorDrag {
    float z = 0;          // the divider's z, clamped into the limits
    int direction = 0;    // sign of the unclamped target
    bool shake = false;   // push against a limit: shake the model now
    bool canShake = true; // the next push may shake
};
SeparatorDrag StepSeparatorDrag(float lastTargetZ, int lastDirection, bool canShake, float targetZ,
                                float minZ, float maxZ);

// A decoy the divider touches at release: its row and its distance to the divider.
struct TouchedDecoy {
    int row = 0;
    float distance = 0;
};
// The nearest touched decoy whose row lies within the limits (the first of equal
// distances wins); the current row when none does.
int SeparatorReleaseRow(int currentRow, const std::vector<TouchedDecoy>& touched,
                        const SeparatorLimits& limits);

} // namespace game
