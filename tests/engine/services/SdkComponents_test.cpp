/*
 * Checks the components that connect scene objects to the SDK back ends: who may initialise
 * analytics, how pausing is reported, and how tokens are passed on. Scoped recorders stand in for
 * the back ends, so the tests read calls from memory.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/AnalyticsComponents.h"
#include "engine/services/EventTrackingComponent.h"
#include "engine/services/Services.h"

using namespace engine;

namespace {
// Member order matters. The log capture is built first and so covers the start of the runtime, and
// the recorders are destroyed first, while the runtime still exists.
class SdkComponents : public ::testing::Test {
protected:
    SdkComponents() { runtime.CreateScene("Main"); }
    ScopedLogCapture log;
    Runtime runtime;
    ScopedServiceRecorders sdk;
};
}  // namespace

TEST_F(SdkComponents, AnalyticsInitialisesOnlyWithAHostAndTheFirstHostCounts) {
    AnalyticsComponent::Initialize();
    EXPECT_TRUE(sdk.analytics->Calls().empty());
    EXPECT_TRUE(log->AnyContaining("Initialize needs the analytics component", LogLevel::Error));

    auto* first = SceneObject::Create("Analytics")->AddComponent<AnalyticsComponent>();
    auto* second = SceneObject::Create("Analytics copy")->AddComponent<AnalyticsComponent>();
    EXPECT_EQ(AnalyticsComponent::Host(), first);
    AnalyticsComponent::Initialize();
    // Exactly one call: the refused attempt above left nothing behind, and the second component
    // added no call of its own.
    EXPECT_EQ(sdk.analytics->Names(), std::vector<std::string>{"initialize"});

    // Destroying a component that isn't the host must leave the host alone. Destroying the host
    // must clear it, so that no dangling pointer is handed out.
    DestroyImmediate(&second->sceneObject());
    EXPECT_EQ(AnalyticsComponent::Host(), first);
    DestroyImmediate(&first->sceneObject());
    EXPECT_EQ(AnalyticsComponent::Host(), nullptr);
}

TEST_F(SdkComponents, SpecialEventsReportPauseAndResume) {
    SceneObject::Create("Analytics")->AddComponent<AnalyticsSpecialEvents>();
    // Runs one frame first. The count of two below also shows that this frame reported nothing.
    runtime.Step(1.0f / 60);
    runtime.SetApplicationPaused(true);
    runtime.SetApplicationPaused(false);
    ASSERT_EQ(sdk.analytics->Calls().size(), 2u);
    EXPECT_EQ(sdk.analytics->Calls()[0].name, "applicationPause");
    EXPECT_EQ(sdk.analytics->Calls()[0].args["paused"], true);
    EXPECT_EQ(sdk.analytics->Calls()[1].args["paused"], false);
}

TEST_F(SdkComponents, EventTrackingComponentHandsItsTokensToTheBackEnd) {
    auto* events = SceneObject::Create("Events")->AddComponent<EventTrackingComponent>();
    events->SetAndroidReleaseApiToken("android-secret");
    events->SetIOSReleaseApiToken("");
    EXPECT_EQ(sdk.eventTrackingSdk->AndroidReleaseApiToken(), "android-secret");
    EXPECT_EQ(sdk.eventTrackingSdk->IOSReleaseApiToken(), "");
    // The back end holds the token in full, but what was reported must not contain it.
    EXPECT_EQ(sdk.eventTracking->Dump().find("android-secret"), std::string::npos);
}
