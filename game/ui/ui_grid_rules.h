#pragma once
// Rules of the icon strip over plain numbers: the icon size, how far the strip may be
// dragged, the icon boundary it snaps to, and how slots close up when an icon leaves and
// open again when it comes back. Slots hold icon ids, -1 for an empty slot.

#include <vector>

namespace game {

// W / visible, at most the largest size; the largest size when nothing is visible.
float GridIconSize(float canvasWidth, int visibleCount, float maxSize);

struct GridLimits {
    float right = 0; // W - s * v
    float left = 0;  // -s * (n - v)
};
GridLimits GridDragLimits(float canvasWidth, float iconSize, int slotCount, int visibleCount);

// The strip's x after a drag by dx: unchanged when pushed further past a limit.
float GridDragTo(float x, float dx, const GridLimits& limits);

// The slot boundary k (0 down to -(n - v)) the strip snaps to; its x is s * k. Between the
// limits, the nearest boundary.
int GridSnapIndex(float x, float iconSize, const GridLimits& limits, int slotCount, int visibleCount);

// Takes slot `index` out: the later icons move one slot down, the last slot empties.
void GridRemoveAt(std::vector<int>& slots, int index);
// Puts `icon` back into slot `index`: the icons from there move one slot up.
void GridInsertAt(std::vector<int>& slots, int index, int icon);

} // namespace game
