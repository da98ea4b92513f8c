#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/core/TrackedComponent.h"
#include "engine/math/Vector3.h"

namespace engine {

// One live particle, in world space.
struct Particle {
    Vector3 position;
    Vector3 velocity;  // metres per game second
    float age = 0;     // game seconds since it was emitted
    float lifetime = 1;
    Color color = Color::White();
    float size = 1;
    float startSize = 1;  // its size at birth
};

// Emits and moves particles on the CPU, in game time (the time scale applies; a disabled emitter
// or one on an inactive object does not advance). Drawing is a ParticleRenderer's on the same
// object (engine/render): it reads Particles().
//
// A cycle lasts `duration`; a looping emitter starts the next cycle at once, a one-shot one stops
// emitting at the end of its cycle and is alive until its last particle dies, at the latest
// duration + startLifetime after Play(). Emission is `rateOverTime` particles per second, counted
// exactly across frames (10 per second for 1 s gives 10 whatever the frame times), plus
// `burstCount` at the start of each cycle. Random draws go through engine::Random, so a seeded run
// repeats itself.
class ParticleEmitter : public TrackedComponent<ParticleEmitter> {
public:
    // Main.
    float duration = 5;  // seconds of one cycle
    bool looping = true;
    bool playOnAwake = true;     // starts when its object is switched on
    float startLifetime = 5;     // seconds
    float startSpeed = 5;        // metres per second along the emission direction
    float startSpeedSpread = 0;  // ± random part of the speed
    float startSize = 1;
    float startSizeSpread = 0;
    Color startColor = Color::White();
    float gravityModifier = 0;  // times the gravity of 9.81 m/s² downwards
    std::int32_t maxParticles = 1000;

    // Emission. Rates below 0 emit nothing.
    bool emissionEnabled = true;
    float rateOverTime = 10;  // particles per second
    std::int32_t burstCount = 0;

    // Shape: from a disc of `shapeRadius` in the emitter's x-z plane, within `shapeAngle` degrees of its
    // up (y) axis.
    float shapeRadius = 0;
    float shapeAngle = 25;

    // Over the lifetime: colour toward endColor, size toward startSize × endSizeScale.
    bool colorOverLifetime = false;
    Color endColor = Color(1, 1, 1, 0);
    float endSizeScale = 1;

    void Play();
    // Stops emitting; the live particles run out their lifetimes.
    void Stop();
    // Removes every live particle.
    void Clear();
    // Emits `count` particles now (not counted against the rate).
    void Emit(int count);

    bool IsPlaying() const { return playing_; }
    // Playing, or with live particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    std::size_t ParticleCount() const { return particles_.size(); }
    std::span<const Particle> Particles() const { return particles_; }
    // Seconds into the current cycle.
    float CycleTime() const { return cycleTime_; }

    // Advances `seconds` of game time; Update() calls it with Time::DeltaTime().
    void Simulate(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Spawn(float age);
    void Age(Particle& p, float seconds) const;

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool burstDue_ = false;
    float cycleTime_ = 0;
    double emissionCredit_ = 0;  // fractional particles carried between frames
};

}  // namespace engine
