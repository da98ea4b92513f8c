/*
 * Exercises a weighted pick that takes one random draw, reads it through a curve, clamps the
 * result to 0..1 and maps it onto the range from min to max. Most tests build the pick by hand,
 * with constant curves where the draw must not matter and a reseeded generator where it must. The
 * last reads picks from scene files in a scratch folder, checking the same rules on loaded data
 * and the errors for a malformed curve or an unknown field.
 */
#include "toolkit/WeightedRandom.h"

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "support/Modules.h"
#include "support/TempFolder.h"
#include "toolkit/ToolkitTypes.h"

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
        // A constant curve makes the answer independent of the draw. The result is min + (max -
        // min) * clamped value: 0.25 on 4..2 gives 4 - 2 * 0.25 = 3.5, and 1.5 counts as 1, giving
        // 4 on 2..4.
        pick.weightCurve = AnimationCurve::Constant(0, 1, c.curveValue);
        pick.min = c.min;
        pick.max = c.max;
        EXPECT_EQ(pick.Get(), c.expected) << c.curveValue;
    }
}

TEST(WeightedRandom, MapsOneDrawThroughTheCurve) {
    engine::Runtime rt;  // the generator is the run's
    WeightedRandom pick;
    pick.weightCurve = AnimationCurve::Linear(0, 0, 1, 1);
    pick.min = 10;
    pick.max = 20;

    engine::Random::InitState(1234);
    float first = engine::Random::Value();
    float second = engine::Random::Value();

    // Seeding again with the same number replays the sequence, so Get() consumes the draw already
    // known as first.
    engine::Random::InitState(1234);
    EXPECT_FLOAT_EQ(pick.Get(), 10 + 10 * first);
    EXPECT_EQ(engine::Random::Value(), second);  // one draw per pick, no more
}

TEST(WeightedRandom, WithoutACurveIsAMissingObject) {
    WeightedRandom pick;
    EXPECT_THROW(pick.Get(), engine::NullReferenceException);
}

}  // namespace

namespace {

// A component of the game that authors a pick, as a level would.
struct TestPicker : engine::Component {
    WeightedRandom pick;
};

TEST(WeightedRandom, IsAuthoredWithItsCurveInSceneFiles) {
    // Types and fields are registered before the load, which looks them up by the names used in
    // the JSON.
    RegisterToolkitTypes();
    engine::TypeRegistry::Global().Component<TestPicker>("TestPicker").Field("pick", &TestPicker::pick);
    fizz::test::ScratchDir dir;
    dir.Write("project.json", R"({ "tags": ["Untagged"], "layers": ["Default"] })");
    dir.Write("scenes/Picks.json", R"({ "objects": [
        { "name": "Flat", "components": [{ "type": "TestPicker", "fields": { "pick":
            { "weightCurve": [[0, 1.5], [1, 1.5]], "min": 2, "max": 4 } } }] },
        { "name": "None", "components": [{ "type": "TestPicker", "fields": { "pick": { "weightCurve": null } } }] }] })");
    dir.Write("scenes/Bad.json", R"({ "objects": [{ "name": "B", "components": [{ "type": "TestPicker",
        "fields": { "pick": { "weightCurve": [[0]], "mode": 1 } } }] }] })");
    // Declared before the runtime, so it is already capturing while the runtime starts and is
    // destroyed after it.
    engine::ScopedLogCapture log;
    fizz::test::HeadlessRuntime rt(dir.Path());
    engine::Scene* scene = engine::SceneManager::LoadSceneNow("Picks");
    ASSERT_NE(scene, nullptr) << (log->Lines().empty() ? "" : log->Lines().back().text);
    const auto& flat = scene->Find("Flat")->GetComponent<TestPicker>()->pick;
    ASSERT_TRUE(flat.weightCurve);
    EXPECT_EQ(flat.Get(), 4.0f);  // the curve always gives 1.5: clamped to 1, the top of 2..4
    EXPECT_THROW(scene->Find("None")->GetComponent<TestPicker>()->pick.Get(), engine::NullReferenceException);
    // Both faults, a key with a time but no value and an unknown field, are reported from one
    // load, so reading goes on past the first.
    EXPECT_EQ(engine::SceneManager::LoadSceneNow("Bad"), nullptr);
    EXPECT_TRUE(log->AnyContaining("field 'pick.weightCurve[0]': expected a key [time, value]", engine::LogLevel::Error));
    EXPECT_TRUE(log->AnyContaining("field 'pick.mode': unknown field of WeightedRandom", engine::LogLevel::Error));
}

}  // namespace
