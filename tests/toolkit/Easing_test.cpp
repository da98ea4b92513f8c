/*
 * Checks the easing curves against known values, then the Back constants, input outside the unit
 * range, and Spike, which plays a curve forward and back. The values form a table in which a row
 * names a curve, an input and the expected output, and one parameterised test runs for each row.
 * The rows where rounding is expected are compared with a small tolerance, the others bit for bit.
 */
#include "toolkit/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Exceptions.h"

namespace {

namespace E = Tovani::Curves::Easing;
using Tovani::Curves::EaseFunc;

using Curve = float (*)(float);

// One row of the table. The name also becomes part of the test's name through the generator at the
// end of the table, so it must be unique and made of letters, digits or underscores.
struct EaseCase {
    const char* name;
    Curve curve;
    // The input to the curve. The rows stay within 0 to 1; inputs beyond that have a test of their
    // own.
    float k;
    float expected;
    bool exact;  // the value must come out bit for bit, not just within a few ulps
};

class EasingValues : public ::testing::TestWithParam<EaseCase> {};

// Shows how the expected values arise. Cubic InOut at 0.75 is 1 - 4 * 0.25^3 = 0.9375. Circular In
// at 0.6 is 1 - sqrt(1 - 0.36) = 0.2. Bounce Out at 0.5 lies on the second arc, 7.5625 * (0.5 -
// 1.5 / 2.75)^2 + 0.75 = 49/64, and Bounce In at 0.5 is 1 minus that.
TEST_P(EasingValues, MatchesTheFormula) {
    const EaseCase& c = GetParam();
    float got = c.curve(c.k);
    if (c.exact) {
        // Bitwise rows catch an end that is merely close. 2^(10(k - 1)) gives 1/1024 at k = 0, so
        // Exponential In must treat 0 apart to return a true 0.
        EXPECT_EQ(got, c.expected);
    } else {
        // Allows four units in the last place, enough for the rounding in sines, roots and
        // products.
        EXPECT_FLOAT_EQ(got, c.expected);
    }
}

// Written out here and not taken from the curve's own constant, so a change there fails the rows
// built on it. Back In at 0.5 is 0.25 * ((s + 1) * 0.5 - s), which comes to (1 - s) / 8, about
// -0.088.
constexpr float kS = 1.70158f;

// The ends of every family, the middle values, and the hand-computed values the game depends on.
INSTANTIATE_TEST_SUITE_P(
    Curves, EasingValues,
    ::testing::Values(EaseCase{"Linear", E::Linear, 0.3f, 0.3f, true},
                      EaseCase{"Flip", E::Flip, 0.25f, 0.75f, true},
                      EaseCase{"QuadraticIn", E::Quadratic::In, 0.5f, 0.25f, true},
                      EaseCase{"QuadraticOut", E::Quadratic::Out, 0.5f, 0.75f, true},
                      EaseCase{"QuadraticInOutHalf", E::Quadratic::InOut, 0.5f, 0.5f, true},
                      EaseCase{"QuadraticInOutQuarter", E::Quadratic::InOut, 0.25f, 0.125f, true},
                      EaseCase{"QuadraticInOutLate", E::Quadratic::InOut, 0.75f, 0.875f, true},
                      EaseCase{"CubicIn", E::Cubic::In, 0.5f, 0.125f, true},
                      EaseCase{"CubicOut", E::Cubic::Out, 0.5f, 0.875f, true},
                      EaseCase{"CubicInOutLate", E::Cubic::InOut, 0.75f, 0.9375f, true},
                      EaseCase{"QuarticIn", E::Quartic::In, 0.5f, 0.0625f, true},
                      EaseCase{"QuarticOut", E::Quartic::Out, 0.5f, 0.9375f, true},
                      EaseCase{"QuarticInOutLate", E::Quartic::InOut, 0.75f, 0.96875f, true},
                      EaseCase{"QuinticIn", E::Quintic::In, 0.5f, 0.03125f, true},
                      EaseCase{"QuinticOut", E::Quintic::Out, 0.5f, 0.96875f, true},
                      EaseCase{"QuinticInOutEarly", E::Quintic::InOut, 0.25f, 0.015625f, true},
                      EaseCase{"QuinticInOutEnd", E::Quintic::InOut, 1.0f, 1.0f, true},
                      EaseCase{"SinusoidalIn", E::Sinusoidal::In, 0.5f, 1.0f - std::sqrt(0.5f), false},
                      EaseCase{"SinusoidalOut", E::Sinusoidal::Out, 0.5f, std::sqrt(0.5f), false},
                      EaseCase{"SinusoidalInOut", E::Sinusoidal::InOut, 0.5f, 0.5f, false},
                      EaseCase{"SinusoidalOutEnd", E::Sinusoidal::Out, 1.0f, 1.0f, false},
                      EaseCase{"ExponentialInZeroIsExact", E::Exponential::In, 0.0f, 0.0f, true},
                      EaseCase{"ExponentialInHalf", E::Exponential::In, 0.5f, 1.0f / 32, true},
                      EaseCase{"ExponentialInOne", E::Exponential::In, 1.0f, 1.0f, true},
                      EaseCase{"ExponentialOutZero", E::Exponential::Out, 0.0f, 0.0f, true},
                      EaseCase{"ExponentialOutHalf", E::Exponential::Out, 0.5f, 31.0f / 32, true},
                      EaseCase{"ExponentialOutOneIsExact", E::Exponential::Out, 1.0f, 1.0f, true},
                      EaseCase{"ExponentialInOutEnds0", E::Exponential::InOut, 0.0f, 0.0f, true},
                      EaseCase{"ExponentialInOutEnds1", E::Exponential::InOut, 1.0f, 1.0f, true},
                      EaseCase{"ExponentialInOutQuarter", E::Exponential::InOut, 0.25f, 1.0f / 64, true},
                      EaseCase{"ExponentialInOutLate", E::Exponential::InOut, 0.75f, 1.0f - 1.0f / 64, true},
                      EaseCase{"CircularIn", E::Circular::In, 0.6f, 0.2f, false},
                      EaseCase{"CircularOut", E::Circular::Out, 0.4f, 0.8f, false},
                      EaseCase{"CircularInOutEarly", E::Circular::InOut, 0.3f, 0.1f, false},
                      EaseCase{"CircularInOutLate", E::Circular::InOut, 0.7f, 0.9f, false},
                      EaseCase{"ElasticInZeroIsExact", E::Elastic::In, 0.0f, 0.0f, true},
                      EaseCase{"ElasticInOne", E::Elastic::In, 1.0f, 1.0f, true},
                      EaseCase{"ElasticOutZero", E::Elastic::Out, 0.0f, 0.0f, true},
                      EaseCase{"ElasticOutOne", E::Elastic::Out, 1.0f, 1.0f, true},
                      // No exact ends for InOut: the wave peaks there.
                      EaseCase{"ElasticInOutZero", E::Elastic::InOut, 0.0f, -1.0f / 2048, false},
                      EaseCase{"ElasticInOutOne", E::Elastic::InOut, 1.0f, 1.0f + 1.0f / 2048, false},
                      // w(-0.2) = sin(-1.5 pi) = 1 and w(0.2) = sin(0.5 pi) = 1
                      EaseCase{"ElasticInLate", E::Elastic::In, 0.8f, -0.25f, false},
                      EaseCase{"ElasticOutEarly", E::Elastic::Out, 0.2f, 1.25f, false},
                      EaseCase{"BackInOne", E::Back::In, 1.0f, 1.0f, false},
                      EaseCase{"BackOutZero", E::Back::Out, 0.0f, 0.0f, false},
                      EaseCase{"BackInHalfUndershoots", E::Back::In, 0.5f, (1.0f - kS) / 8, false},
                      EaseCase{"BackInOutHalf", E::Back::InOut, 0.5f, 0.5f, false},
                      EaseCase{"BackInOutOne", E::Back::InOut, 1.0f, 1.0f, false},
                      EaseCase{"BounceOutOne", E::Bounce::Out, 1.0f, 1.0f, false},
                      EaseCase{"BounceOutHalf", E::Bounce::Out, 0.5f, 49.0f / 64, false},
                      EaseCase{"BounceOutFirstArc", E::Bounce::Out, 0.2f, 7.5625f * 0.04f, false},
                      EaseCase{"BounceOutThirdArc", E::Bounce::Out, 0.8181818f, 0.9375f, false},
                      EaseCase{"BounceOutLastArc", E::Bounce::Out, 0.95454544f, 0.984375f, false},
                      EaseCase{"BounceInHalf", E::Bounce::In, 0.5f, 1.0f - 49.0f / 64, false},
                      EaseCase{"BounceInZero", E::Bounce::In, 0.0f, 0.0f, false},
                      EaseCase{"BounceInOutQuarter", E::Bounce::InOut, 0.25f, 0.5f * (1.0f - 49.0f / 64),
                               false},
                      EaseCase{"BounceInOutLate", E::Bounce::InOut, 0.75f, 0.5f * 49.0f / 64 + 0.5f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Easing, BackOvershootConstants) {
    // The second constant is the first times 1.525: 1.70158 * 1.525 = 2.5949095. Both are compared
    // exactly, as the curves' shape depends on them.
    EXPECT_EQ(E::Back::s, 1.70158f);
    EXPECT_EQ(E::Back::s2, 2.5949095f);
    // The overshoot shows as a dip below 0 early on and a bump above 1 late.
    EXPECT_LT(E::Back::InOut(0.1f), 0.0f);
    // With t = 0.8 - 1 = -0.2 the curve gives 0.04 * (2.70158 * -0.2 + 1.70158) + 1, about 1.046.
    EXPECT_GT(E::Back::Out(0.8f), 1.0f);
}

TEST(Easing, CircularOutsideTheUnitRangeIsNaN) {
    // The input is not clamped. In takes the root of 1 - 1.5^2 = -1.25, and Out takes the root of
    // 1 - (-0.5 - 1)^2, which is -1.25 as well.
    EXPECT_TRUE(std::isnan(E::Circular::In(1.5f)));
    EXPECT_TRUE(std::isnan(E::Circular::Out(-0.5f)));
}

TEST(Easing, SpikePlaysTheCurveForwardAndBack) {
    EaseFunc cubicIn = E::Cubic::In;
    // The first half plays f(2k) and the second f(2(1 - k)), so 0.25 and 0.75 both give f(0.5) =
    // 0.5^3 = 0.125, and the middle gives f(1) = 1.
    EXPECT_EQ(E::Spike(0.25f, cubicIn), 0.125f);
    EXPECT_EQ(E::Spike(0.75f, cubicIn), 0.125f);
    EXPECT_EQ(E::Spike(0.5f, cubicIn), 1.0f);
    EXPECT_EQ(E::Spike(0.0f, cubicIn), 0.0f);
    EXPECT_EQ(E::Spike(1.0f, cubicIn), 0.0f);

    EaseFunc flip = E::Flip;  // f(0) at both ends, whatever f is
    EXPECT_EQ(E::Spike(0.0f, flip), 1.0f);
    EXPECT_EQ(E::Spike(1.0f, flip), 1.0f);
    // The middle is f(1), which is 0 for Flip, so this spike points down.
    EXPECT_EQ(E::Spike(0.5f, flip), 0.0f);
}

TEST(Easing, SpikeWithoutACurveIsAMissingObject) {
    // An EaseFunc without a function must end in the engine's own exception type, so callers can
    // catch it like any other missing object.
    EXPECT_THROW(E::Spike(0.5f, EaseFunc{}), engine::NullReferenceException);
}

}  // namespace
