/*
 * Checks the facts in a fixed order (on the screen, inside the view, uncovered, hit first by the
 * ray) and words only the first that fails.
 */
#include "game/debug/reach_rules.h"

namespace game {

std::string JudgeReach(const ReachFacts& facts) {
    if (!facts.point) return "off the screen";
    const eng::Vec2 p = *facts.point;
    if (!facts.view.Contains(p)) return "outside the game view";
    for (const ScreenCover& c : facts.covers)
        if (c.rect.Contains(p)) return "under " + c.name;
    if (!facts.hitsTarget)
        return facts.firstHit.empty() ? "where a ray meets nothing" : "behind " + facts.firstHit;
    return "";
}

} // namespace game
