/*
 * Checks that the game manager finds active systems below its own root and tolerates no second
 * instance, and that the time scale system eases a changed scale back to 1. Each test builds its
 * objects in a fresh headless runtime and steps it where a change is due only with a frame.
 */
#include "flow/GameManager.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TrackedComponent.h"
#include "flow/TimeScaleSystem.h"
#include "support/Modules.h"

using namespace engine;

namespace {
// Two empty types, so a lookup by type can find one and miss the other.
struct SystemA : TrackedComponent<SystemA> {};
struct SystemB : TrackedComponent<SystemB> {};
}  // namespace

TEST(GameManagerTest, OneInstanceKeptAliveThatFindsActiveSystemsBelowIt) {
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime rt;
    SceneObject::Create("Elsewhere")->AddComponent<SystemA>();  // enabled first, but not below the root
    auto* root = SceneObject::Create("GameManager");
    auto* gm = root->AddComponent<GameManager>();
    auto* a = SceneObject::Create("A", root)->AddComponent<SystemA>();
    auto* hiddenB = SceneObject::Create("B", root);
    hiddenB->AddComponent<SystemB>();
    // Present below the root but inactive, so the lookup must return null and not this one.
    hiddenB->SetActive(false);

    EXPECT_EQ(root->GetScene(), rt.KeepAliveScene());
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(GameManager::Get<SystemA>(), a);
    EXPECT_EQ(GameManager::Get<SystemB>(), nullptr);

    // A second one warns and removes only its own component.
    auto* other = SceneObject::Create("Other");
    other->AddComponent<GameManager>();
    EXPECT_TRUE(log->Contains("Instance already created Destroying this State Machine", LogLevel::Warning));
    // The surplus component goes with the next frame, while its scene object stays.
    rt.Step(0.01f);
    EXPECT_EQ(other->GetComponent<GameManager>(), nullptr);
    EXPECT_TRUE(Ref<SceneObject>(other));
    EXPECT_EQ(GameManager::Get<SystemA>(), a);
    EXPECT_EQ(root->GetComponent<GameManager>(), gm);
}

TEST(GameManagerTest, NothingIsFoundOnceTheRootIsGone) {
    fizz::test::HeadlessRuntime rt;
    auto* root = SceneObject::Create("GameManager");
    root->AddComponent<GameManager>();
    SceneObject::Create("A", root)->AddComponent<SystemA>();
    DestroyImmediate(root);
    EXPECT_EQ(GameManager::Get<SystemA>(), nullptr);
}

TEST(TimeScaleSystemTest, EasesBackToTheGoalAndSnapsWithinTwoHundredths) {
    fizz::test::HeadlessRuntime rt;
    SceneObject::Create("ts")->AddComponent<TimeScaleSystem>();
    Time::SetTimeScale(0.5f);
    rt.Step(0.1f);  // frame game time 0.05: t = 0.2
    // A fifth of the gap to 1 is closed: 0.5 + 0.5 x 0.2 = 0.6.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f + 0.5f * 0.2f);
    float previous = Time::TimeScale();
    bool snapped = false;
    // The limit of 200 only ends the loop if the snap never comes. The exact comparison with 1
    // works because the snap sets the goal itself.
    for (int i = 0; i < 200 && !snapped; ++i) {
        rt.Step(0.1f);
        EXPECT_GE(Time::TimeScale(), previous);
        previous = Time::TimeScale();
        snapped = Time::TimeScale() == 1.0f;
    }
    EXPECT_TRUE(snapped);

    Time::SetTimeScale(0.0f);
    rt.StepFrames(5, 0.1f);
    EXPECT_EQ(Time::TimeScale(), 0.0f);  // a frame of no game time moves nothing
}
