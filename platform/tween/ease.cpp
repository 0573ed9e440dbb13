/*
 * Maps progress t to an eased value, either by a named tweeny curve or through keyframes.
 * EaseValue settles both ends before it picks a curve. EaseCurve sorts its keys once on
 * construction, and Evaluate relies on that order for its search. Polyline makes ordinary keys
 * with slopes as tangents, so straight lines go through the same Hermite formula.
 */
#include "platform/tween/ease.h"

#include <algorithm>

#include <tweeny/easing.h>

namespace eng {

namespace {
// Runs the curve from 0 to 1, so its result is the progress itself. The `template` keyword is
// required because the type of c depends on Curve.
template <class Curve> float Run(const Curve& c, float t) {
    return c.template run<float>(t, 0.0f, 1.0f);
}
} // namespace

float EaseValue(Ease ease, float t) {
    if (!(t > 0)) return 0; // NaN too
    if (t >= 1) return 1;
    using E = tweeny::easing;
    switch (ease) {
    // Unset gives the same curve as OutQuad: t = 0.5 yields 0.75. A caller that wants another
    // default has to replace Unset before calling.
    case Ease::Unset:
    case Ease::OutQuad:
        return Run(E::quadraticOut, t);
    case Ease::Linear:
        return Run(E::linear, t);
    case Ease::InSine:
        return Run(E::sinusoidalIn, t);
    case Ease::OutSine:
        return Run(E::sinusoidalOut, t);
    case Ease::InOutSine:
        return Run(E::sinusoidalInOut, t);
    case Ease::InQuad:
        return Run(E::quadraticIn, t);
    case Ease::InOutQuad:
        return Run(E::quadraticInOut, t);
    case Ease::InCubic:
        return Run(E::cubicIn, t);
    case Ease::OutCubic:
        return Run(E::cubicOut, t);
    case Ease::InOutCubic:
        return Run(E::cubicInOut, t);
    case Ease::InQuart:
        return Run(E::quarticIn, t);
    case Ease::OutQuart:
        return Run(E::quarticOut, t);
    case Ease::InOutQuart:
        return Run(E::quarticInOut, t);
    case Ease::InQuint:
        return Run(E::quinticIn, t);
    case Ease::OutQuint:
        return Run(E::quinticOut, t);
    case Ease::InOutQuint:
        return Run(E::quinticInOut, t);
    case Ease::InExpo:
        return Run(E::exponentialIn, t);
    case Ease::OutExpo:
        return Run(E::exponentialOut, t);
    case Ease::InOutExpo:
        return Run(E::exponentialInOut, t);
    case Ease::InCirc:
        return Run(E::circularIn, t);
    case Ease::OutCirc:
        return Run(E::circularOut, t);
    case Ease::InOutCirc:
        return Run(E::circularInOut, t);
    case Ease::InElastic:
        return Run(E::elasticIn, t);
    case Ease::OutElastic:
        return Run(E::elasticOut, t);
    case Ease::InOutElastic:
        return Run(E::elasticInOut, t);
    case Ease::InBack:
        return Run(E::backIn, t);
    case Ease::OutBack:
        return Run(E::backOut, t);
    case Ease::InOutBack:
        return Run(E::backInOut, t);
    case Ease::InBounce:
        return Run(E::bounceIn, t);
    case Ease::OutBounce:
        return Run(E::bounceOut, t);
    case Ease::InOutBounce:
        return Run(E::bounceInOut, t);
    }
    // Reached only by a value outside the enumerators, which then runs linearly.
    return t;
}

EaseCurve::EaseCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Stable, so keys with the same time keep their given order and can form a jump; between the
    // outer keys, Evaluate at exactly that time answers the last of them.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

EaseCurve EaseCurve::Polyline(const std::vector<Vec2>& points) {
    std::vector<Vec2> p = points;
    std::stable_sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
    std::vector<Keyframe> keys(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        keys[i].time = p[i].x;
        keys[i].value = p[i].y;
        auto slope = [&](size_t a, size_t b) {
            float dt = p[b].x - p[a].x;
            // Points that share an x have no finite slope; 0 stands in and avoids the division.
            return dt > 0 ? (p[b].y - p[a].y) / dt : 0.0f;
        };
        // Both ends of a segment get its slope: (0,0), (0.5,1), (1,1) give the middle key
        // inTangent 2 and outTangent 0.
        if (i > 0) keys[i].inTangent = slope(i - 1, i);
        if (i + 1 < p.size()) keys[i].outTangent = slope(i, i + 1);
    }
    return EaseCurve(std::move(keys));
}

float EaseCurve::Evaluate(float t) const {
    // A curve without keys acts as a linear ease.
    if (keys_.empty()) return t;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are value per unit of time, so dt scales them to the segment. In the polyline
    // example at t = 0.25, s is 0.5 and the sum is 0.5 * 1 + 0.125 * 0.5 * 2 - 0.125 * 0.5 * 2 =
    // 0.5, which lies on the line.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

} // namespace eng
