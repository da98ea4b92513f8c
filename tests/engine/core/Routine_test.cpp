/*
 * Checks coroutines that run on a component and are advanced by the runtime's frames. StartRoutine
 * runs the body up to its first wait, and later calls to Step or StepFrames resume it when that
 * wait is over. The bodies report through references to locals of the test, so those locals must
 * outlive the routine. Time comes from the steps given by hand, which lets the tests name the
 * exact frame of a resume.
 */
#include "engine/core/Routine.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
struct Host : Component {};

// Adds 1 before each wait and 100 at the end, so the total shows both progress and completion.
// With frames = 2 it reads 1 after the start, 2 after one frame and 102 after the next.
Routine CountFrames(int& counter, int frames) {
    for (int i = 0; i < frames; ++i) {
        ++counter;
        co_await NextFrame{};
    }
    counter += 100;
}

// Writes only after the wait, so a caller's initial -1 means that it has not resumed.
Routine AfterSeconds(float s, std::int64_t& frameOut) {
    co_await WaitForSeconds{s};
    frameOut = Time::FrameCount();
}

Routine AfterPhysicsStep(std::int64_t& stepOut, Runtime& rt) {
    co_await WaitForPhysicsStep{};
    stepOut = rt.PhysicsStepCount();
}
}  // namespace

TEST(Routines, FirstStepRunsInsideStartThenOneStepPerFrame) {
    Runtime rt;
    auto* host = SceneObject::Create("h")->AddComponent<Host>();
    int counter = 0;
    host->StartRoutine(CountFrames(counter, 2));
    EXPECT_EQ(counter, 1);
    rt.Step(0.01f);
    EXPECT_EQ(counter, 2);
    rt.Step(0.01f);
    EXPECT_EQ(counter, 102);
    EXPECT_EQ(rt.RunningRoutineCount(), 0u);
}

TEST(Routines, SecondsAreGameTimeSoTheTimeScaleStretchesThem) {
    struct Case {
        float wait, scale, frame;
        std::int64_t resumeFrame;
    };
    // Each frame adds frame x scale of game time: 0.25 / 0.05 is 5 frames at full speed, and 0.25
    // / 0.025 is 10 at half speed.
    const Case cases[] = {
        {0.0f, 1.0f, 0.01f, 1},   // a zero wait still resumes only on the next frame
        {0.25f, 1.0f, 0.05f, 5},
        {0.25f, 0.5f, 0.05f, 10},  // half a second of real time
        {0.1f, 0.0f, 0.05f, -1},   // never while time stands still
    };
    for (const auto& c : cases) {
        Runtime rt;
        // The scale belongs to the live runtime, so it is set after rt exists and begins afresh
        // for each case.
        Time::SetTimeScale(c.scale);
        auto* host = SceneObject::Create("h")->AddComponent<Host>();
        std::int64_t frame = -1;
        host->StartRoutine(AfterSeconds(c.wait, frame));
        EXPECT_EQ(frame, -1);
        rt.StepFrames(20, c.frame);
        EXPECT_EQ(frame, c.resumeFrame) << "wait " << c.wait << " scale " << c.scale;
    }
}

TEST(Routines, PhysicsStepWaitResumesAfterTheNextStep) {
    Runtime rt;
    auto* host = SceneObject::Create("h")->AddComponent<Host>();
    std::int64_t step = -1;
    host->StartRoutine(AfterPhysicsStep(step, rt));
    // The default physics step is 0.02 s, so the first 0.01 s only accumulates and the second
    // completes step 1.
    rt.Step(0.01f);  // no physics step yet
    EXPECT_EQ(step, -1);
    rt.Step(0.01f);
    EXPECT_EQ(step, 1);
}

TEST(Routines, DisablingTheComponentKeepsThemDeactivatingOrDestroyingEndsThem) {
    Runtime rt;
    auto* obj = SceneObject::Create("h");
    auto* host = obj->AddComponent<Host>();
    int a = 0;
    host->StartRoutine(CountFrames(a, 10));
    // Disabling the component does not stop the count: 1 came from the start and 2 comes from the
    // next frame.
    host->SetEnabled(false);
    rt.Step(0.01f);
    EXPECT_EQ(a, 2);
    obj->SetActive(false);
    // Activating again does not revive the routine; had it survived, the three frames would bring
    // a to 5.
    obj->SetActive(true);
    rt.StepFrames(3, 0.01f);
    EXPECT_EQ(a, 2);

    int b = 0;
    auto* other = SceneObject::Create("o")->AddComponent<Host>();
    other->StartRoutine(CountFrames(b, 10));
    // b keeps the 1 from the start call, as the routine ends with its host.
    DestroyImmediate(&other->sceneObject());
    rt.Step(0.01f);
    EXPECT_EQ(b, 1);
}

TEST(Routines, StopEndsWithoutAnotherStepAndInactiveHostsCannotStart) {
    ScopedLogCapture log;
    Runtime rt;
    auto* obj = SceneObject::Create("h");
    auto* host = obj->AddComponent<Host>();
    int a = 0;
    auto handle = host->StartRoutine(CountFrames(a, 10));
    host->StopRoutine(handle);
    rt.Step(0.01f);
    EXPECT_EQ(a, 1);
    obj->SetActive(false);
    int b = 0;
    // The refusal comes before the body runs at all, so b stays 0 and the handle is empty.
    EXPECT_FALSE(host->StartRoutine(CountFrames(b, 1)));
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(log->AnyContaining("inactive", LogLevel::Error));
}

TEST(Routines, ARoutineThatDeactivatesItsOwnHostEndsCleanly) {
    Runtime rt;
    auto* obj = SceneObject::Create("h");
    auto* host = obj->AddComponent<Host>();
    int after = 0;
    // The values are passed as parameters because a coroutine keeps those in its own frame, while
    // captures would stay in the lambda object.
    auto body = [](SceneObject* o, int& after) -> Routine {
        co_await NextFrame{};
        o->SetActive(false);
        ++after;  // the step in progress finishes
        co_await NextFrame{};
        after += 100;
    };
    host->StartRoutine(body(obj, after));
    rt.StepFrames(3, 0.01f);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(rt.RunningRoutineCount(), 0u);
}

TEST(Routines, AnErrorInAStepIsLoggedAndEndsThatRoutine) {
    ScopedLogCapture log;
    Runtime rt;
    auto* host = SceneObject::Create("h")->AddComponent<Host>();
    auto body = []() -> Routine {
        // Waiting first moves the throw out of StartRoutine and into a frame step.
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    };
    host->StartRoutine(body());
    rt.StepFrames(2, 0.01f);
    EXPECT_TRUE(log->AnyContaining("routine failed", LogLevel::Error));
    EXPECT_EQ(rt.RunningRoutineCount(), 0u);
}

TEST(Routines, AHandleIsEmptyExactlyWhenTheRoutineEndedInsideItsStartCall) {
    Runtime rt;
    auto* host = SceneObject::Create("h")->AddComponent<Host>();
    int counter = 0;
    EXPECT_FALSE(host->StartRoutine(CountFrames(counter, 0)));  // ran to its end at once
    EXPECT_EQ(counter, 100);
    // The body is waiting when the call returns, so its handle can be used to stop it later.
    const RoutineHandle waiting = host->StartRoutine(CountFrames(counter, 1));
    EXPECT_TRUE(waiting);
    auto throwing = []() -> Routine {
        throw std::runtime_error("at once");
        // Never reached, but a co_return in the body is what makes the lambda a coroutine. The
        // throw then happens inside the routine, not as a plain exception from calling the lambda.
        co_return;
    };
    {
        ScopedLogCapture log;
        EXPECT_FALSE(host->StartRoutine(throwing()));  // ended by its error
    }
    // Only the waiting routine is left; the two that ended in their start call are not counted.
    EXPECT_EQ(rt.RunningRoutineCount(), 1u);
    host->StopRoutine(waiting);
    EXPECT_EQ(rt.RunningRoutineCount(), 0u);
}
