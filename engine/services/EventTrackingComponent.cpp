/*
 * Forwards both release API tokens to the back end that Services returns at each call, keeping no
 * copy itself.
 */
#include "engine/services/EventTrackingComponent.h"

#include "engine/services/Services.h"

namespace engine {

void EventTrackingComponent::SetAndroidReleaseApiToken(const SdkText& token) {
    Services::GetEventTracking()->SetAndroidReleaseApiToken(token);
}

void EventTrackingComponent::SetIOSReleaseApiToken(const SdkText& token) {
    Services::GetEventTracking()->SetIOSReleaseApiToken(token);
}

}  // namespace engine
