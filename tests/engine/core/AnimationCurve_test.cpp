/*
 * Checks curve evaluation against values worked out by hand. A curve sorts its keys by time, finds
 * the segment that holds the requested time and blends its two keys with a cubic that uses the
 * first key's out-tangent and the second's in-tangent. Outside the keys it holds the end values.
 * The later tests cover the ready-made curves and the editing of keys, where positions refer to
 * the sorted order.
 */
#include "engine/core/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Exceptions.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, EmptyAndSingleKeyCurves) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(empty.Length(), 0u);

    // A Keyframe lists time, value, in-tangent and out-tangent. With a single key there is no
    // segment, so its tangents of 5 have no effect.
    AnimationCurve one{Keyframe{2, 7, 5, 5}};
    for (float t : {-10.0f, 2.0f, 3.0f}) EXPECT_EQ(one.Evaluate(t), 7.0f) << t;
}

TEST(AnimationCurve, ClampsToTheEndValuesOutsideTheKeys) {
    // The steep tangents of 9 would show at once if the curve were extended beyond its keys
    // instead of held.
    AnimationCurve c{Keyframe{1, 2, 9, 9}, Keyframe{3, 6, 9, 9}};
    EXPECT_EQ(c.Evaluate(-5), 2.0f);
    EXPECT_EQ(c.Evaluate(1), 2.0f);
    EXPECT_EQ(c.Evaluate(3), 6.0f);
    EXPECT_EQ(c.Evaluate(100), 6.0f);
    // NaN compares false with each key time, so it needs a defined answer: the first key's value.
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 2.0f);
}

struct HermiteCase {
    float t, expected;
};

// Keys (0, 0) out-tangent 2 and (2, 1) in-tangent -1: over the span of 2 the scaled tangents are
// 4 and -2, so v(s) = 4(s^3 - 2s^2 + s) + (-2s^3 + 3s^2) - 2(s^3 - s^2) with s = t / 2.
TEST(AnimationCurve, CubicHermiteWithTangentsScaledBySpan) {
    AnimationCurve c{Keyframe{0, 0, 0, 2}, Keyframe{2, 1, -1, 0}};
    const HermiteCase cases[] = {
        {0.5f, 4 * (0.015625f - 0.125f + 0.25f) + (-0.03125f + 0.1875f) - 2 * (0.015625f - 0.0625f)},
        {1.0f, 4 * 0.125f + 0.5f - 2 * -0.125f},
        {1.5f, 4 * (0.421875f - 1.125f + 0.75f) + (-0.84375f + 1.6875f) - 2 * (0.421875f - 0.5625f)},
    };
    // At t = 1, s is 0.5 and the sum is 0.5 + 0.5 + 0.25 = 1.25, above both keys: tangents may
    // carry the curve past its end values.
    for (const auto& k : cases) EXPECT_NEAR(c.Evaluate(k.t), k.expected, 1e-6f) << k.t;
}

TEST(AnimationCurve, PicksTheSegmentHoldingTheTime) {
    AnimationCurve c = AnimationCurve{Keyframe{2, 10}, Keyframe{0, 0}, Keyframe{1, 5}};  // given out of order
    ASSERT_EQ(c.Length(), 3u);
    EXPECT_EQ(c[0].time, 0.0f);
    EXPECT_EQ(c[2].time, 2.0f);
    // A time exactly on a key gives that key's value, whichever of the two segments is used.
    EXPECT_EQ(c.Evaluate(1), 5.0f);
    // Flat tangents: each segment is a smoothstep between its keys.
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 2.5f);
    // s is 0.25 within the segment from 1 to 2, so the value is 5 + 5 * 0.15625 = 5.78125.
    EXPECT_FLOAT_EQ(c.Evaluate(1.25f), 5 + 5 * (3 * 0.0625f - 2 * 0.015625f));
}

// An infinite tangent turns the segment into a step. Put through the cubic it would produce
// infinities or NaN, so it has to be handled apart.
TEST(AnimationCurve, InfiniteTangentHoldsTheFirstKey) {
    AnimationCurve c{Keyframe{0, 1, 0, kInf}, Keyframe{1, 3}};
    EXPECT_EQ(c.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(c.Evaluate(1), 3.0f);
}

TEST(AnimationCurve, Builders) {
    AnimationCurve linear = AnimationCurve::Linear(0, 0, 1, 1);
    for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(linear.Evaluate(t), t, 1e-6f) << t;
    EXPECT_EQ(linear.Evaluate(2), 1.0f);

    AnimationCurve steep = AnimationCurve::Linear(1, 10, 3, 0);
    // The slope is -10 over 2, or -5, so 1.5 after the start the value is 10 - 7.5 = 2.5. This
    // shows the tangents are scaled for a span other than 1.
    EXPECT_NEAR(steep.Evaluate(2.5f), 2.5f, 1e-5f);

    AnimationCurve flat = AnimationCurve::Constant(0, 1, 1.5f);
    for (float t : {-1.0f, 0.3f, 2.0f}) EXPECT_EQ(flat.Evaluate(t), 1.5f);

    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);  // 3s^2 - 2s^3
    EXPECT_LT(ease.Evaluate(0.05f), 0.05f);           // slow start

    EXPECT_EQ(AnimationCurve::Linear(1, 4, 1, 8).Length(), 1u);  // no zero-length segment
}

// AddKey returns the position the new key takes in time order, or -1 when the time is taken and
// the curve is left as it was.
TEST(AnimationCurve, AddAndRemoveKeys) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 10), 0);
    // Time 0 goes in front, which moves the key at time 1 to position 1.
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(2, 20), 2);
    EXPECT_EQ(c.AddKey(1, 99), -1);  // a key already sits there
    EXPECT_EQ(c[1].value, 10.0f);

    c.RemoveKey(1);
    EXPECT_EQ(c.Length(), 2u);
    // Two keys remain, so 2 is the first position out of range.
    EXPECT_THROW(c.RemoveKey(2), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(c.RemoveKey(-1), engine::ArgumentOutOfRangeException);
    EXPECT_THROW((void)c[5], engine::ArgumentOutOfRangeException);
}

}  // namespace
