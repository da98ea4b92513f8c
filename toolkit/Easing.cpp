/*
 * Evaluates the easing curves as pure functions with no shared state. In each family Out is In
 * turned half round, 1 - In(1 - k), apart from rounding. InOut plays In at double speed and half
 * height up to k = 0.5, then Out in the same way; Back does this with a larger overshoot constant.
 * A change to one formula therefore needs matching changes in its siblings.
 */
#include "toolkit/Easing.h"

#include <cmath>

#include "engine/core/Exceptions.h"

namespace Tovani::Curves::Easing {

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

float Pow(float b, float e) {
    return std::pow(b, e);
}

// The elastic wave: period 0.4, shifted by 0.1.
float Wave(float x) {
    return std::sin((x - 0.1f) * kTwoPi / 0.4f);
}
}  // namespace

float Linear(float k) {
    return k;
}
float Flip(float k) {
    return 1.0f - k;
}

float Spike(float k, const EaseFunc& f) {
    if (f.Empty()) throw engine::NullReferenceException("Easing.Spike needs a curve to play, got none.");
    if (k <= 0.5f) return f(2.0f * k);
    // The second half runs f backwards: k = 0.75 plays f(0.5), the same value as k = 0.25.
    return f(2.0f * (1.0f - k));
}

namespace Quadratic {
float In(float k) {
    return k * k;
}
float Out(float k) {
    // This is 1 - (1 - k)^2 multiplied out: 0.5 gives 0.75.
    return k * (2.0f - k);
}
float InOut(float k) {
    float m = 2.0f * k;
    if (m < 1.0f) return 0.5f * m * m;
    // At k = 0.75, m is 1.5 and the result is -0.5 * (0.5 * -1.5 - 1) = 0.875.
    return -0.5f * ((m - 1.0f) * (m - 3.0f) - 1.0f);
}
}  // namespace Quadratic

namespace Cubic {
float In(float k) {
    return k * k * k;
}
float Out(float k) {
    float j = k - 1.0f;
    return j * j * j + 1.0f;
}
float InOut(float k) {
    float m = 2.0f * k;
    if (m < 1.0f) return 0.5f * m * m * m;
    // j runs from -1 to 0 over the second half, so the cube starts at -1 and the result at 0.5,
    // where the first half ends.
    float j = m - 2.0f;
    return 0.5f * (j * j * j + 2.0f);
}
}  // namespace Cubic

namespace Quartic {
float In(float k) {
    return k * k * k * k;
}
float Out(float k) {
    float j = k - 1.0f;
    // An even power loses the sign of j, so it is subtracted here, where the cubic and quintic
    // curves add theirs.
    return 1.0f - j * j * j * j;
}
float InOut(float k) {
    float m = 2.0f * k;
    if (m < 1.0f) return 0.5f * m * m * m * m;
    float j = m - 2.0f;
    return -0.5f * (j * j * j * j - 2.0f);
}
}  // namespace Quartic

namespace Quintic {
float In(float k) {
    return k * k * k * k * k;
}
float Out(float k) {
    float j = k - 1.0f;
    return j * j * j * j * j + 1.0f;
}
float InOut(float k) {
    float m = 2.0f * k;
    if (m < 1.0f) return 0.5f * m * m * m * m * m;
    float j = m - 2.0f;
    return 0.5f * (j * j * j * j * j + 2.0f);
}
}  // namespace Quintic

namespace Sinusoidal {
float In(float k) {
    return 1.0f - std::cos(k * kPi * 0.5f);
}
float Out(float k) {
    return std::sin(k * kPi * 0.5f);
}
float InOut(float k) {
    return 0.5f * (1.0f - std::cos(kPi * k));
}
}  // namespace Sinusoidal

namespace Exponential {
float In(float k) {
    // The power alone would give 1/1024 at k = 0, so the start is returned exactly.
    return k == 0.0f ? 0.0f : Pow(1024.0f, k - 1.0f);
}
float Out(float k) {
    // Likewise the formula would stop 1/1024 short of 1 at the end.
    return k == 1.0f ? 1.0f : 1.0f - Pow(2.0f, -10.0f * k);
}
float InOut(float k) {
    if (k == 0.0f) return 0.0f;
    if (k == 1.0f) return 1.0f;
    float m = 2.0f * k;
    if (m < 1.0f) return 0.5f * Pow(1024.0f, m - 1.0f);
    return 0.5f * (2.0f - Pow(2.0f, -10.0f * (m - 1.0f)));
}
}  // namespace Exponential

namespace Circular {
float In(float k) {
    // Needs k within [-1, 1]; beyond that the root's argument is negative and the result is NaN.
    return 1.0f - std::sqrt(1.0f - k * k);
}
float Out(float k) {
    float j = k - 1.0f;
    return std::sqrt(1.0f - j * j);
}
float InOut(float k) {
    float m = 2.0f * k;
    if (m < 1.0f) return -0.5f * (std::sqrt(1.0f - m * m) - 1.0f);
    float j = m - 2.0f;
    return 0.5f * (std::sqrt(1.0f - j * j) + 1.0f);
}
}  // namespace Circular

namespace Elastic {
float In(float k) {
    if (k == 0.0f) return 0.0f;
    if (k == 1.0f) return 1.0f;
    // The wave is negated because Wave(0) is -1: close to k = 1 the product then approaches +1.
    return -Pow(2.0f, 10.0f * (k - 1.0f)) * Wave(k - 1.0f);
}
float Out(float k) {
    if (k == 0.0f) return 0.0f;
    if (k == 1.0f) return 1.0f;
    return Pow(2.0f, -10.0f * k) * Wave(k) + 1.0f;
}
float InOut(float k) {
    float m = 2.0f * k;
    float n = m - 1.0f;
    if (m < 1.0f) return -0.5f * Pow(2.0f, 10.0f * n) * Wave(n);
    return 0.5f * Pow(2.0f, -10.0f * n) * Wave(n) + 1.0f;
}
}  // namespace Elastic

namespace Back {
float In(float k) {
    // Negative while k is below s / (s + 1), about 0.63: at k = 0.5 it gives about -0.088, the
    // pull back before the move.
    return k * k * ((s + 1.0f) * k - s);
}
float Out(float k) {
    float j = k - 1.0f;
    return j * j * ((s + 1.0f) * j + s) + 1.0f;
}
float InOut(float k) {
    float m = 2.0f * k;
    if (m < 1.0f) return 0.5f * (m * m * ((s2 + 1.0f) * m - s2));
    float j = m - 2.0f;
    return 0.5f * (j * j * ((s2 + 1.0f) * j + s2) + 2.0f);
}
}  // namespace Back

namespace Bounce {
// Four parabolas with one steepness, 2.75 squared, each later one raised so that its ends reach 1.
// At k = 0.5 the second applies: j is about -0.045 and the result about 0.766.
float Out(float k) {
    // Thresholds and offsets are multiples of 1/2.75.
    if (k < 0.36363637f) return 7.5625f * k * k;
    if (k < 0.72727275f) {
        float j = k - 0.54545456f;
        return 7.5625f * j * j + 0.75f;
    }
    if (k < 0.90909094f) {
        float j = k - 0.8181818f;
        return 7.5625f * j * j + 0.9375f;
    }
    float j = k - 0.95454544f;
    return 7.5625f * j * j + 0.984375f;
}
float In(float k) {
    return 1.0f - Out(1.0f - k);
}
float InOut(float k) {
    // The first half is In(2k) halved, written out through Out: k = 0.25 gives half of 1 -
    // Out(0.5), about 0.117.
    if (k < 0.5f) return 0.5f * (1.0f - Out(1.0f - 2.0f * k));
    return 0.5f * Out(2.0f * k - 1.0f) + 0.5f;
}
}  // namespace Bounce

}  // namespace Tovani::Curves::Easing
