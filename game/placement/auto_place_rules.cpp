/*
 * Finds which cells an object would cover when its place is given as a point. It tries each
 * position where the object's footprint and height fit inside the grid, averages the cell
 * positions there and keeps the nearest middle within reach. Whether the cells are already filled
 * is not looked at.
 */
#include "game/placement/auto_place_rules.h"

#include <cmath>

namespace game {

std::optional<AutoFootprint> FootprintAt(const CellGrid& grid, const ObjectData& object,
                                         const eng::Vec3& localPoint) {
    const int W = object.Width, L = object.Length, H = object.Height;
    if (W <= 0 || L <= 0 || H <= 0 || !grid.HasCells()) return std::nullopt;
    // With cells 1 apart the reach is 0.5001; the small slack keeps rounding from losing a point
    // exactly halfway between two middles.
    const float across = std::abs(grid.gridIncrement()) * 0.5f + 1e-4f;
    constexpr float kUp = 0.25f + 1e-4f; // floors are half a unit apart
    std::optional<AutoFootprint> best;
    float bestDistance = 0;
    for (int f = 0; f + H <= grid.floors(); ++f)
        for (int r = 0; r + W <= grid.rows(); ++r)
            for (int c = 0; c + L <= grid.columns(); ++c) {
                eng::Vec3 sum;
                for (int i = 0; i < W; ++i)
                    for (int j = 0; j < L; ++j)
                        sum = sum + grid.at(r + i, c + j, f).localGridPosition;
                const eng::Vec3 d = sum / float(W * L) - localPoint;
                if (std::abs(d.x) > across || std::abs(d.z) > across || std::abs(d.y) > kUp) continue;
                const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
                // On a tie the earlier candidate stays: lower floor first, then lower row, then
                // lower column.
                if (best && distance >= bestDistance) continue;
                AutoFootprint footprint;
                for (int i = 0; i < W; ++i)
                    footprint.rows.push_back(r + i);
                for (int j = 0; j < L; ++j)
                    footprint.columns.push_back(c + j);
                footprint.floor = f;
                best = std::move(footprint);
                bestDistance = distance;
            }
    return best;
}

} // namespace game
