/*
 * Checks the helpers that call a function after some game seconds, after some frames, or
 * repeatedly while a test holds. Cases start a helper on a Host component, step the runtime by
 * hand and note the frame of the call. The lambdas capture that counter by reference, so 0 means
 * the call came from inside the helper.
 */
#include "toolkit/CoroutineExtension.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "support/Modules.h"

using namespace engine;
using namespace Tovani::Coroutines;
using namespace Tovani::Coroutines::Extension;

namespace {
struct Host : Component {};
// The member order matters: the runtime has to exist before the host object is created.
struct Fixture : ::testing::Test {
    fizz::test::HeadlessRuntime rt;
    Host* host = SceneObject::Create("host")->AddComponent<Host>();
};
}  // namespace

using WaitSeconds = Fixture;
TEST_F(WaitSeconds, CallsOnceAfterTheGameTimeAndNeverInsideTheCall) {
    struct Case {
        float wait, scale;
        int framesOf50ms;  // frame on which the call happens
    };
    // At scale 1, 0.25 seconds take 5 frames of 0.05. At scale 0.5 a frame adds 0.025 game
    // seconds, so 10 are needed. A wait of 0 still takes one frame.
    const Case cases[] = {{0.0f, 1.0f, 1}, {0.25f, 1.0f, 5}, {0.25f, 0.5f, 10}};
    for (const auto& c : cases) {
        Time::SetTimeScale(c.scale);
        int calls = 0, frame = 0, calledOn = -1;
        WaitSecondsToExecute(*host, c.wait, [&] {
            ++calls;
            calledOn = frame;
        });
        EXPECT_EQ(calls, 0);
        // Runs past the latest expected frame, 10, so a second call would be counted.
        for (frame = 1; frame <= 15; ++frame) rt.Step(0.05f);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(calledOn, c.framesOf50ms) << "wait " << c.wait << " scale " << c.scale;
    }
}

TEST_F(WaitSeconds, DeactivatingTheHostDropsThePendingCall) {
    int calls = 0;
    WaitSecondsToExecute(*host, 0.1f, [&] { ++calls; });
    // Switching the host off ends the wait, and switching it on at once does not bring it back,
    // though 0.5 seconds then pass.
    host->sceneObject().SetActive(false);
    host->sceneObject().SetActive(true);
    rt.StepFrames(10, 0.05f);
    EXPECT_EQ(calls, 0);
}

TEST_F(WaitSeconds, AnEmptyFunctionIsLoggedWhenTheCallWouldHappen) {
    ScopedLogCapture log;
    WaitSecondsToExecute(*host, 0.0f, NoVarFunction{});
    // Starting the wait logs nothing; the error comes with the frame that would make the call.
    EXPECT_TRUE(log->Lines().empty());
    rt.Step(0.01f);
    EXPECT_TRUE(log->AnyContaining("WaitSecondsToExecute", LogLevel::Error));
}

using WaitFrames = Fixture;
TEST_F(WaitFrames, CallsOnTheNthFrameOrAtOnceForZeroAndBelow) {
    // Expected 0 is a call before the helper returns, while -1 would mean no call.
    const std::pair<int, int> cases[] = {{-2, 0}, {0, 0}, {1, 1}, {3, 3}};
    for (auto [frames, expected] : cases) {
        int frame = 0, calledOn = -1;
        WaitFramesToExecute(*host, frames, [&] { calledOn = frame; });
        for (frame = 1; frame <= 5; ++frame) rt.Step(0.01f);
        EXPECT_EQ(calledOn, expected) << frames;
    }
}

using ExecuteWhileTest = Fixture;
TEST_F(ExecuteWhileTest, FalseFromTheStartEndsInsideTheCall) {
    int doCalls = 0, ends = 0;
    // The test is asked before the first call of the body, so the end function runs at once and no
    // routine stays behind.
    auto r = ExecuteWhile(*host, [&] { ++doCalls; }, [] { return false; }, [&] { ++ends; });
    EXPECT_EQ(doCalls, 0);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(rt.RunningRoutineCount(), 0u);
}

TEST_F(ExecuteWhileTest, TwoTrueTestsGiveTwoCallsThenTheEndOnTheFollowingFrame) {
    int tests = 0, doCalls = 0, endFrame = -1, frame = 0;
    // The test gives true, true, false: the body runs inside the helper and on frame 1, and the
    // end function runs on frame 2.
    ExecuteWhile(*host, [&] { ++doCalls; }, [&] { return ++tests <= 2; }, [&] { endFrame = frame; });
    EXPECT_EQ(doCalls, 1);
    for (frame = 1; frame <= 4; ++frame) rt.Step(0.01f);
    EXPECT_EQ(doCalls, 2);
    EXPECT_EQ(endFrame, 2);
}

TEST_F(ExecuteWhileTest, ExitSkipsTheEndAndStopFiresItEachTime) {
    int doCalls = 0, ends = 0;
    auto r = ExecuteWhile(*host, [&] { ++doCalls; }, [] { return true; }, [&] { ++ends; });
    r->Exit();
    rt.StepFrames(3, 0.01f);
    EXPECT_EQ(doCalls, 1);
    EXPECT_EQ(ends, 0);
    // The routine has already exited, yet both stops run the end function.
    r->Stop();
    r->Stop();
    EXPECT_EQ(ends, 2);
}
