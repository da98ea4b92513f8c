/*
 * Checks small value helpers: mapping between ranges, stepping a value towards a target, vector
 * clamping, signs, and logging a container on one line. The stepping helpers change their first
 * argument in place; the vector and rotation forms also return whether they snapped to the target.
 * Most numeric cases use inputs that floats hold exactly, so plain equality can be asked for.
 */
#include "toolkit/Extensions.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

namespace X = Tovani::Extensions::Extension;
using engine::Quaternion;
using engine::Vector3;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The result is from2 + (value - from1) / (to1 - from1) * (to2 - from2). For 0.25 in 0 to 1 mapped
// onto 20 to 10 that is 20 - 2.5 = 17.5.
struct RemapCase {
    float value, from1, to1, from2, to2;
    bool clamp;
    float expected;
};

TEST(Remap, Table) {
    // In the clamped rows with an inverted range, 0.5 is below from1 = 1 and becomes 1, giving 10,
    // while 2 becomes to1 = 0, giving 20.
    const RemapCase cases[] = {
        {0.5f, 0, 1, 10, 20, false, 15},
        {2, 0, 1, 10, 20, true, 20},
        {2, 0, 1, 10, 20, false, 30},
        {-1, 0, 1, 10, 20, true, 10},
        {0.25f, 0, 1, 20, 10, true, 17.5f},  // falling output range
        // Inverted input range: from1 below from1, to1 everywhere else.
        {0.5f, 1, 0, 10, 20, true, 10},
        {2, 1, 0, 10, 20, true, 20},
        {0.5f, 1, 0, 10, 20, false, 15},
        {2, 1, 1, 0, 10, false, kInf},  // empty input range divides by zero
    };
    for (const auto& c : cases) {
        EXPECT_EQ(X::Remap(c.value, c.from1, c.to1, c.from2, c.to2, c.clamp), c.expected)
            << c.value << " from [" << c.from1 << ", " << c.to1 << "] clamp " << c.clamp;
    }
    // 0 / 0 gives NaN, which is unequal to itself, so this case cannot sit in the table.
    EXPECT_TRUE(std::isnan(X::Remap(1, 1, 1, 0, 10, false)));
}

// Shared by two tables: step is a fraction of the remaining distance for LerpTo and a plain
// distance for MoveTo.
struct ApproachCase {
    const char* what;
    float value, target, threshold, step, expected;
};

TEST(LerpTo, FloatTable) {
    // The factor is held to 0 to 1, so 4 acts as 1 and -1 as 0. A distance equal to the threshold,
    // 0.75 - 0.5 = 0.25, already snaps.
    const ApproachCase cases[] = {
        {"halfway", 1, 0.5f, 0.02f, 0.5f, 0.75f},
        {"within threshold snaps", 0.51f, 0.5f, 0.02f, 0.5f, 0.5f},
        {"at threshold snaps", 0.75f, 0.5f, 0.25f, 0.1f, 0.5f},
        {"factor above 1 lands on target", 3, 0.5f, 0.02f, 4, 0.5f},
        {"negative factor holds", 3, 0.5f, 0.02f, -1, 3},
    };
    for (const auto& c : cases) {
        float v = c.value;
        X::LerpTo(v, c.target, c.threshold, c.step);
        EXPECT_EQ(v, c.expected) << c.what;
    }
}

TEST(MoveTo, FloatTable) {
    // In the landing row 0.25 is left, more than the threshold but less than the step of 0.5, so
    // the value stops at 1 and does not reach 1.25.
    const ApproachCase cases[] = {
        {"by delta", 0, 1, 0.1f, 0.25f, 0.25f},
        {"down by delta", 1, 0, 0.1f, 0.25f, 0.75f},
        {"closer than delta lands", 0.75f, 1, 0.1f, 0.5f, 1},
        {"within threshold snaps", 0.95f, 1, 0.1f, 0.01f, 1},
    };
    for (const auto& c : cases) {
        float v = c.value;
        X::MoveTo(v, c.target, c.threshold, c.step);
        EXPECT_EQ(v, c.expected) << c.what;
    }
}

TEST(LerpTo, VectorReportsOnlyTheSnap) {
    Vector3 v{0, 0, 0};
    const Vector3 target{1, 0, 0};
    std::vector<bool> snapped;
    std::vector<float> xs;
    // The distance before the calls is 1, 0.5, 0.25, 0.125 and 0.0625. The last is the first one
    // under 0.1, so the fifth call snaps and returns true.
    for (int i = 0; i < 5; ++i) {
        snapped.push_back(X::LerpTo(v, target, 0.1f, 0.5f));
        xs.push_back(v.x);
    }
    EXPECT_EQ(snapped, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(xs, (std::vector<float>{0.5f, 0.75f, 0.875f, 0.9375f, 1}));
    EXPECT_EQ(v, target);

    Vector3 w{0, 0, 0};
    // Reaching the target by the full factor still returns false, because no snap took place.
    EXPECT_FALSE(X::LerpTo(w, {0, 2, 2}, 0.1f, 7));  // factor clamped to 1
    EXPECT_EQ(w, (Vector3{0, 2, 2}));
}

TEST(LerpTo, RotationTakesHalfTheAngleAndSnapsClose) {
    Quaternion q = Quaternion::Identity();
    const Quaternion target = Quaternion::AngleAxis(90, {0, 0, 1});
    EXPECT_FALSE(X::LerpTo(q, target, 1, 0.5f));
    EXPECT_NEAR(Quaternion::Angle(q, target), 45, 1e-3);

    // Half a degree off is within the threshold of 1, so it snaps despite the tiny factor.
    Quaternion close = Quaternion::AngleAxis(89.5f, {0, 0, 1});
    EXPECT_TRUE(X::LerpTo(close, target, 1, 0.01f));
    EXPECT_EQ(close, target);
}

TEST(RotateTo, TurnsByAtMostTheStep) {
    const Quaternion target = Quaternion::AngleAxis(45, {0, 1, 0});
    Quaternion q = Quaternion::Identity();
    EXPECT_FALSE(X::RotateTo(q, target, 1, 10));
    EXPECT_NEAR(Quaternion::Angle(q, target), 35, 1e-3);

    // The last step lands exactly, then the next call snaps.
    Quaternion near = Quaternion::AngleAxis(40, {0, 1, 0});
    // 5 degrees are left and the step is 10: the turn stops at the target, but the call still
    // returns false.
    EXPECT_FALSE(X::RotateTo(near, target, 1, 10));
    EXPECT_LT(Quaternion::Angle(near, target), 1e-2f);
    EXPECT_TRUE(X::RotateTo(near, target, 1, 10));
    EXPECT_EQ(near, target);
}

TEST(VectorHelpers, Clamp) {
    // Components are clamped one by one, low bound first. With bounds 1 and 0, 0.5 and -1 are
    // below 1 and become 1, while 2 is above 0 and becomes 0.
    const Vector3 lo{0, 0, 0}, hi{1, 1, 1};
    EXPECT_EQ(X::Clamp(Vector3{-1, 5, 0.5f}, lo, hi), (Vector3{0, 1, 0.5f}));
    EXPECT_EQ(X::Clamp(Vector3{-1, 5, 0.5f}, 0, 1), (Vector3{0, 1, 0.5f}));
    // Inverted bounds follow the low-end-first rule.
    EXPECT_EQ(X::Clamp(Vector3{0.5f, 2, -1}, 1, 0), (Vector3{1, 0, 1}));
    EXPECT_EQ(X::Clamp(Vector3{0, 0, 0}, Vector3{-1, 2, 0}, Vector3{1, 3, 0}), (Vector3{0, 2, 0}));
}

TEST(VectorHelpers, MaxMagnitude) {
    // The length is 5, so the vector is scaled by 2.5 / 5.
    EXPECT_EQ(X::MaxMagnitude({3, 4, 0}, 2.5f), (Vector3{1.5f, 2, 0}));
    EXPECT_EQ(X::MaxMagnitude({3, 4, 0}, 5), (Vector3{3, 4, 0}));  // equal length is left alone
    EXPECT_EQ(X::MaxMagnitude({3, 4, 0}, 10), (Vector3{3, 4, 0}));
    // A zero vector must come back as zero, not as NaN from a division by its length.
    EXPECT_EQ(X::MaxMagnitude({0, 0, 0}, 0), (Vector3{0, 0, 0}));
}

TEST(VectorHelpers, ChangeOneComponent) {
    const Vector3 v{1, 2, 3};
    EXPECT_EQ(X::ChangeX(v, 9), (Vector3{9, 2, 3}));
    EXPECT_EQ(X::ChangeY(v, 9), (Vector3{1, 9, 3}));
    EXPECT_EQ(X::ChangeZ(v, 9), (Vector3{1, 2, 9}));
}

TEST(Sign, FloatAndInt) {
    // NaN counts as 0, and the tiny 1e-45f still counts as positive, so there is no dead zone
    // around zero.
    const std::pair<float, int> floats[] = {{2.5f, 1}, {-0.1f, -1}, {0.0f, 0},   {-0.0f, 0},
                                            {kNaN, 0}, {kInf, 1},   {-kInf, -1}, {1e-45f, 1}};
    for (auto [v, s] : floats) EXPECT_EQ(X::Sign(v), s) << v;
    const std::pair<int, int> ints[] = {{5, 1}, {-3, -1}, {0, 0}, {INT_MIN, -1}, {INT_MAX, 1}};
    for (auto [v, s] : ints) EXPECT_EQ(X::Sign(v), s) << v;
}

enum class Colour { Red, Blue };
// The logging template lives in another namespace and can find this through the argument's type,
// so it must stay in the enum's namespace.
std::string_view ToString(Colour c) {
    return c == Colour::Red ? "Red" : "Blue";
}

TEST(LogAllMembers, OneInformationLineEachElementFollowedByComma) {
    engine::ScopedLogCapture log;
    const int levels[] = {3, 1, 2};
    X::LogAllMembers(levels);
    X::LogAllMembers(std::vector<float>{0.5f, 2.0f, -1.25f});
    X::LogAllMembers(std::array<Colour, 2>{Colour::Blue, Colour::Red});
    X::LogAllMembers(std::vector<std::string>{"a", "b"});
    // An empty container still writes a line, with empty text, which makes five.
    X::LogAllMembers(std::vector<int>{});

    // Stops the test here on a wrong count, before the loop indexes the lines.
    ASSERT_EQ(log->Lines().size(), 5u);
    const char* expected[] = {"3, 1, 2, ", "0.5, 2, -1.25, ", "Blue, Red, ", "a, b, ", ""};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(log->Lines()[i].text, expected[i]);
        EXPECT_EQ(log->Lines()[i].level, engine::LogLevel::Info);
    }
}

}  // namespace
