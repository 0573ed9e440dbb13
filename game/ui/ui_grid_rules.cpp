/*
 * Pure arithmetic for the strip: sizes and limits feed dragging and snapping, while two shifts on
 * a list of ids close and open slots.
 */
#include "game/ui/ui_grid_rules.h"

#include <algorithm>
#include <cmath>

namespace game {

float GridIconSize(float canvasWidth, int visibleCount, float maxSize) {
    if (visibleCount <= 0) return maxSize;
    return std::min(canvasWidth / float(visibleCount), maxSize);
}

GridLimits GridDragLimits(float canvasWidth, float iconSize, int slotCount, int visibleCount) {
    return {canvasWidth - iconSize * float(visibleCount), -iconSize * float(slotCount - visibleCount)};
}

float GridDragTo(float x, float dx, const GridLimits& limits) {
    // Only a push further outward is refused, so one drag may overshoot: from -440 with a left
    // limit of -450, a drag of -30 gives -470.
    if ((x >= limits.right && dx > 0) || (x <= limits.left && dx < 0)) return x;
    return x + dx;
}

int GridSnapIndex(float x, float iconSize, const GridLimits& limits, int slotCount, int visibleCount) {
    const int last = -std::max(0, slotCount - visibleCount);
    if (x >= limits.right) return 0;
    if (x <= limits.left) return last;
    // Reached only between the limits; it keeps the division below from dividing by zero.
    if (iconSize <= 0) return 0;
    return std::clamp(int(std::lround(x / iconSize)), last, 0);
}

void GridRemoveAt(std::vector<int>& slots, int index) {
    if (index < 0 || index >= int(slots.size())) return;
    for (size_t i = size_t(index); i + 1 < slots.size(); ++i)
        slots[i] = slots[i + 1];
    slots.back() = -1;
}

void GridInsertAt(std::vector<int>& slots, int index, int icon) {
    if (index < 0 || index >= int(slots.size())) return;
    // Runs from the end so that each id is copied before it is overwritten; the last id drops out.
    for (size_t i = slots.size() - 1; i > size_t(index); --i)
        slots[i] = slots[i - 1];
    slots[size_t(index)] = icon;
}

} // namespace game
