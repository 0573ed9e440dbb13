#pragma once
// Particle systems as plain data the renderer draws as camera-facing sprites.
//
// A system plays for `duration` seconds per cycle, emitting `rateOverTime`
// particles a second plus its bursts; a looping one starts the next cycle, a
// non-looping one stops emitting and stops playing once its last particle has
// died. Stopping halts emission at once (live particles fade out as usual,
// unless cleared). Simulation advances in Update by the frame time.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/enabled_list.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/render/material.h"

namespace eng {

struct Particle {
    Vec3 position; // in the system's space (see ParticleMain::worldSpace)
    Vec3 velocity;
    float startSize = 1;
    Color startColor;
    float lifetime = 1;
    float age = 0;
    float remaining() const { return lifetime - age; }
    float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1; }
};

struct ParticleBurst {
    float time = 0; // seconds into a cycle
    int count = 10;
};

struct ParticleMain {
    float duration = 5;
    bool loop = true;
    float startDelay = 0;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::White();
    float gravityModifier = 0; // times 9.81 downwards
    int maxParticles = 1000;
    bool playOnAwake = true; // plays whenever the component is enabled
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    bool worldSpace = false; // particles stay where emitted when the system moves
};

enum class ParticleShapeType { Point, Sphere, Cone, Box };

struct ParticleShape {
    ParticleShapeType type = ParticleShapeType::Cone;
    float angle = 25; // cone half angle, degrees, around +y
    float radius = 1; // sphere radius, cone base radius
    Vec3 boxSize{1, 1, 1};
};

struct ParticleEmission {
    bool enabled = true;
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
};

// How a particle looks over its life: colour and size go from the start
// values to start times these ends.
struct ParticleLook {
    Color endColor{1, 1, 1, 0};
    float endSize = 1;
    std::string texture; // sprite name; empty draws a soft dot
    MaterialPtr material;
    int sortingOrder = 0;
};

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

class ParticleSystem : public Component, public EnabledList<ParticleSystem> {
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& o);
    ENG_CLONEABLE(ParticleSystem)

    ParticleMain& main() { return main_; }
    const ParticleMain& main() const { return main_; }
    ParticleEmission& emission() { return emission_; }
    ParticleShape& shape() { return shape_; }
    ParticleLook& look() { return look_; }
    const ParticleLook& look() const { return look_; }

    // Child systems follow unless withChildren is false.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Adds `count` particles now, playing or not.
    void Emit(int count);
    // Advances by `seconds` of simulation (already scaled); Update calls this.
    void Simulate(float seconds);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isEmitting() const { return state_ == State::Playing && emitting_; }
    // Not playing and no particle left.
    bool isStopped() const { return state_ == State::Stopped && particles_.empty(); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Current size and colour of a particle, from the look settings.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    Vec3 WorldPosition(const Particle& p) const;

    void SetRandomSeed(uint64_t seed) { random_.Seed(seed); }

    // Systems on active objects that have particles or are playing, in enable order.
    static const std::vector<ParticleSystem*>& ActiveSystems();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Paused };
    void Spawn(int count);
    template <class F> void ForTree(bool withChildren, F&& f);

    ParticleMain main_;
    ParticleEmission emission_;
    ParticleShape shape_;
    ParticleLook look_;
    std::vector<Particle> particles_;
    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0;
    float delayLeft_ = 0;
    float emitCarry_ = 0;
    Random random_{0x9e3779b97f4a7c15ull};
};

} // namespace eng
