#include "services/Settings.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Resources.h"
#include "engine/services/Secrets.h"

namespace {
// The deployment's value wins; one written into the checked-in asset is kept
// only as a fallback.
void Apply(const engine::Secrets::Secret& secret, const char* field, std::string& value) {
    std::string deployed = engine::Secrets::Load(secret);
    if (!deployed.empty()) {
        if (!value.empty())
            engine::Log::Warning(std::string("Settings: the ") + field +
                                 " written in the Settings asset is replaced by the deployment's");
        value = std::move(deployed);
        return;
    }
    if (!value.empty())
        engine::Log::Warning(std::string("Settings: ") + field +
                             " comes from the Settings asset; it belongs in "
                             "deployment configuration (" +
                             secret.variable + " or the file " + secret.file +
                             " in the user configuration folder)");
}
// The run's cache of the loaded asset.
struct LoadedSettings {
    engine::Ref<Settings> asset;
};
}  // namespace

engine::Ref<Settings> Settings::Instance() {
    engine::Ref<Settings>& _instance = engine::CurrentState<LoadedSettings>().asset;
    if (!_instance) {
        _instance = engine::Resources::Load<Settings>(kResourceName);
        if (_instance) _instance->ApplyDeploymentConfiguration();
    }
    return _instance;
}

// The four analytics keys are not touched here and keep what the asset says.
void Settings::ApplyDeploymentConfiguration() {
    Apply(engine::Secrets::kEventTrackingAndroidToken, "eventTrackingAndroidToken",
          eventTrackingAndroidToken);
    Apply(engine::Secrets::kEventTrackingIOSToken, "eventTrackingIOSToken", eventTrackingIOSToken);
    Apply(engine::Secrets::kAttributionDevKey, "attributionDevKey", attributionDevKey);
}
