/*
 * Checks the start-up component against recorders that note the calls made to the analytics,
 * attribution and event-tracking SDKs. The fixture lays down settings and secrets, a test then
 * places the component in a scene, and the outcome is read from the recorders, the scenes and the
 * captured log. Adding the component creates its services at once, while attribution waits for the
 * next frame, so a test steps the runtime before it looks for attribution calls or for the removal
 * of a second instance. Settings and tokens therefore have to be changed before the component is
 * placed.
 */
#include "services/TovaniSDK.h"

#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/AnalyticsComponents.h"
#include "engine/services/Services.h"
#include "services/AttributionInitializer.h"
#include "services/Settings.h"
#include "support/Modules.h"

using namespace engine;
using fizz::test::ServicesSandbox;
using nlohmann::json;

namespace {

// Two different values, so that a token handed to the wrong platform's setter would show.
const char* const kAndroidToken = "android-token-5e1f0a";
const char* const kIosToken = "ios-token-9c8b7a6d";

class StartUp : public ServicesSandbox {
protected:
    StartUp() {
        // As a deployment leaves it: an asset without secrets, the secrets in its configuration.
        WriteSettings(json::object());
        // The Android token and the developer key come from the environment and the iOS token from
        // a file, so that both routes are used.
        androidToken.Set(kAndroidToken);
        WriteSecretFile(Secrets::kEventTrackingIOSToken, kIosToken);
        devKey.Set("D3pl0y3dKeyAbcdefghij");
        main = runtime.CreateScene("Main");
        runtime.SetActiveScene(main);
    }

    // A scene object holding a TovaniSDK in `scene`, as a scene file would place it.
    TovaniSDK* PlaceSdk(Scene* scene) {
        // Create is given no scene and uses the active one, so the scene is made active first. It
        // stays active afterwards, and objects a test creates next land there too.
        runtime.SetActiveScene(scene);
        return SceneObject::Create("TovaniSDK")->AddComponent<TovaniSDK>();
    }

    ScopedServiceRecorders sdk;
    Scene* main = nullptr;
};

// Type names in the order the object holds them. The transform counts among an object's
// components, so it is recognised by its address and left out.
std::vector<std::string> ComponentTypes(const SceneObject& object) {
    std::vector<std::string> types;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        if (object.ComponentAt(i) != &object.transform()) types.push_back(object.ComponentAt(i)->TypeName());
    return types;
}

}  // namespace

TEST_F(StartUp, CreatesTheThreeServicesOnceAndKeepsThemAcrossSceneChanges) {
    // No frame has run when the first checks are made: the children, the analytics start and the
    // tokens are all done by the time AddComponent returns.
    TovaniSDK* first = PlaceSdk(main);
    EXPECT_EQ(TovaniSDK::Instance(), first);

    SceneObject& root = first->sceneObject();
    ASSERT_EQ(root.ChildCount(), 3u);
    SceneObject* analytics = root.Child(0);
    SceneObject* attribution = root.Child(1);
    SceneObject* eventTracking = root.Child(2);
    // The special-events component goes first, then the main one.
    EXPECT_EQ(ComponentTypes(*analytics),
              (std::vector<std::string>{"AnalyticsSpecialEvents", "AnalyticsComponent"}));
    EXPECT_EQ(AnalyticsComponent::Host(), analytics->GetComponent<AnalyticsComponent>());
    ASSERT_NE(attribution->GetComponent<AttributionInitializer>(), nullptr);
    EXPECT_EQ(first->EventTrackingInstance(), eventTracking->GetComponent<EventTrackingComponent>());
    ASSERT_NE(first->EventTrackingInstance(), nullptr);

    EXPECT_EQ(sdk.analytics->Names(), std::vector<std::string>{"initialize"});
    EXPECT_EQ(sdk.eventTracking->Names(),
              (std::vector<std::string>{"setAndroidReleaseApiToken", "setIOSReleaseApiToken"}));
    EXPECT_EQ(sdk.eventTrackingSdk->AndroidReleaseApiToken(), kAndroidToken);
    EXPECT_EQ(sdk.eventTrackingSdk->IOSReleaseApiToken(), kIosToken);
    // The attribution SDK starts before the first frame, not on creation.
    EXPECT_TRUE(sdk.attribution->Calls().empty());

    runtime.Step(1.0f / 60);
    ASSERT_EQ(sdk.attribution->Names(), (std::vector<std::string>{"initialize", "start"}));
    EXPECT_EQ(sdk.attribution->Calls()[0].args["appId"], "com.tovani.fizz.test");
    EXPECT_EQ(sdk.attributionSdk->Receiver(), attribution->GetComponent<AttributionInitializer>());

    // The root has moved out of Main into the keep-alive scene, which is why destroying Main
    // leaves it standing. The three frames afterwards give a second start the chance to show; the
    // recorders must still hold one analytics call and two attribution calls.
    EXPECT_EQ(root.GetScene(), runtime.KeepAliveScene());
    runtime.DestroyScene(main);
    runtime.StepFrames(3, 1.0f / 60);
    EXPECT_EQ(TovaniSDK::Instance(), first);
    EXPECT_NE(first->EventTrackingInstance(), nullptr);
    EXPECT_EQ(sdk.analytics->Names().size(), 1u);
    EXPECT_EQ(sdk.attribution->Names().size(), 2u);
    EXPECT_TRUE(log_->Lines().empty()) << LogText();
}

TEST_F(StartUp, ASecondInstanceWarnsAndRemovesOnlyItsOwnObject) {
    TovaniSDK* first = PlaceSdk(main);
    runtime.Step(1.0f / 60);
    Scene* level = runtime.CreateScene("Level");
    // The copy's object is still there when AddComponent returns and goes during the next step.
    // The Ref turns empty once its object is destroyed, where a plain pointer would dangle.
    Ref<SceneObject> copyObject = &PlaceSdk(level)->sceneObject();
    SceneObject::Create("Neighbour");  // the copy's scene keeps its other objects
    runtime.Step(1.0f / 60);

    EXPECT_FALSE(copyObject);
    EXPECT_EQ(TovaniSDK::Instance(), first);
    EXPECT_EQ(first->sceneObject().ChildCount(), 3u);
    EXPECT_NE(level->Find("Neighbour"), nullptr);
    EXPECT_EQ(log_->Count("TovaniSDK: Multiple instances detected, destroying self."), 1) << LogText();
    // The warning has to be the whole log, so removing the copy may add no message of its own.
    EXPECT_EQ(log_->Lines().size(), 1u) << LogText();
    EXPECT_EQ(log_->Lines()[0].level, LogLevel::Warning);
    // Nothing was started twice.
    EXPECT_EQ(sdk.analytics->Names(), std::vector<std::string>{"initialize"});
    EXPECT_EQ(sdk.attribution->Names(), (std::vector<std::string>{"initialize", "start"}));
    EXPECT_EQ(sdk.eventTracking->Names().size(), 2u);
}

TEST_F(StartUp, OnceTheFirstIsGoneANewOneTakesOver) {
    TovaniSDK* first = PlaceSdk(main);
    // Destroyed at once and not at the end of a frame, so Instance() is already null on the next
    // line and the new component is not taken for a second one. The pointer first must not be used
    // after this.
    DestroyImmediate(&first->sceneObject());
    EXPECT_EQ(TovaniSDK::Instance(), nullptr);
    TovaniSDK* next = PlaceSdk(main);
    EXPECT_EQ(TovaniSDK::Instance(), next);
    // The recorders outlive the first instance, hence two initialize calls, one for each
    // component.
    EXPECT_EQ(sdk.analytics->Names(), (std::vector<std::string>{"initialize", "initialize"}));
    EXPECT_FALSE(log_->Contains("TovaniSDK: Multiple instances detected, destroying self."));
}

TEST_F(StartUp, EmptyTokensAreHandedOverAsTheyAre) {
    // Takes away both token sources the fixture filled, and the asset has no token fields either.
    // The setters are still called, with empty strings.
    androidToken.Set(nullptr);
    std::filesystem::remove(ConfigHome() / "fizz" / Secrets::kEventTrackingIOSToken.file);
    TovaniSDK* first = PlaceSdk(main);
    ASSERT_NE(first->EventTrackingInstance(), nullptr);
    EXPECT_EQ(sdk.eventTrackingSdk->AndroidReleaseApiToken(), "");
    EXPECT_EQ(sdk.eventTrackingSdk->IOSReleaseApiToken(), "");
    EXPECT_EQ(sdk.eventTracking->Calls()[0].args["tokenLength"], 0);
}

TEST_F(StartUp, WithoutSettingsTheOtherServicesStillStart) {
    // The secrets stay in the environment and the file, yet without the asset no token is handed
    // over and attribution does not start. This differs from empty tokens, where the setters are
    // called. The event-tracking component itself is still created.
    std::filesystem::remove(ContentRoot() / "resources" / "Settings.json");
    TovaniSDK* first = PlaceSdk(main);
    runtime.Step(1.0f / 60);

    EXPECT_EQ(TovaniSDK::Instance(), first);
    EXPECT_NE(first->EventTrackingInstance(), nullptr);
    EXPECT_EQ(first->sceneObject().GetScene(), runtime.KeepAliveScene());
    EXPECT_EQ(sdk.analytics->Names(), std::vector<std::string>{"initialize"});
    EXPECT_TRUE(sdk.eventTracking->Calls().empty());
    EXPECT_TRUE(sdk.attribution->Calls().empty());
    EXPECT_TRUE(log_->AnyContaining("event-tracking tokens are not set", LogLevel::Error)) << LogText();
    EXPECT_TRUE(log_->AnyContaining("attribution SDK is not started", LogLevel::Error)) << LogText();
}

TEST_F(StartUp, AttributionCallbacksGoToTheSdkLogUnderTheirOwnNames) {
    PlaceSdk(main);
    runtime.Step(1.0f / 60);
    auto* receiver = TovaniSDK::Instance()->sceneObject().Child(1)->GetComponent<AttributionInitializer>();
    // Drops the initialize and start calls made by the frame above, so that the four callbacks are
    // calls 0 to 3.
    sdk.attribution->Clear();
    receiver->OnConversionDataReceived("{\"af_status\":\"Organic\"}");
    receiver->OnConversionDataFailed("timeout");
    receiver->OnAppOpenAttributionReceived("");
    // A missing message is logged as JSON null and the empty one before it as an empty string, so
    // the two stay distinct.
    receiver->OnAppOpenAttributionFailed(std::nullopt);
    // The first text is expected as a string that happens to contain JSON, not as a parsed object.
    const std::pair<const char*, json> expected[] = {
        {"OnConversionDataReceived", "{\"af_status\":\"Organic\"}"},
        {"OnConversionDataFailed", "timeout"},
        {"OnAppOpenAttributionReceived", ""},
        {"OnAppOpenAttributionFailed", nullptr},
    };
    ASSERT_EQ(sdk.attribution->Calls().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& call = sdk.attribution->Calls()[i];
        EXPECT_EQ(call.name, "log");
        EXPECT_EQ(call.args["methodName"], expected[i].first);
        EXPECT_EQ(json::parse(call.args["text"].dump()), expected[i].second);
    }
}

TEST_F(StartUp, TwoSceneFilesEachHoldingOneLeaveTheFirstInCharge) {
    // Both files hold the same two objects; the camera is there to show that the rest of a scene
    // survives. Its empty list needs json::array(), since bare braces would not make an array.
    const json scene = {{"objects",
                         {{{"name", "TovaniSDK"}, {"components", {{{"type", "TovaniSDK"}}}}},
                          {{"name", "Camera"}, {"components", json::array()}}}}};
    std::filesystem::create_directories(ContentRoot() / "scenes");
    WriteFile(ContentRoot() / "scenes" / "First.json", scene.dump());
    WriteFile(ContentRoot() / "scenes" / "Second.json", scene.dump());

    Scene* first = SceneManager::LoadSceneNow("First");
    ASSERT_NE(first, nullptr) << LogText();
    // Taken before the second file loads, so that a change of instance would be noticed.
    TovaniSDK* kept = TovaniSDK::Instance();
    ASSERT_NE(kept, nullptr);
    Scene* second = SceneManager::LoadSceneNow("Second");
    ASSERT_NE(second, nullptr) << LogText();
    // The copy from Second is removed during this frame, and attribution makes its one start in
    // it.
    runtime.Step(1.0f / 60);

    EXPECT_EQ(TovaniSDK::Instance(), kept);
    EXPECT_EQ(kept->sceneObject().GetScene(), runtime.KeepAliveScene());
    EXPECT_EQ(second->Find("TovaniSDK"), nullptr);
    EXPECT_NE(second->Find("Camera"), nullptr);
    // First stays loaded beside Second and keeps its camera, though its SDK object has moved to
    // the keep-alive scene.
    EXPECT_NE(first->Find("Camera"), nullptr);
    EXPECT_EQ(log_->Count("TovaniSDK: Multiple instances detected, destroying self."), 1) << LogText();
    EXPECT_EQ(sdk.analytics->Names(), std::vector<std::string>{"initialize"});
    EXPECT_EQ(sdk.attribution->Names(), (std::vector<std::string>{"initialize", "start"}));
}
