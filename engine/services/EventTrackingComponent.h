#pragma once
#include "engine/core/Component.h"
#include "engine/services/ReportSink.h"

namespace engine {

// The event-tracking SDK's component. Its release API tokens go straight to the installed
// event-tracking back end, which keeps them and reports only their lengths.
class EventTrackingComponent : public Component {
public:
    void SetAndroidReleaseApiToken(const SdkText& token);
    void SetIOSReleaseApiToken(const SdkText& token);
};

}  // namespace engine
