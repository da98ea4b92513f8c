/*
 * Sets up the reporting services when the component awakes, provided no other instance comes first
 * in the current runtime. The surviving instance gives each service a child of its own scene
 * object, so keeping that one object alive keeps them all. The tokens come last, from the Settings
 * asset.
 */
#include "services/TovaniSDK.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/AnalyticsComponents.h"
#include "services/AttributionInitializer.h"
#include "services/Settings.h"

TovaniSDK* TovaniSDK::Instance() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? rt->FirstTracked<TovaniSDK>() : nullptr;
}

void TovaniSDK::Awake() {
    // Null (no runtime, or none tracked) and this very object both let start-up go on.
    if (TovaniSDK* first = Instance(); first && first != this) {
        engine::Log::Warning("TovaniSDK: Multiple instances detected, destroying self.");
        engine::Destroy(&sceneObject());
        return;
    }
    StartServices();
    engine::KeepAlive(&sceneObject());
}

void TovaniSDK::StartServices() {
    auto* analytics = engine::SceneObject::Create("Analytics", &sceneObject());
    analytics->AddComponent<engine::AnalyticsSpecialEvents>();
    analytics->AddComponent<engine::AnalyticsComponent>();
    engine::AnalyticsComponent::Initialize();

    auto* attribution = engine::SceneObject::Create("Attribution", &sceneObject());
    attribution->AddComponent<AttributionInitializer>();

    auto* eventTracking = engine::SceneObject::Create("EventTracking", &sceneObject());
    // Stored before the settings check, so EventTrackingInstance() finds the component even when
    // the tokens are missing.
    _eventTrackingInstance = eventTracking->AddComponent<engine::EventTrackingComponent>();
    // Without the asset the remaining services still run; only the tokens are missing.
    auto settings = Settings::Instance();
    if (!settings) {
        engine::Log::Error("TovaniSDK: the Settings asset is missing; the event-tracking tokens are not set");
        // Leaves only StartServices; Awake still goes on to KeepAlive.
        return;
    }
    _eventTrackingInstance->SetAndroidReleaseApiToken(settings->eventTrackingAndroidToken);
    _eventTrackingInstance->SetIOSReleaseApiToken(settings->eventTrackingIOSToken);
}
