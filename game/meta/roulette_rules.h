#pragma once
// The roulette's arithmetic: which segment the arrow is over and what a claim pays.
//
// The arrow's angle is measured from the first segment's Min; a segment matches when that
// distance lies in (|Min - Min0|, |Max - Min0|], every match applies in order (so with
// overlapping segments the last wins) and exactly at Min0 nothing matches.

#include <cmath>
#include <optional>
#include <vector>

namespace game {

struct AngleMultiplierData {
    float Min = 0;
    float Max = 0;
    float Multiplier = 1;
};

// A local z angle in degrees, brought to (-180, 180].
inline float RouletteAngle(float z) {
    float a = std::fmod(z, 360.0f);
    if (a < 0) a += 360.0f;
    return a > 180.0f ? a - 360.0f : a;
}

// The segment under the arrow, or none.
inline std::optional<size_t> RouletteSegment(const std::vector<AngleMultiplierData>& segments, float z) {
    if (segments.empty()) return std::nullopt;
    const float min0 = segments.front().Min;
    const float d = std::fabs(RouletteAngle(z) - min0);
    std::optional<size_t> hit;
    for (size_t i = 0; i < segments.size(); ++i)
        if (d > std::fabs(segments[i].Min - min0) && d <= std::fabs(segments[i].Max - min0)) hit = i;
    return hit;
}

// Whole coins of a claim with `multiplier`: the bridge's amount when one is set, else the
// level's fill times its earnings, times the cash multiplier. What is shown is what is paid.
inline double RouletteClaimAmount(float multiplier, float progress, int cashMultiplier, int earn,
                                  std::optional<int> bridgeAmount) {
    const float base = bridgeAmount ? float(*bridgeAmount) : progress * float(earn);
    const float amount = multiplier * float(cashMultiplier) * base;
    return amount > 0 && std::isfinite(amount) ? std::floor(double(amount)) : 0.0;
}

// The reported coins of a watched video: the whole part of fill times earnings.
inline int RouletteReportedEarn(float progress, int earn) {
    const float v = progress * float(earn);
    return v > 0 && std::isfinite(v) ? int(std::floor(v)) : 0;
}

} // namespace game
