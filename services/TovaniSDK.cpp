/*
 * Starts the services when the component awakes and makes the first live instance the one that
 * stays. Awake claims the instance, builds the services as child objects of its own scene object
 * and then keeps that object alive, children included.
 */
#include "services/TovaniSDK.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/AnalyticsComponents.h"
#include "services/AttributionInitializer.h"
#include "services/Settings.h"

void TovaniSDK::Awake() {
    // A duplicate leaves before StartServices, so the services are not started twice. Its whole
    // scene object goes, not just this component.
    if (_instance && _instance.Get() != this) {
        engine::Log::Warning("TovaniSDK: Multiple instances detected, destroying self.");
        engine::Destroy(&sceneObject());
        return;
    }
    _instance = this;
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
    // Stored before the settings are looked up, so EventTrackingInstance() works even when the
    // asset is missing. The early return below leaves only this method; Awake still goes on to
    // KeepAlive.
    _eventTrackingInstance = eventTracking->AddComponent<engine::EventTrackingComponent>();
    // Without the asset the remaining services still run; only the tokens are missing.
    auto settings = Settings::Instance();
    if (!settings) {
        engine::Log::Error("TovaniSDK: the Settings asset is missing; the event-tracking tokens are not set");
        return;
    }
    _eventTrackingInstance->SetAndroidReleaseApiToken(settings->eventTrackingAndroidToken);
    _eventTrackingInstance->SetIOSReleaseApiToken(settings->eventTrackingIOSToken);
}
