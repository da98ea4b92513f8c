#include "engine/fx/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kPi = 3.14159265358979f;
// Sums of per-frame float rates land a hair short of whole numbers; this keeps the count exact.
constexpr double kCreditSlack = 1e-5;
constexpr float kCycleSlack = 1e-6f;
}  // namespace

void ParticleEmitter::Play() {
    if (playing_) return;
    playing_ = true;
    cycleTime_ = 0;
    emissionCredit_ = 0;
    burstDue_ = true;
}

void ParticleEmitter::Stop() {
    playing_ = false;
    burstDue_ = false;
}

void ParticleEmitter::Clear() {
    particles_.clear();
}

void ParticleEmitter::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn(0);
}

void ParticleEmitter::Age(Particle& p, float seconds) const {
    p.velocity.y -= kGravity * gravityModifier * seconds;
    p.position = p.position + p.velocity * seconds;
    p.age += seconds;
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    if (colorOverLifetime) p.color = Color::Lerp(startColor, endColor, t);
    p.size = p.startSize * (1 + (endSizeScale - 1) * t);
}

void ParticleEmitter::Spawn(float age) {
    if (maxParticles >= 0 && particles_.size() >= static_cast<std::size_t>(maxParticles)) return;
    if (!(age < startLifetime)) return;  // born and gone within the same step
    Particle p;
    p.lifetime = startLifetime;
    // Direction within the cone about local up, start point on the disc below it.
    float polar = Random::Range(0.0f, std::max(0.0f, shapeAngle)) * kPi / 180.0f;
    float azimuth = Random::Range(0.0f, 2 * kPi);
    Vector3 dir(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
    float r = shapeRadius > 0 ? shapeRadius * std::sqrt(Random::Value()) : 0.0f;
    float at = Random::Range(0.0f, 2 * kPi);
    Vector3 offset(r * std::cos(at), 0, r * std::sin(at));
    float speed =
        startSpeed + (startSpeedSpread != 0 ? Random::Range(-startSpeedSpread, startSpeedSpread) : 0.0f);
    float size = startSize + (startSizeSpread != 0 ? Random::Range(-startSizeSpread, startSizeSpread) : 0.0f);
    const Transform& t = transform();
    p.position = t.TransformPoint(offset);
    p.velocity = t.TransformDirection(dir) * speed;
    p.color = startColor;
    p.size = p.startSize = std::max(0.0f, size);
    p.age = 0;
    if (age > 0) Age(p, age);
    particles_.push_back(p);
}

void ParticleEmitter::Simulate(float seconds) {
    if (!(seconds > 0)) return;
    // Existing particles first, so that those born in this step are not aged twice.
    for (auto& p : particles_) Age(p, seconds);
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());

    float remaining = seconds;
    while (playing_ && remaining > 0) {
        if (burstDue_) {
            burstDue_ = false;
            // Born at the cycle's start: aged by the part of the step after it.
            for (int i = 0; i < burstCount; ++i) Spawn(remaining);
        }
        float left = duration > 0 ? duration - cycleTime_ : 0.0f;
        float segment = std::min(remaining, std::max(0.0f, left));
        double rate = emissionEnabled ? std::max(0.0f, rateOverTime) : 0.0f;
        if (rate > 0 && segment > 0) {
            emissionCredit_ += rate * segment;
            while (emissionCredit_ + kCreditSlack >= 1) {
                emissionCredit_ -= 1;
                // The credit left over is the time since this particle's moment of birth.
                float since = static_cast<float>(std::max(0.0, emissionCredit_) / rate);
                Spawn(std::min(since, segment) + (remaining - segment));
            }
        }
        cycleTime_ += segment;
        remaining -= segment;
        // Frame times summed in floats end a cycle a hair early or late; a hair early counts as the end.
        if (cycleTime_ >= duration - kCycleSlack * std::max(1.0f, duration)) {
            if (looping && duration > 0) {
                cycleTime_ = 0;
                burstDue_ = true;
            } else {
                cycleTime_ = std::max(0.0f, duration);
                Stop();
            }
        }
    }
}

void ParticleEmitter::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleEmitter::OnDisable() {
    // Switching the object off ends the effect; disabling only the component pauses it.
    if (!sceneObject().ActiveInHierarchy()) {
        Stop();
        Clear();
    }
}

void ParticleEmitter::Update() {
    Simulate(Time::DeltaTime());
}

}  // namespace engine
