#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/DataAsset.h"

// The services' keys and tokens per platform, packaged as the resource "Settings". The shipped
// asset holds none of them: they are deployment configuration (see ApplyDeploymentConfiguration).
class Settings : public engine::DataAsset {
public:
    // Where the asset sits in the authoring project; the game looks it up only by resource name.
    static constexpr const char* TOVANI_SETTINGS_PATH = "Assets/TovaniSDK.Base/Resources/Settings.asset";
    static constexpr const char* kResourceName = "Settings";

    // The packaged asset, loaded on first use in a run and cached for the run; loaded again only once
    // the cached one is gone. Empty (with an error in the log) when no such asset is packaged.
    static engine::Ref<Settings> Instance();

    // Travel with the asset; the analytics SDK reads its keys from its own configuration.
    std::string analyticsAndroidGameKey;
    std::string analyticsAndroidSecretKey;
    std::string analyticsIOSGameKey;
    std::string analyticsIOSSecretKey;
    // Read by TovaniSDK at start-up.
    std::string eventTrackingAndroidToken;
    std::string eventTrackingIOSToken;
    // Read by AttributionInitializer: 21 letters and digits.
    std::string attributionDevKey;

    // The deployment's event-tracking tokens and attribution developer key (engine::Secrets: an
    // environment variable or a file in the user configuration folder) replace the asset's. A value
    // written into the asset itself is still used when the deployment has none, but warned about,
    // since the asset is checked in. Never logs a value. Instance() runs this once, on loading.
    void ApplyDeploymentConfiguration();
};
