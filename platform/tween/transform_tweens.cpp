// The generic value tween and the Transform shortcuts built on it.

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/tween/tween_core.h"

namespace eng::tween {

namespace {

// A component already attached to a game object is run by that object's engine. A null target or
// an unattached component falls back to the main manager of the current engine.
TweenManager& ManagerFor(const Object* target) {
    if (auto* c = dynamic_cast<const Component*>(target))
        if (c->gameObject()) return TweenManager::Main(c->gameObject()->engine());
    return TweenManager::Main();
}

// Creates the core and registers it before the caller has filled in get, set, end or shape. That
// works because values are not read until the tween starts in a later update. The manager's list
// holds the shared pointer that keeps the core alive, since the Tween handed back to the user is
// only a weak handle.
template <class T> std::shared_ptr<detail::ValueTween<T>> Make(Object* target, float duration) {
    TweenManager& m = ManagerFor(target);
    auto c = std::make_shared<detail::ValueTween<T>>(&m);
    // Negative and NaN durations both fail this comparison and become 0, which makes the tween
    // finish on its first update.
    c->duration = duration > 0 ? duration : 0;
    c->SetTarget(target);
    m.Add(c);
    return c;
}

bool Check(const Transform* t) {
    if (!t) Log::Error("A tween was asked for a null transform");
    return t != nullptr;
}

// Callers get an empty handle for a null transform, and controls called on it do nothing.
Tween Axis(Transform* t, int axis, float to, float duration, bool local) {
    if (!Check(t)) return {};
    auto c = Make<float>(t, duration);
    c->get = [t, axis, local] { return (local ? t->localPosition() : t->position())[axis]; };
    // The whole vector is read again on every write and one component replaced, so a MoveX and a
    // MoveY can run on the same transform together without undoing each other.
    c->set = [t, axis, local](float v) {
        Vec3 p = local ? t->localPosition() : t->position();
        p[axis] = v;
        if (local)
            t->SetLocalPosition(p);
        else
            t->SetPosition(p);
    };
    c->end = to;
    return Tween(c);
}

// A value tween over an Euler offset applied to the rotation read at the start.
std::shared_ptr<detail::ValueTween<Vec3>> OffsetRotation(Transform* t, float duration, bool local,
                                                         bool world) {
    auto c = Make<Vec3>(t, duration);
    // Shared by both lambdas: get stores the starting rotation here and set builds on it. The
    // getter therefore has to run before the first set.
    auto base = std::make_shared<Quat>();
    c->get = [t, base, local] {
        *base = local ? t->localRotation() : t->rotation();
        // The tweened value is the offset and not the rotation itself, so it starts from zero
        // whatever the transform's orientation.
        return Vec3{};
    };
    c->set = [t, base, local, world](Vec3 e) {
        Quat d = Quat::Euler(e);
        // Multiplying the offset on the left turns about the parent's or world axes; on the right
        // it turns about the object's own axes.
        Quat q = world ? d * *base : *base * d;
        if (local)
            t->SetLocalRotation(q);
        else
            t->SetRotation(q);
    };
    return c;
}

Tween RotateImpl(Transform* t, const Vec3& euler, float duration, RotateMode mode, bool local) {
    if (!Check(t)) return {};
    // The additive modes treat `euler` as an amount to turn by, so they go through the offset
    // tween. The other two treat it as the orientation to reach.
    if (mode == RotateMode::LocalAxisAdd || mode == RotateMode::WorldAxisAdd) {
        auto c = OffsetRotation(t, duration, local, mode == RotateMode::WorldAxisAdd);
        c->end = euler;
        return Tween(c);
    }
    auto c = Make<Vec3>(t, duration);
    c->get = [t, local] { return (local ? t->localRotation() : t->rotation()).EulerAngles(); };
    c->set = [t, local](Vec3 e) {
        if (local)
            t->SetLocalRotation(Quat::Euler(e));
        else
            t->SetRotation(Quat::Euler(e));
    };
    c->end = euler;
    // The end can only be adjusted once the start is known, hence a hook and not a calculation
    // here. From 350 to 10 degrees the difference is 20, so the end becomes 370 and the axis turns
    // 20 degrees forward, not 340 back. FastBeyond360 skips this and keeps the literal end.
    if (mode == RotateMode::Fast)
        c->fixEnd = [](const Vec3& s, Vec3& e) {
            for (int i = 0; i < 3; ++i)
                e[i] = s[i] + DeltaAngle(s[i], e[i]);
        };
    return Tween(c);
}

// 0 at both ends; `vibrato` half-swings shrinking to nothing, the backward ones
// scaled by the elasticity.
float PunchWave(float x, int vibrato, float elasticity) {
    // Written as a negated test so that NaN also gives 0. Returning exactly 0 at both ends is what
    // brings a punch back to its start.
    if (!(x > 0) || x >= 1) return 0;
    // With vibrato 10 and elasticity 0.5, x = 0.05 gives sine 1 and a result of 0.95, while x =
    // 0.15 gives sine -1, scaled to -0.5 and then by 0.85 to -0.425.
    float s = std::sin(x * float(std::max(vibrato, 1)) * kPi);
    if (s < 0) s *= elasticity;
    return s * (1 - x);
}

// A punch carries its strength in the tween's end slot, so the second argument here is an
// amplitude and not a destination. The wave runs on eased progress, so the ease changes the
// spacing of the swings.
detail::ValueTween<Vec3>::Shape PunchShape(int vibrato, float elasticity) {
    elasticity = Clamp01(elasticity);
    return [vibrato, elasticity](const Vec3& s, const Vec3& punch, float e, float) {
        return s + punch * PunchWave(e, vibrato, elasticity);
    };
}

// Draws points in a cube and rejects those within 0.1 of the centre, where the direction would be
// poorly defined. After eight rejected draws it settles for up, so the loop is bounded.
Vec3 RandomDirection(Random& r) {
    for (int i = 0; i < 8; ++i) {
        Vec3 v{r.Range(-1.0f, 1.0f), r.Range(-1.0f, 1.0f), r.Range(-1.0f, 1.0f)};
        if (v.SqrLength() > 0.01f) return v.Normalized();
    }
    return Vec3::Up();
}

// Offsets visited by a shake, with zero at both ends.
std::shared_ptr<const std::vector<Vec3>> ShakePath(Random& r, float duration, const Vec3& strength,
                                                   int vibrato, float randomness, bool fadeOut) {
    // Bounded so a wild vibrato can't make a huge path.
    int count = int(std::clamp(std::round(float(vibrato) * duration), 1.0f, 1000.0f));
    randomness = Clamp(randomness, 0, 180);
    // The two extra entries are the zero offsets at the ends; the loop fills only 1 to count.
    // Vibrato 10 over 0.5 seconds gives count 5 and a path of 7 points.
    auto path = std::make_shared<std::vector<Vec3>>(size_t(count) + 2);
    Vec3 dir = RandomDirection(r);
    for (int k = 1; k <= count; ++k) {
        if (k > 1) {
            // Roughly back the other way, turned by up to `randomness` degrees.
            Vec3 axis = Vec3::Cross(dir, RandomDirection(r));
            // The cross product vanishes when the random direction is parallel to `dir`. Right is
            // tried next, and up covers the case where `dir` itself lies along right, so the
            // rotation always has a usable axis.
            if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross(dir, Vec3::Right());
            if (axis.SqrLength() < 1e-6f) axis = Vec3::Up();
            dir = (Quat::AngleAxis(r.Range(-randomness, randomness), axis) * -dir).Normalized();
        }
        // With count 5 the fades are 1, 0.8, 0.6, 0.4 and 0.2, so the first offset has full
        // strength and the last is still above zero.
        float fade = fadeOut ? 1.0f - float(k - 1) / float(count) : 1.0f;
        (*path)[size_t(k)] = Vec3::Scale(dir, strength) * fade;
    }
    return path;
}

// Needs at least two points, which ShakePath guarantees. Progress outside 0 to 1, as an
// overshooting ease can produce, stays on the end points.
Vec3 PathAt(const std::vector<Vec3>& p, float x) {
    if (!(x > 0)) return p.front();
    if (x >= 1) return p.back();
    // With 7 points, x = 0.25 gives position 1.5, halfway between points 1 and 2. The index is
    // capped so that i + 1 stays in range even if rounding pushes the position up to the last
    // point.
    float pos = x * float(p.size() - 1);
    size_t i = std::min(size_t(pos), p.size() - 2);
    return Vec3::LerpUnclamped(p[i], p[i + 1], pos - float(i));
}

// The end value is ignored. The path is fixed when the shake is made, so later loops and restarts
// follow the same offsets.
detail::ValueTween<Vec3>::Shape ShakeShape(std::shared_ptr<const std::vector<Vec3>> path) {
    return [path](const Vec3& s, const Vec3&, float e, float) { return s + PathAt(*path, e); };
}

// Common base for the local move, punch and shake makers, which add their own end or shape
// afterwards.
std::shared_ptr<detail::ValueTween<Vec3>> LocalPositionTween(Transform* t, float duration) {
    auto c = Make<Vec3>(t, duration);
    c->get = [t] { return t->localPosition(); };
    c->set = [t](Vec3 v) { t->SetLocalPosition(v); };
    return c;
}

std::shared_ptr<detail::ValueTween<Vec3>> ScaleTween(Transform* t, float duration) {
    auto c = Make<Vec3>(t, duration);
    c->get = [t] { return t->localScale(); };
    c->set = [t](Vec3 v) { t->SetLocalScale(v); };
    return c;
}

} // namespace

// The identity wrappers keep the callables out of template deduction: T comes from `endValue` or
// is named explicitly, and lambdas can then convert to std::function.
template <class T>
Tween To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
         T endValue, float duration, Object* target) {
    if (!getter || !setter) {
        Log::Error("A tween needs both a getter and a setter");
        return {};
    }
    auto c = Make<T>(target, duration);
    c->get = std::move(getter);
    c->set = std::move(setter);
    c->end = endValue;
    return Tween(c);
}

// The template body lives in this file, so a value type used elsewhere needs an instantiation here
// to link.
template Tween To<float>(std::function<float()>, std::function<void(float)>, float, float, Object*);
template Tween To<int>(std::function<int()>, std::function<void(int)>, int, float, Object*);
template Tween To<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float, Object*);
template Tween To<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float, Object*);
template Tween To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float, Object*);

Tween Move(Transform* t, const Vec3& to, float duration) {
    if (!Check(t)) return {};
    return To<Vec3>([t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, to, duration, t);
}
Tween MoveX(Transform* t, float to, float duration) {
    return Axis(t, 0, to, duration, false);
}
Tween MoveY(Transform* t, float to, float duration) {
    return Axis(t, 1, to, duration, false);
}
Tween MoveZ(Transform* t, float to, float duration) {
    return Axis(t, 2, to, duration, false);
}

Tween LocalMove(Transform* t, const Vec3& to, float duration) {
    if (!Check(t)) return {};
    auto c = LocalPositionTween(t, duration);
    c->end = to;
    return Tween(c);
}
Tween LocalMoveX(Transform* t, float to, float duration) {
    return Axis(t, 0, to, duration, true);
}
Tween LocalMoveY(Transform* t, float to, float duration) {
    return Axis(t, 1, to, duration, true);
}
Tween LocalMoveZ(Transform* t, float to, float duration) {
    return Axis(t, 2, to, duration, true);
}

Tween Rotate(Transform* t, const Vec3& euler, float duration, RotateMode mode) {
    return RotateImpl(t, euler, duration, mode, false);
}
Tween LocalRotate(Transform* t, const Vec3& euler, float duration, RotateMode mode) {
    return RotateImpl(t, euler, duration, mode, true);
}

Tween Scale(Transform* t, const Vec3& to, float duration) {
    if (!Check(t)) return {};
    auto c = ScaleTween(t, duration);
    c->end = to;
    return Tween(c);
}
Tween Scale(Transform* t, float to, float duration) {
    return Scale(t, Vec3{to, to, to}, duration);
}

Tween PunchPosition(Transform* t, const Vec3& punch, float duration, int vibrato, float elasticity) {
    if (!Check(t)) return {};
    auto c = LocalPositionTween(t, duration);
    c->end = punch;
    c->shape = PunchShape(vibrato, elasticity);
    return Tween(c);
}

Tween PunchRotation(Transform* t, const Vec3& punch, float duration, int vibrato, float elasticity) {
    if (!Check(t)) return {};
    // Own-axis offsets on the local rotation. The wave ends at a zero offset, which sets the
    // rotation back to the one stored at the start.
    auto c = OffsetRotation(t, duration, true, false);
    c->end = punch;
    c->shape = PunchShape(vibrato, elasticity);
    return Tween(c);
}

Tween PunchScale(Transform* t, const Vec3& punch, float duration, int vibrato, float elasticity) {
    if (!Check(t)) return {};
    auto c = ScaleTween(t, duration);
    c->end = punch;
    c->shape = PunchShape(vibrato, elasticity);
    return Tween(c);
}

Tween ShakePosition(Transform* t, float duration, const Vec3& strength, int vibrato, float randomness,
                    bool fadeOut) {
    if (!Check(t)) return {};
    auto c = LocalPositionTween(t, duration);
    // Make has already set the manager, so the offsets come from the random source of the manager
    // that runs this tween.
    c->shape = ShakeShape(ShakePath(c->manager->random(), duration, strength, vibrato, randomness, fadeOut));
    return Tween(c);
}

Tween ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    return ShakePosition(t, duration, Vec3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

Tween ShakeRotation(Transform* t, float duration, const Vec3& strength, int vibrato, float randomness,
                    bool fadeOut) {
    if (!Check(t)) return {};
    auto c = OffsetRotation(t, duration, true, false);
    c->shape = ShakeShape(ShakePath(c->manager->random(), duration, strength, vibrato, randomness, fadeOut));
    return Tween(c);
}

Tween ShakeScale(Transform* t, float duration, const Vec3& strength, int vibrato, float randomness,
                 bool fadeOut) {
    if (!Check(t)) return {};
    auto c = ScaleTween(t, duration);
    c->shape = ShakeShape(ShakePath(c->manager->random(), duration, strength, vibrato, randomness, fadeOut));
    return Tween(c);
}

Tween Jump(Transform* t, const Vec3& to, float power, int jumps, float duration) {
    if (!Check(t)) return {};
    auto c = Make<Vec3>(t, duration);
    c->get = [t] { return t->position(); };
    c->set = [t](Vec3 v) { t->SetPosition(v); };
    c->end = to;
    // Zero or negative counts are treated as one hop.
    const int n = std::max(jumps, 1);
    // The ease moves it along; the hops keep an even beat on linear time.
    c->shape = [power, n](const Vec3& s, const Vec3& e, float eased, float lin) {
        Vec3 v = Vec3::LerpUnclamped(s, e, eased);
        // Skipping the hop at both ends makes the landing exactly the interpolated end point.
        if (lin > 0 && lin < 1) {
            float u = lin * float(n);
            float f = u - std::floor(u);
            // 4f(1-f) is a parabola that is 0 at f = 0 and 1 at f = 0.5. With two jumps, linear
            // time 0.25 gives f = 0.5 and full height, and 0.5 gives f = 0, the touchdown between
            // the hops.
            v.y += power * 4.0f * f * (1.0f - f);
        }
        return v;
    };
    return Tween(c);
}

} // namespace eng::tween
