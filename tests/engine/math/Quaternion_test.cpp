/*
 * Pins down the rotation conventions: the order of Euler turns, the range angles read back in, the
 * angle between rotations and the axes of a look rotation. Results are mostly judged by what a
 * rotation does to vectors, because a quaternion and its negation have different components but
 * describe the same turn.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 got, Vector3 want, float tol, const char* what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// Degrees apart on the circle, so 359.9999 and 0 count as equal.
float CircularGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// The paired cases depend on the order. With {90, 0, 90}, z takes the x axis to y and x then takes
// it to z; the other way round it would end at y.
TEST(Quaternion, EulerAppliesZThenXThenY) {
    struct Case {
        const char* what;
        Vector3 euler, v, expected;
    } cases[] = {
        {"z turns x toward y", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {"x turns y toward z", {90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"y turns z toward x", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {"z before x", {90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        {"z before y", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
        {"x before y", {90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.v, c.expected, 1e-5f, c.what);
}

// An x of 100 reads back as 180 - 100 = 80 with y and z each turned by 180. At x = 90 the y and z
// turns share an axis, so 30 and 20 merge into y = 30 - 20 = 10.
TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, expected;
    } cases[] = {
        {{30, 45, 60}, {30, 45, 60}},  {{-30, 0, 0}, {330, 0, 0}},       {{0, 400, 0}, {0, 40, 0}},
        {{0, 0, -90}, {0, 0, 270}},    {{10, 200, 300}, {10, 200, 300}}, {{45, -45, -45}, {45, 315, 315}},
        {{100, 0, 0}, {80, 180, 180}},  // x past 90 reads as the equivalent turn
        {{90, 30, 20}, {90, 10, 0}},    // straight up: z folds into y
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::Euler(c.in);
        Vector3 e = q.EulerAngles();
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        EXPECT_LT(CircularGap(e.x, c.expected.x), 2e-3f) << c.in.x << " " << c.in.y << " " << c.in.z;
        EXPECT_LT(CircularGap(e.y, c.expected.y), 2e-3f) << c.in.x << " " << c.in.y << " " << c.in.z;
        EXPECT_LT(CircularGap(e.z, c.expected.z), 2e-3f) << c.in.x << " " << c.in.y << " " << c.in.z;
        // Whatever the angles, they describe the same rotation.
        Quaternion back = Quaternion::Euler(e);
        // Where the three axes end up determines the whole rotation.
        for (Vector3 v : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}}) {
            ExpectNear(back * v, q * v, 1e-4f, "round trip");
        }
    }
}

TEST(Quaternion, AngleBetweenRotations) {
    const Quaternion id = Quaternion::Identity();
    Quaternion q = Quaternion::AngleAxis(90, {0, 0, 1});
    EXPECT_NEAR(Quaternion::Angle(id, q), 90, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(id, Quaternion::AngleAxis(270, {0, 0, 1})), 90, 1e-3f);  // shorter way
    // The same rotation with flipped signs: the near-1 test is one-sided, so float rounding of the
    // dot product (0.99999994) leaves a few hundredths of a degree.
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0.0f, 0.05f);
    // Dot products above 0.999999 count as no angle at all.
    EXPECT_EQ(Quaternion::Angle(id, Quaternion::AngleAxis(0.1f, {0, 1, 0})), 0.0f);
    EXPECT_NEAR(Quaternion::Angle(id, Quaternion::AngleAxis(0.2f, {0, 1, 0})), 0.2f, 0.01f);
}


// Forward need not have unit length, and up is only a hint: for forward {0, 0, 1} and up {0, 1,
// 1}, dropping the part along forward leaves {0, 1, 0}.
TEST(Quaternion, LookRotationPointsForwardAlongTheDirectionWithUpAsNearAsItCan) {
    struct Case {
        const char* what;
        Vector3 forward, up;
        Vector3 wantForward, wantUp;
    } cases[] = {
        {"the identity", {0, 0, 1}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}},
        {"a quarter turn about y", {3, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {"looking back, upside down", {0, 0, -1}, {0, -1, 0}, {0, 0, -1}, {0, -1, 0}},
        {"up not at right angles is straightened", {0, 0, 1}, {0, 1, 1}, {0, 0, 1}, {0, 1, 0}},
        {"looking down a slope", {0, -1, 1}, {0, 1, 0}, {0, -0.7071068f, 0.7071068f}, {0, 0.7071068f, 0.7071068f}},
    };
    for (const auto& c : cases) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        ExpectNear(q * Vector3{0, 0, 1}, c.wantForward, 1e-5f, c.what);
        ExpectNear(q * Vector3{0, 1, 0}, c.wantUp, 1e-5f, c.what);
    }
    // The quarter turn about y that takes z to x also takes x to -z.
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3{1, 0, 0}, {0, 0, -1}, 1e-5f, "right-handed turn");
    // A zero direction has nothing to look along and gives exactly the identity.
    EXPECT_EQ(Quaternion::LookRotation({0, 0, 0}), Quaternion::Identity());
    // Up along the view: still a rotation that looks that way.
    for (Vector3 f : {Vector3{0, 1, 0}, Vector3{0, -2, 0}}) {
        const Quaternion q = Quaternion::LookRotation(f, {0, 1, 0});
        // Up has no part across the view here, so only the forward axis and the unit length are
        // checked.
        ExpectNear(q * Vector3{0, 0, 1}, f.Normalized(), 1e-5f, "up along forward");
        EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1, 1e-5f);
    }
}

}  // namespace
