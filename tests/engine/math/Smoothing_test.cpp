#include "engine/math/Smoothing.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector3;

// Expected values worked out by hand (in double precision) from the critically damped step:
// w = 2 / max(0.0001, T), x = w dt, e = 1 / (1 + x + 0.48 x^2 + 0.235 x^3), c = current - target,
// t = (v + w c) dt, v' = (v - w t) e, out = target + (c + t) e, snapping on overshoot.
struct ScalarCase {
    const char* what;
    float current, target, velocity, smoothTime, dt;
    float out, velocityOut;
};

TEST(SmoothDamp, ScalarSteps) {
    const ScalarCase cases[] = {
        {"from rest", 0, 10, 0, 1, 0.1f, 0.17263406f, 3.2757886f},
        {"second step", 0.17263406f, 10, 3.2757886f, 1, 0.1f, 0.61055765f, 5.3653956f},
        {"downward with velocity", 5, 2, -1, 0.5f, 0.02f, 4.9726946f, -1.7356105f},
        {"smooth time floored at 0.0001", 0, 1, 0, 0, 0.02f, 0.99997347f, 0.52919849f},
        {"overshoot snaps", 0, 1, 100, 1, 0.1f, 1, 0},
        // At the target the rule reads "(false) equals (out > target)": moving below snaps,
        // moving above does not.
        {"at target moving down snaps", 5, 5, -3, 1, 0.1f, 5, 0},
        {"at target moving up leaves", 5, 5, 3, 1, 0.1f, 5 + 0.3f * 0.81894716f, 2.4f * 0.81894716f},
        {"dt 0 holds", 3, 10, 4, 1, 0, 3, 4},
    };
    for (const auto& c : cases) {
        float v = c.velocity;
        float out = engine::SmoothDamp(c.current, c.target, v, c.smoothTime, c.dt);
        EXPECT_NEAR(out, c.out, 2e-5f) << c.what;
        EXPECT_NEAR(v, c.velocityOut, 2e-4f) << c.what;
    }
}

TEST(SmoothDamp, VectorTestsOvershootOnTheWholeVector) {
    // y alone would pass its target, but the step as a whole is still short of it: no snap.
    Vector3 v{0, 100, 0};
    Vector3 out = engine::SmoothDamp(Vector3{0, 0, 0}, Vector3{10, 1, 0}, v, 1, 0.1f);
    EXPECT_NEAR(out.x, 0.17263406f, 2e-5f);
    EXPECT_NEAR(out.y, 8.2067350f, 2e-5f);
    EXPECT_EQ(out.z, 0.0f);
    EXPECT_NEAR(v.x, 3.2757886f, 2e-4f);
    EXPECT_NEAR(v.y, 65.843352f, 2e-4f);

    Vector3 fast{100, 100, 0};
    EXPECT_EQ(engine::SmoothDamp(Vector3{0, 0, 0}, Vector3{1, 1, 0}, fast, 1, 0.1f), (Vector3{1, 1, 0}));
    EXPECT_EQ(fast, (Vector3{0, 0, 0}));

    Vector3 held{1, 2, 3};
    EXPECT_EQ(engine::SmoothDamp(Vector3{4, 5, 6}, Vector3{0, 0, 0}, held, 1, 0), (Vector3{4, 5, 6}));
    EXPECT_EQ(held, (Vector3{1, 2, 3}));
}

TEST(SmoothDamp, AngleTakesTheShorterWayRound) {
    struct Case {
        float current, target, smoothTime, dt, out;
    } cases[] = {
        {350, 10, 1, 0.1f, 350.34527f},      // up through 360, not down through 180
        {10, 340, 0.3f, 0.05f, 8.6662243f},  // down through 0
        {10, -20, 0.3f, 0.05f, 8.6662243f},  // the same target written another way
        {350, 10, 1, 0, 350},                // dt 0 holds
    };
    for (const auto& c : cases) {
        float v = 0;
        EXPECT_NEAR(engine::SmoothDampAngle(c.current, c.target, v, c.smoothTime, c.dt), c.out, 1e-4f)
            << c.current << " -> " << c.target;
    }
}

}  // namespace
