#include "toolkit/WeightedRandom.h"

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/core/Random.h"

namespace {

using engine::AnimationCurve;
using Tovani::WeightedRandom::WeightedRandom;

TEST(WeightedRandom, DefaultsToTheUnitRange) {
    WeightedRandom pick;
    EXPECT_EQ(pick.min, 0.0f);
    EXPECT_EQ(pick.max, 1.0f);
    EXPECT_FALSE(pick.weightCurve.has_value());
}

TEST(WeightedRandom, CurveValuesOutsideTheUnitRangeAreClamped) {
    struct Case {
        float curveValue, min, max, expected;
    } cases[] = {
        {1.5f, 2, 4, 4},
        {-0.5f, 2, 4, 2},
        {0.25f, 2, 4, 2.5f},
        {0.25f, 4, 2, 3.5f},  // a falling range is fine
    };
    for (const auto& c : cases) {
        WeightedRandom pick;
        pick.weightCurve = AnimationCurve::Constant(0, 1, c.curveValue);
        pick.min = c.min;
        pick.max = c.max;
        EXPECT_EQ(pick.Get(), c.expected) << c.curveValue;
    }
}

TEST(WeightedRandom, MapsOneDrawThroughTheCurve) {
    WeightedRandom pick;
    pick.weightCurve = AnimationCurve::Linear(0, 0, 1, 1);
    pick.min = 10;
    pick.max = 20;

    engine::Random::InitState(1234);
    float first = engine::Random::Value();
    float second = engine::Random::Value();

    engine::Random::InitState(1234);
    EXPECT_FLOAT_EQ(pick.Get(), 10 + 10 * first);
    EXPECT_EQ(engine::Random::Value(), second);  // one draw per pick, no more
}

TEST(WeightedRandom, WithoutACurveIsAMissingObject) {
    WeightedRandom pick;
    EXPECT_THROW(pick.Get(), engine::NullReferenceException);
}

}  // namespace
