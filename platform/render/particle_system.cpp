/*
 * Spawns, moves and ages particles for one emitter. Update scales the frame time and passes it to
 * Simulate, which first advances and removes existing particles, then runs the emission clock and
 * calls Spawn for bursts and the steady rate. Play, Stop and Pause only change the state and clock
 * that Simulate reads, for one system or a whole object tree. Stopping ends emission, but
 * particles already alive keep moving until they expire, unless they are cleared.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace eng {

namespace {
// A zero-length cycle would never end; treat it as a very short one.
constexpr float kMinDuration = 0.05f;
} // namespace

// Only the settings are copied; live particles and playback state start at their own initial
// values.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o), EnabledList<ParticleSystem>(o), main_(o.main_), emission_(o.emission_), shape_(o.shape_),
      look_(o.look_) {}

template <class F> void ParticleSystem::ForTree(bool withChildren, F&& f) {
    if (!withChildren || !gameObject()) {
        f(*this);
        return;
    }
    // Handles are collected first and resolved just before each call, so a system that is gone by
    // then is skipped.
    std::vector<Handle<ParticleSystem>> all;
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        all.emplace_back(p);
    for (auto& h : all)
        if (ParticleSystem* p = h.get()) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        if (p.state_ == State::Paused) {
            p.state_ = State::Playing;
            return;
        }
        // Playing again while emitting changes nothing, so repeated calls do not restart the
        // cycle.
        if (p.state_ == State::Playing && p.emitting_) return;
        // Stopped, or finished emitting with particles still alive: a new cycle.
        p.state_ = State::Playing;
        // Particles still alive are kept; only the clock, the delay and the leftover fraction
        // start over.
        p.emitting_ = true;
        p.time_ = 0;
        p.delayLeft_ = std::max(0.0f, p.main_.startDelay);
        p.emitCarry_ = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForTree(withChildren, [behavior](ParticleSystem& p) {
        p.state_ = State::Stopped;
        p.emitting_ = false;
        p.time_ = 0;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) p.particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        // A stopped system cannot be paused, so its remaining particles go on moving.
        if (p.state_ == State::Playing) p.state_ = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    Spawn(count);
}

void ParticleSystem::Spawn(int count) {
    // With a maximum of 100 and 95 alive, a request for 20 spawns 5. The rest are dropped, not
    // postponed.
    int room = std::max(0, main_.maxParticles - int(particles_.size()));
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        Vec3 pos, dir{0, 1, 0};
        switch (shape_.type) {
        case ParticleShapeType::Point:
            break;
        case ParticleShapeType::Sphere: {
            Vec3 d;
            // Redraws until the point is inside the unit ball, which avoids the bias towards cube
            // corners. The lower limit rejects points too near the centre to give a direction.
            do {
                d = {random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f), random_.Range(-1.0f, 1.0f)};
            } while (d.SqrLength() > 1 || d.SqrLength() < 1e-6f);
            dir = d.Normalized();
            pos = d * shape_.radius;
            break;
        }
        case ParticleShapeType::Cone: {
            float a = random_.Range(0.0f, 2 * kPi);
            // The square root spreads points evenly over the disc: a quarter of the area lies
            // within half the radius, and 0.25 maps to 0.5.
            float r = std::sqrt(random_.Value());
            Vec3 radial{std::cos(a) * r, 0, std::sin(a) * r};
            pos = radial * shape_.radius;
            // The lean grows with distance from the axis, from straight up at the centre to the
            // full angle at the rim. The clamp stops short of 90 degrees, where the tangent has no
            // finite value.
            float tilt = std::tan(Clamp(shape_.angle, 0.0f, 89.0f) * kDeg2Rad);
            dir = (Vec3{0, 1, 0} + radial * tilt).Normalized();
            break;
        }
        case ParticleShapeType::Box:
            pos = Vec3::Scale(shape_.boxSize, {random_.Range(-0.5f, 0.5f), random_.Range(-0.5f, 0.5f),
                                               random_.Range(-0.5f, 0.5f)});
            break;
        }
        Particle p;
        p.position = pos;
        p.velocity = dir * main_.startSpeed;
        // Converted once at birth, so particles in world space do not follow the emitter when it
        // moves later.
        if (main_.worldSpace && gameObject()) {
            p.position = transform()->TransformPoint(pos);
            p.velocity = transform()->TransformDirection(p.velocity);
        }
        p.startSize = main_.startSize;
        p.startColor = main_.startColor;
        p.lifetime = std::max(0.0f, main_.startLifetime);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float seconds) {
    // Written as a negated test so that NaN is refused along with zero and negative times.
    if (state_ == State::Paused || !(seconds > 0)) return;

    const float g = 9.81f * main_.gravityModifier;
    for (Particle& p : particles_) {
        p.age += seconds;
        // Velocity changes before position, so the new speed already counts in this step. The pull
        // is along y of the space the particle is stored in.
        p.velocity.y -= g * seconds;
        p.position += p.velocity * seconds;
    }
    // Removal comes before spawning, so expired particles free their room under the maximum in the
    // same call.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());

    if (state_ == State::Playing && emitting_) {
        float left = seconds;
        // Only the time left after the delay emits: a delay of 0.3 in a step of 0.5 leaves 0.2.
        if (delayLeft_ > 0) {
            float used = std::min(delayLeft_, left);
            delayLeft_ -= used;
            left -= used;
        }
        const float duration = std::max(main_.duration, kMinDuration);
        while (left > 0 && emitting_) {
            // Steps are cut at the end of the cycle. At time 0.9 of a 1 second loop, 0.3 seconds
            // become 0.1 and then 0.2 in the next cycle, so bursts early in the new cycle are not
            // missed.
            float step = std::min(left, duration - time_);
            float end = time_ + step;
            if (emission_.enabled) {
                // Bursts in [time, end): consecutive steps cover a cycle once.
                for (const ParticleBurst& b : emission_.bursts)
                    if (b.time >= time_ && b.time < end) Spawn(b.count);
                // Whole particles are spawned and the fraction is kept: rate 10 over 0.25 seconds
                // gives 2.5, so 2 now and 0.5 carried. Without the carry, low rates at short
                // frames would emit nothing.
                emitCarry_ += std::max(0.0f, emission_.rateOverTime) * step;
                int n = int(emitCarry_);
                emitCarry_ -= float(n);
                Spawn(n);
            }
            time_ = end;
            left -= step;
            if (time_ >= duration) {
                if (main_.loop) {
                    time_ = 0;
                } else {
                    time_ = duration;
                    emitting_ = false;
                }
            }
        }
    }
    // A system that does not loop counts as playing until its last particle has gone.
    if (state_ == State::Playing && !emitting_ && particles_.empty()) state_ = State::Stopped;
}

float ParticleSystem::SizeOf(const Particle& p) const {
    // endSize is a factor on the starting size, not a size: start 2, endSize 0.5 and normalized
    // age 0.5 give 1.5.
    return p.startSize * LerpUnclamped(1.0f, look_.endSize, p.normalizedAge());
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    // endColor works as a tint in the same way, blended from white, so a new particle shows its
    // start colour unchanged.
    return p.startColor * Color::Lerp(Color::White(), look_.endColor, p.normalizedAge());
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    // World-space particles were converted when spawned, and transforming them again would apply
    // the emitter's position twice.
    if (main_.worldSpace || !gameObject()) return p.position;
    return transform()->TransformPoint(p.position);
}

const std::vector<ParticleSystem*>& ParticleSystem::ActiveSystems() {
    return Items();
}

void ParticleSystem::OnEnable() {
    Enlist(this);
    if (main_.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Unlist();
    // Clears as well, so enabling the system again does not bring back old particles.
    Stop(false, ParticleStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Update() {
    const TimeState& t = gameObject()->engine().time();
    // A simulationSpeed of 0 freezes everything, since Simulate ignores steps that are not
    // positive.
    Simulate((main_.useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime) * main_.simulationSpeed);
}

} // namespace eng
