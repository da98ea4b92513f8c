/*
 * Game calls and component callbacks alike end at the back end that Services::GetAnalytics
 * returns; initialising is refused with a logged error while the current runtime tracks no host,
 * or no runtime exists.
 */
#include "engine/services/AnalyticsComponents.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/Services.h"

namespace engine {

void AnalyticsComponent::Initialize() {
    if (!Host()) {
        Log::Error("Analytics SDK: Initialize needs the analytics component on a scene object first");
        return;
    }
    Services::GetAnalytics()->Initialize();
}

AnalyticsComponent* AnalyticsComponent::Host() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FirstTracked<AnalyticsComponent>() : nullptr;
}

void AnalyticsSpecialEvents::OnApplicationPause(bool paused) {
    Services::GetAnalytics()->SetApplicationPaused(paused);
}

}  // namespace engine
