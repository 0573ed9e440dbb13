#pragma once
// Small decoration components that animate by themselves on room templates: a sway
// between two points, spins and rocks, a flickering light, a ripple that restarts its
// animation, a dissolve material that follows an object, and a collider sized to the
// placed object above it. Nothing else in the game calls them; their fields are the
// template's values. The choices each makes are pure functions below them, tested alone.

#include <deque>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "platform/routine/routine.h"

namespace eng {
class Light;
class Renderer;
} // namespace eng

namespace game {

// The far end of a sway: along x when X is set, else y when Y is set, else z.
eng::Vec3 SwayEnd(const eng::Vec3& start, float distance, bool x, bool y);
// The axis a spin drives: x, else y, else z, and y when none is set.
eng::Vec3 SpinAxis(bool x, bool y, bool z);
// One whole turn about the object's own up axis, tweened over `seconds`.
void SpinOnce(eng::Transform* t, float seconds);

class FloatingSway : public eng::Component {
public:
    ENG_CLONEABLE(FloatingSway)
    bool Enabled = true;
    float Speed = 1;
    float TravelDistance = 0.05f;
    bool X = false, Y = false, Z = false;

    eng::Vec3 pointA, pointB;

protected:
    void Start() override;
    void Update() override;

private:
    float t_ = 0;
    bool towardB_ = true;
};

// Turns about its one driven axis at speed x 10 degrees a second.
class SimpleRotateObject : public eng::Component {
public:
    ENG_CLONEABLE(SimpleRotateObject)
    float speed = 2;
    bool X = false, Y = false, Z = false;

protected:
    void Update() override;
};

// Rocks about the world up axis: sin(time x timeAdjust) x rotSpeed x 10 degrees.
class SimpleBounceRot : public eng::Component {
public:
    ENG_CLONEABLE(SimpleBounceRot)
    float rotSpeed = 2;
    float timeAdjust = 1;

protected:
    void Update() override;
};

class Rotate_the_object : public eng::Component {
public:
    ENG_CLONEABLE(Rotate_the_object)
    float Rotation_X = 0, Rotation_Y = 20, Rotation_Z = 0; // degrees a second

protected:
    void Update() override;
};

// A moving average of the last `smoothing` random intensities between the light's own
// intensity x intensityFactor and its own intensity.
class LightFlicker : public eng::Component {
public:
    ENG_CLONEABLE(LightFlicker)
    LightFlicker() = default;
    LightFlicker(const LightFlicker& o)
        : eng::Component(o), intensityFactor(o.intensityFactor), smoothing(o.smoothing) {}

    float intensityFactor = 0.5f;
    int smoothing = 20; // below 1 counts as 1

    void Reset();
    // One frame's step with a given sample; returns the intensity set.
    float Step(float sample);
    float minIntensity() const { return minIntensity_; }
    float maxIntensity() const { return maxIntensity_; }

protected:
    void Awake() override;
    void Update() override;

private:
    eng::Handle<eng::Light> light_;
    float minIntensity_ = 0, maxIntensity_ = 0;
    std::deque<float> smoothQueue_;
    float lastSum_ = 0;
};

// Restarts `anim` (off, then on) at once and every kPeriod seconds while enabled.
class rippleAnimController : public eng::Component {
public:
    ENG_CLONEABLE(rippleAnimController)
    rippleAnimController() = default;
    rippleAnimController(const rippleAnimController& o) : eng::Component(o), anim(o.anim) {}
    void OnCloned(const eng::CloneMap& map) override { anim = map.Remap(anim); }

    static constexpr float kPeriod = 2.133f;
    eng::Handle<eng::GameObject> anim;
    int restarts = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine Repeat();
    eng::RoutineHandle repeat_;
};

// Feeds the tracked object's world position to the renderer's own material as "_Position".
class CamCullDissolve : public eng::Component {
public:
    ENG_CLONEABLE(CamCullDissolve)
    CamCullDissolve() = default;
    CamCullDissolve(const CamCullDissolve& o) : eng::Component(o), m_objectToTrack(o.m_objectToTrack) {}
    void OnCloned(const eng::CloneMap& map) override { m_objectToTrack = map.Remap(m_objectToTrack); }

    eng::Handle<eng::Transform> m_objectToTrack;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override { m_materialRef.reset(); }

private:
    eng::Handle<eng::Renderer> m_renderer;
    eng::MaterialPtr m_materialRef;
};

// Sizes its object to half the cell size of the placed object above it.
class ColliderSizeHelper : public eng::Component {
public:
    ENG_CLONEABLE(ColliderSizeHelper)
    void ResetColliderSize();
};

// Template-only record of a particle example; nothing reads it.
struct ParticleExamples_part {
    eng::Handle<eng::GameObject> particleSystemGO;
    eng::Vec3 particlePosition, particleRotation;
};

} // namespace game
