/*
 * Eases a value toward a target like a critically damped spring, without oscillating. The caller
 * keeps the velocity between calls and passes the same variable each step, since it carries the
 * motion. Compute turns the smoothing time and step into shared factors; the scalar, vector and
 * angle forms all build on them.
 */
#include "engine/math/Smoothing.h"

#include <algorithm>

#include "engine/math/Mathf.h"

namespace engine {

namespace {
struct Factors {
    float omega, e;
};
Factors Compute(float smoothTime, float dt) {
    // The floor keeps a zero or negative smoothTime from dividing by zero.
    float t = std::max(0.0001f, smoothTime);
    float omega = 2.0f / t;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    return {omega, e};
}
}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Leaves the velocity alone, where the test below would clear it if current were already at
    // the target.
    if (dt == 0.0f) return current;
    auto [omega, e] = Compute(smoothTime, dt);
    float c = current - target;
    float t = (velocity + omega * c) * dt;
    velocity = (velocity - omega * t) * e;
    float out = target + (c + t) * e;
    // Equal sides mean the target was passed: from 0 to 10 with out = 10.2 both are true, so it
    // stops at 10.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0.0f;
    }
    return out;
}

// n must match V's component count, and those floats must follow one another from x.
template <typename V>
static V SmoothDampVector(V current, V target, V& velocity, float smoothTime, float dt, int n) {
    if (dt == 0.0f) return current;
    auto [omega, e] = Compute(smoothTime, dt);
    float* cur = &current.x;
    float* tgt = &target.x;
    float* vel = &velocity.x;
    V out;
    float* o = &out.x;
    float overshoot = 0.0f;
    for (int i = 0; i < n; ++i) {
        float c = cur[i] - tgt[i];
        float t = (vel[i] + omega * c) * dt;
        vel[i] = (vel[i] - omega * t) * e;
        o[i] = tgt[i] + (c + t) * e;
        overshoot += (tgt[i] - cur[i]) * (o[i] - tgt[i]);
    }
    // A positive dot product means the whole vector passed the target; a single component may pass
    // it without stopping the rest.
    if (overshoot > 0.0f) {
        out = target;
        velocity = V{};
    }
    return out;
}

Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float dt) {
    return SmoothDampVector(current, target, velocity, smoothTime, dt, 2);
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float dt) {
    return SmoothDampVector(current, target, velocity, smoothTime, dt, 3);
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    float r = Mathf::DeltaAngle(current, target);
    if (r > 180.0f) r -= 360.0f;
    // Moves the target next to current: 350 to 10 becomes 350 to 370. The result isn't wrapped
    // back to 360.
    return SmoothDamp(current, current + r, velocity, smoothTime, dt);
}

}  // namespace engine
