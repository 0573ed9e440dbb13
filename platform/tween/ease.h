#pragma once
// Named easing curves and custom curves for tweens.

#include <initializer_list>
#include <vector>

#include "platform/core/math.h"

namespace eng {

enum class Ease {
    Unset, // the tween's default: OutQuad for tweens, Linear for sequences
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased progress for t in [0, 1]; exactly 0 at t <= 0 and 1 at t >= 1 so a
// tween always ends on its target. Back and elastic curves overshoot in between.
float EaseValue(Ease ease, float t);

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// A curve through keyframes (cubic Hermite between neighbours, flat outside
// the first and last key). Used as an ease it is read as is: it need not start
// at 0 or end at 1.
class EaseCurve {
public:
    EaseCurve() = default;
    EaseCurve(std::initializer_list<Keyframe> keys) : EaseCurve(std::vector<Keyframe>(keys)) {}
    explicit EaseCurve(std::vector<Keyframe> keys);
    // Straight lines between the points (tangents set to the segment slopes).
    static EaseCurve Polyline(const std::vector<Vec2>& points);

    float Evaluate(float t) const;
    const std::vector<Keyframe>& keys() const { return keys_; }

private:
    std::vector<Keyframe> keys_;
};

} // namespace eng
