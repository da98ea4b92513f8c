/*
 * Makes the service components, the Settings asset and a few enumerations known to the global type
 * registry under text names. Authored data can then refer to them by those names, so registration
 * has to come before such data is loaded.
 */
#include "services/ServiceTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "services/AttributionInitializer.h"
#include "services/Settings.h"
#include "services/TovaniSDK.h"
#include "services/iOSBridge.h"

void RegisterServiceTypes() {
    auto& registry = engine::TypeRegistry::Global();
    registry.Component<TovaniSDK>("TovaniSDK");
    registry.Component<AttributionInitializer>("AttributionInitializer");
    // Each entry ties a name to a member pointer, which tells the registry where in a Settings
    // object the value goes. The names are plain strings the compiler cannot check against the
    // members: after renaming a member, keep the string or change the stored assets with it.
    registry.Asset<Settings>("Settings")
        .Field("analyticsAndroidGameKey", &Settings::analyticsAndroidGameKey)
        .Field("analyticsAndroidSecretKey", &Settings::analyticsAndroidSecretKey)
        .Field("analyticsIOSGameKey", &Settings::analyticsIOSGameKey)
        .Field("analyticsIOSSecretKey", &Settings::analyticsIOSSecretKey)
        .Field("eventTrackingAndroidToken", &Settings::eventTrackingAndroidToken)
        .Field("eventTrackingIOSToken", &Settings::eventTrackingIOSToken)
        .Field("attributionDevKey", &Settings::attributionDevKey);

    using Tracking = TovaniSDK::Tracking;
    // The pairs are listed by hand, so a new enumerator has no text name until it is added here as
    // well.
    registry.Enum<Tracking::ProgressEvent>("ProgressEvent",
                                           {{"Start", Tracking::ProgressEvent::Start},
                                            {"Fail", Tracking::ProgressEvent::Fail},
                                            {"Complete", Tracking::ProgressEvent::Complete}});
    registry.Enum<Tracking::AdEvent>("AdEvent", {{"Load", Tracking::AdEvent::Load},
                                                 {"Open", Tracking::AdEvent::Open},
                                                 {"Close", Tracking::AdEvent::Close},
                                                 {"Click", Tracking::AdEvent::Click},
                                                 {"Show", Tracking::AdEvent::Show}});
    using Status = iOSBridge::AuthorizationTrackingStatus;
    // The names are spelled exactly like the enumerators, capitals and underscores included.
    registry.Enum<Status>("AuthorizationTrackingStatus", {{"NOT_DETERMINED", Status::NOT_DETERMINED},
                                                          {"RESTRICTED", Status::RESTRICTED},
                                                          {"DENIED", Status::DENIED},
                                                          {"AUTHORIZED", Status::AUTHORIZED}});
}
