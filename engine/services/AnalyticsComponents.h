#pragma once
#include "engine/core/Component.h"
#include "engine/core/TrackedComponent.h"

namespace engine {

// The analytics SDK's main component: the scene object that hosts the SDK for the run. The SDK
// refuses to initialise before a host exists, as the phone SDKs do.
class AnalyticsComponent : public TrackedComponent<AnalyticsComponent> {
public:
    // The SDK's parameterless initialise: hands over to the installed analytics back end, whose
    // keys come from its own configuration. Without a live host it logs an error and does nothing.
    static void Initialize();
    // The live host, or null: the first one enabled in the current runtime.
    static AnalyticsComponent* Host();
};

// The analytics SDK's special-events component: reports the application being sent to the
// background and brought back, which the SDK uses to cut sessions.
class AnalyticsSpecialEvents : public Component {
public:
    void OnApplicationPause(bool paused) override;
};

}  // namespace engine
