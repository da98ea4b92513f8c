/*
 * One shared reference names the hosting component: Awake fills it if empty, and Initialize
 * requires it before calling the installed analytics service, while pause events go there
 * regardless of a host.
 */
#include "engine/services/AnalyticsComponents.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"

namespace engine {

namespace {
Ref<AnalyticsComponent>& HostRef() {
    static Ref<AnalyticsComponent> host;
    return host;
}
}  // namespace

void AnalyticsComponent::Initialize() {
    if (!HostRef()) {
        Log::Error("Analytics SDK: Initialize needs the analytics component on a scene object first");
        return;
    }
    Services::GetAnalytics()->Initialize();
}

AnalyticsComponent* AnalyticsComponent::Host() {
    return HostRef().Get();
}

void AnalyticsComponent::Awake() {
    // The first host stays in charge; a later one only hosts nothing.
    if (!HostRef()) HostRef() = this;
}

void AnalyticsComponent::OnDestroy() {
    // A component passed over in Awake is not promoted when the host goes; only a later Awake
    // fills the slot.
    if (HostRef().Get() == this) HostRef().Reset();
}

void AnalyticsSpecialEvents::OnApplicationPause(bool paused) {
    Services::GetAnalytics()->SetApplicationPaused(paused);
}

}  // namespace engine
