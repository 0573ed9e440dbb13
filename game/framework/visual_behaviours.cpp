/*
 * Moves, turns, flickers and restarts decorative objects frame by frame from values set on each
 * component. Most work happens in Update, scaled by frame time or computed from total game time,
 * while the ripple runs as a routine tied to being enabled. Start and Awake capture the starting
 * position, light range or material that later frames build on. The collider sizing runs only when
 * called.
 */
#include "game/framework/visual_behaviours.h"

#include <algorithm>
#include <cmath>

#include "game/placement/object_data.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"

namespace game {

eng::Vec3 SwayEnd(const eng::Vec3& start, float distance, bool x, bool y) {
    if (x) return start + eng::Vec3(distance, 0, 0);
    if (y) return start + eng::Vec3(0, distance, 0);
    return start + eng::Vec3(0, 0, distance);
}

eng::Vec3 SpinAxis(bool x, bool y, bool z) {
    if (x) return eng::Vec3(1, 0, 0);
    if (y) return eng::Vec3(0, 1, 0);
    if (z) return eng::Vec3(0, 0, 1);
    return eng::Vec3(0, 1, 0);
}

void SpinOnce(eng::Transform* t, float seconds) {
    if (t) eng::tween::LocalRotate(t, eng::Vec3(0, 360, 0), seconds, eng::RotateMode::LocalAxisAdd);
}

// ---- sway ----

void FloatingSway::Start() {
    // Both ends are world positions taken once, so moving a parent later does not shift the sway.
    pointA = transform()->position();
    pointB = SwayEnd(pointA, TravelDistance, X, Y);
}

void FloatingSway::Update() {
    if (!Enabled) return;
    // A leg takes 6 / Speed seconds: 6 at Speed 1, 2 at Speed 3. The cap lands the object exactly
    // on the end point, and the overshoot is dropped rather than carried into the next leg.
    t_ = std::min(1.0f, t_ + eng::Time().deltaTime * Speed / 6.0f);
    const eng::Vec3& from = towardB_ ? pointA : pointB;
    const eng::Vec3& to = towardB_ ? pointB : pointA;
    transform()->SetPosition(from + (to - from) * t_);
    if (t_ >= 1) {
        t_ = 0;
        towardB_ = !towardB_;
    }
}

// ---- turns ----

void SimpleRotateObject::Update() {
    // Only the driven axis turns: the other two stay as the template set them.
    const eng::Vec3 step = SpinAxis(X, Y, Z) * (speed * 10.0f * eng::Time().deltaTime);
    transform()->Rotate(step);
}

void SimpleBounceRot::Update() {
    // Computed from total time rather than added up, so the angle cannot drift; rotSpeed 2 swings
    // it between -20 and 20 degrees. SetRotation replaces any tilt the object had.
    const float degrees = std::sin(static_cast<float>(eng::Time().time) * timeAdjust) * rotSpeed * 10.0f;
    transform()->SetRotation(eng::Quat::AngleAxis(degrees, eng::Vec3::Up()));
}

void Rotate_the_object::Update() {
    transform()->Rotate(eng::Vec3(Rotation_X, Rotation_Y, Rotation_Z) * eng::Time().deltaTime);
}

// ---- flicker ----

void LightFlicker::Awake() {
    light_.Reset(GetComponent<eng::Light>());
    if (eng::Light* l = light_.get()) {
        // The range has to be read before Step starts overwriting the intensity it comes from. An
        // intensity of 2 with factor 0.5 gives 1 to 2.
        maxIntensity_ = l->intensity();
        minIntensity_ = l->intensity() * intensityFactor;
    }
}

void LightFlicker::Reset() {
    smoothQueue_.clear();
    lastSum_ = 0;
}

float LightFlicker::Step(float sample) {
    const size_t keep = static_cast<size_t>(std::max(1, smoothing));
    // A loop, because smoothing may have been lowered since the last step. With smoothing 3 and 1,
    // 2, 3 queued, a sample of 7 drops the 1, the sum goes 6, 5, 12 and the intensity becomes 4.
    while (smoothQueue_.size() >= keep) {
        lastSum_ -= smoothQueue_.front();
        smoothQueue_.pop_front();
    }
    smoothQueue_.push_back(sample);
    lastSum_ += sample;
    const float intensity = lastSum_ / static_cast<float>(smoothQueue_.size());
    if (eng::Light* l = light_.get()) l->SetIntensity(intensity);
    return intensity;
}

void LightFlicker::Update() {
    if (!light_) return;
    Step(eng::Random::Global().Range(minIntensity_, maxIntensity_));
}

// ---- ripple ----

void rippleAnimController::OnEnable() {
    repeat_.Stop();
    repeat_ = eng::RoutineScheduler::Main().Start(this, Repeat());
}

void rippleAnimController::OnDisable() {
    repeat_.Stop();
}

eng::Routine rippleAnimController::Repeat() {
    // Never ends by itself; OnDisable stops it through the handle.
    for (;;) {
        if (eng::GameObject* go = anim.get()) {
            go->SetActive(false);
            go->SetActive(true);
        }
        ++restarts;
        co_await eng::WaitSeconds(kPeriod);
    }
}

// ---- dissolve ----

void CamCullDissolve::Awake() {
    m_renderer.Reset(GetComponent<eng::Renderer>());
    if (eng::Renderer* r = m_renderer.get()) m_materialRef = r->material();
}

void CamCullDissolve::Update() {
    eng::Transform* tracked = m_objectToTrack.get();
    if (!tracked || !m_materialRef) return;
    const eng::Vec3 p = tracked->position();
    m_materialRef->SetVector("_Position", eng::Vec4(p.x, p.y, p.z, 0));
}

// ---- collider size ----

void ColliderSizeHelper::ResetColliderSize() {
    const auto* data = GetComponentInParent<ObjectGridDataContainer>(true);
    if (!data) return;
    const ObjectData& d = data->ObjectData;
    // Length scales x, Height y and Width z, so a Length of 3 gives 1.5.
    transform()->SetLocalScale(eng::Vec3(d.Length / 2.0f, d.Height / 2.0f, d.Width / 2.0f));
}

} // namespace game
