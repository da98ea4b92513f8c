// The balance asset's threshold validation, and the pour motion's helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/core/Time.h"
#include "level/BalanceData.h"
#include "level/LevelControl.h"

namespace {

struct Thresholds {
    float first, second, third;
};
// One case: the thresholds as set, what validation must leave of them, and how many log lines it
// must write. In the cases below that is one line for each threshold changed.
struct Ordering {
    const char* what;
    Thresholds authored, validated;
    int reports;
};

class BalanceValidation : public testing::TestWithParam<Ordering> {};

TEST_P(BalanceValidation, KeepsTheThresholdsOnTheirSlidersAndInOrderByLowering) {
    // Has to be in place before OnValidate runs, since the reports are counted from what it
    // captured.
    engine::ScopedLogCapture log;
    BalanceData data;
    data.SetPath("assets/Balance/Test.json");
    const Ordering& o = GetParam();
    data._firstStarThreshold = o.authored.first;
    data._secondStarThreshold = o.authored.second;
    data._thirdStarThreshold = o.authored.third;
    data.OnValidate();
    EXPECT_FLOAT_EQ(data._firstStarThreshold, o.validated.first);
    EXPECT_FLOAT_EQ(data._secondStarThreshold, o.validated.second);
    EXPECT_FLOAT_EQ(data._thirdStarThreshold, o.validated.third);
    EXPECT_EQ(static_cast<int>(log->Lines().size()), o.reports);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
    // the asset's path, then a name beginning with an underscore.
    for (const auto& line : log->Lines())
        EXPECT_EQ(line.text.rfind("assets/Balance/Test.json: _", 0), 0u) << line.text;
}

// The fifth case pins the order of the corrections: the second drops from 0.9 to 0.5, then the
// first from 0.8 to 0.5. Comparing the first with the second beforehand would leave it at 0.8,
// above both others.
INSTANTIATE_TEST_SUITE_P(
    Cases, BalanceValidation,
    testing::Values(
        Ordering{"in order", {0.3f, 0.6f, 0.9f}, {0.3f, 0.6f, 0.9f}, 0},
        Ordering{"equal", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 0},
        Ordering{"second above third", {0.3f, 0.95f, 0.9f}, {0.3f, 0.9f, 0.9f}, 1},
        Ordering{"first above second", {0.7f, 0.6f, 0.9f}, {0.6f, 0.6f, 0.9f}, 1},
        Ordering{"both, the first follows the lowered second", {0.8f, 0.9f, 0.5f}, {0.5f, 0.5f, 0.5f}, 2},
        Ordering{"off the slider", {-0.2f, 0.6f, 1.4f}, {0, 0.6f, 1}, 2}),
    [](const auto& info) {
        std::string name = info.param.what;
        // GoogleTest accepts only letters, digits and underscores in these names, and the
        // descriptions hold spaces and commas.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(PourMotion, NormalizedTimeIsClampedAndAMotionOfNoLengthIsOverAtOnce) {
    // The arguments are the length, the start and the present time: (2 - 1) / 2 gives 0.5. Below,
    // a time before the start gives 0 and one past the end gives 1.
    EXPECT_FLOAT_EQ(LevelControl::NormalizedTime(2, 1, 2), 0.5f);
    EXPECT_EQ(LevelControl::NormalizedTime(1, 1, 0.5f), 0);
    EXPECT_EQ(LevelControl::NormalizedTime(1, 0, 3), 1);
    EXPECT_EQ(LevelControl::NormalizedTime(0, 1, 1), 1) << "not 0/0";
    EXPECT_EQ(LevelControl::NormalizedTime(-1, 1, 1), 1);
    // Not clamped: the curve keeps the tube on the line beyond its ends.
    const engine::Vector3 p = LevelControl::Interpolate({0, 0, 0}, {2, 4, 0}, 1.5f);
    EXPECT_EQ(p, (engine::Vector3{3, 6, 0}));
}

TEST(PourMotion, EachEulerAngleIsDampedTheShortWayRound) {
    engine::Vector3 velocity;
    const auto from = engine::Quaternion::Euler(0, 0, 10);
    const auto to = engine::Quaternion::Euler(0, 0, 200);  // 190 ahead: shorter going back through 0
    auto q = LevelControl::SmoothDampQuaternion(from, to, velocity, 0.075f);
    // The angle reads back within a full turn, so going down from 10 through 0 shows as a value
    // just under 360, while the long way round would still be below 180.
    float z = q.EulerAngles().z;
    EXPECT_GT(z, 180) << "turned back past 0, to " << z;
    EXPECT_LT(velocity.z, 0);
    EXPECT_EQ(velocity.x, 0);
    // The same velocity goes into each call, because the damping carries its speed from one step
    // to the next.
    for (int i = 0; i < 200; ++i) q = LevelControl::SmoothDampQuaternion(q, to, velocity, 0.075f);
    EXPECT_NEAR(q.EulerAngles().z, 200, 1e-2f);
    EXPECT_NEAR(velocity.z, 0, 1e-2f);
}

TEST(PourMotion, TheFingerTurnsTheTargetAboutItsOwnForwardAxis) {
    LevelControl level;
    // Turns add up on this orientation: 30 + 15 - 5 is 40, and 400 more makes 440, which reads
    // back as 80.
    level.nextOrientation = engine::Quaternion::Euler(0, 0, 30);
    level.radialDisplacement(15);
    level.radialDisplacement(-5);
    EXPECT_NEAR(level.nextOrientation.EulerAngles().z, 40, 1e-3f);
    level.radialDisplacement(400);  // no limit
    EXPECT_NEAR(level.nextOrientation.EulerAngles().z, 80, 1e-3f);
}

}  // namespace
