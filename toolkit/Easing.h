#pragma once
#include "engine/core/Delegate.h"

// Easing curves: progress k, normally in [0, 1], to an eased value going from 0 to 1. Everything is
// single precision on purpose, so that motion matches the tuned values to the last bit. Inputs
// outside [0, 1] go through the same formulas unchecked.
namespace Tovani::Curves {

using EaseFunc = engine::Delegate<float(float)>;

namespace Easing {

float Linear(float k);
float Flip(float k);
// Plays f forward over the first half and back over the second, peaking at f(1) at k = 0.5.
// Throws engine::NullReferenceException when f is empty.
float Spike(float k, const EaseFunc& f);

namespace Quadratic {
float In(float k);
float Out(float k);
float InOut(float k);
}  // namespace Quadratic

namespace Cubic {
float In(float k);
float Out(float k);
float InOut(float k);
}  // namespace Cubic

namespace Quartic {
float In(float k);
float Out(float k);
float InOut(float k);
}  // namespace Quartic

namespace Quintic {
float In(float k);
float Out(float k);
float InOut(float k);
}  // namespace Quintic

namespace Sinusoidal {
float In(float k);
float Out(float k);
float InOut(float k);
}  // namespace Sinusoidal

namespace Exponential {
float In(float k);
float Out(float k);
float InOut(float k);
}  // namespace Exponential

namespace Circular {
float In(float k);
float Out(float k);
float InOut(float k);
}  // namespace Circular

// Period 0.4, amplitude 1. InOut has no exact end cases: it reads -2^-11 at 0 and 1 + 2^-11 at 1.
namespace Elastic {
float In(float k);
float Out(float k);
float InOut(float k);
}  // namespace Elastic

namespace Back {
inline constexpr float s = 1.70158f;     // overshoot of In and Out
inline constexpr float s2 = 2.5949095f;  // overshoot of InOut
float In(float k);
float Out(float k);
float InOut(float k);
}  // namespace Back

namespace Bounce {
float In(float k);
float Out(float k);
float InOut(float k);
}  // namespace Bounce

}  // namespace Easing
}  // namespace Tovani::Curves
