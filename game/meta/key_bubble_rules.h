#pragma once
// Where the key bubble goes, in the canvas's reference space W x H with its origin at the
// lower left: it enters from 250 units outside a random edge, then wanders along paths of
// eight random points, each point preferably within 300 units of the one before, never
// over the lowest tenth (the banner) nor closer to an edge than the bubble's size.

#include <vector>

#include "platform/core/math.h"
#include "platform/core/random.h"

namespace game {

enum class ScreenDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

struct BubbleSpace {
    float width = 1080;
    float height = 1920;
    float bubbleWidthOffset = 100;
    float bubbleHeightOffset = 100;
};

inline constexpr float kBubbleEntryOutside = 250;
inline constexpr float kBubbleStepWanted = 300;
inline constexpr int kBubbleRedraws = 6;
inline constexpr int kBubblePathPoints = 8;
inline constexpr float kBubbleSecondsPerUnit = 0.007f;
inline constexpr float kBubbleEntryMin = 3;
inline constexpr float kBubbleEntryMax = 10;

inline eng::Vec2 BubbleEntryPoint(const BubbleSpace& s, eng::Random& r) {
    switch (ScreenDirection(r.Range(0, 4))) {
    case ScreenDirection::Up:
        return {r.Range(0.0f, s.width), s.height + kBubbleEntryOutside};
    case ScreenDirection::Down:
        return {r.Range(0.0f, s.width), -kBubbleEntryOutside};
    case ScreenDirection::Left:
        return {-kBubbleEntryOutside, r.Range(0.0f, s.height)};
    case ScreenDirection::Right:
    default:
        return {s.width + kBubbleEntryOutside, r.Range(0.0f, s.height)};
    }
}

inline float ClampTo(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

inline eng::Vec2 BubbleRandomPoint(const BubbleSpace& s, eng::Random& r) {
    const float x = ClampTo(r.Range(0.0f, s.width), s.bubbleWidthOffset, s.width - s.bubbleWidthOffset);
    const float y = ClampTo(r.Range(0.0f, s.height), 0.1f * s.height + s.bubbleHeightOffset,
                            s.height - s.bubbleHeightOffset);
    return {x, y};
}

// The current point, then eight more.
inline std::vector<eng::Vec2> BubblePath(const BubbleSpace& s, eng::Vec2 from, eng::Random& r) {
    std::vector<eng::Vec2> path{from};
    for (int i = 0; i < kBubblePathPoints; ++i) {
        eng::Vec2 p = BubbleRandomPoint(s, r);
        for (int k = 0; k < kBubbleRedraws && (p - path.back()).Length() >= kBubbleStepWanted; ++k)
            p = BubbleRandomPoint(s, r);
        path.push_back(p);
    }
    return path;
}

} // namespace game
