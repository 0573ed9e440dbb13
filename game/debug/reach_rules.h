#pragma once
// Whether a finger can reach a point of the scene: the point must show inside the game
// view (the camera's part of the screen, so not under the banner below it), no visible
// piece of the interface may be drawn over it, and a ray through it must meet the thing
// meant before any other collider. A pure rule over what the scene was seen to be;
// the scripted-play driver's `reach` command gathers the facts.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace game {

// A piece of the interface drawn over the scene, with its screen rect (pixels).
struct ScreenCover {
    std::string name;
    eng::Rect rect;
};

struct ReachFacts {
    std::optional<eng::Vec2> point; // where the target shows; none when off the screen
    eng::Rect view;                 // the game camera's pixels on the screen
    std::vector<ScreenCover> covers;
    std::string firstHit; // what the ray through the point meets first; empty: nothing
    bool hitsTarget = false;
};

// Empty when the point can be touched; otherwise where it is, e.g. "under LevelText",
// "behind Shelf".
std::string JudgeReach(const ReachFacts& facts);

// Interface rects that count as covering the scene: visible and smaller than this share
// of the screen (larger ones are backdrops and full-screen receivers).
inline constexpr float kCoverMaxScreenShare = 0.4f;

} // namespace game
