#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TrackedComponent.h"
#include "engine/services/EventTrackingComponent.h"
#include "engine/services/ReportSink.h"

// Starts the analytics, attribution and event-tracking services once per run and keeps them, on
// its own scene object, across scene changes. The game reports through TovaniSDK::Tracking.
class TovaniSDK : public engine::TrackedComponent<TovaniSDK> {
public:
    // Texts the game passes on to the SDKs; absent (null) stays distinct from empty.
    using Text = engine::SdkText;

    // The game's one door to the reporting SDKs. Fire and forget: nothing is checked or returned.
    class Tracking {
    public:
        enum class ProgressEvent : std::int32_t { Start = 0, Fail = 1, Complete = 2 };
        enum class AdEvent : std::int32_t { Load = 0, Open = 1, Close = 2, Click = 3, Show = 4 };

        Tracking() = delete;

        static void TrackLevelStart(int level, const Text& param1, const Text& param2);
        static void TrackLevelComplete(int level, const Text& param1, const Text& param2);
        static void TrackLevelFail(int level, const Text& param1, const Text& param2);
        static void TrackProgress(ProgressEvent progressEvent, int level, const Text& eventName,
                                  const Text& details);

        static void TrackEvent(const Text& eventName);
        static void TrackEvent(const Text& eventName, const Text& category, const Text& element,
                               const Text& action);
        static void TrackEventCount(const Text& eventName, const Text& category, const Text& element,
                                    const Text& action, float value);
        static void TrackEventDuration(const Text& eventName, const Text& category, const Text& element,
                                       const Text& action, double value);

        static void TrackInterstitial(AdEvent adEvent, const Text& sdkName, const Text& newtwork,
                                      const Text& placement);
        static void TrackRewarded(AdEvent adEvent, const Text& sdkName, const Text& newtwork,
                                  const Text& placement);
        static void TrackBanner(AdEvent adEvent, const Text& sdkName, const Text& newtwork,
                                const Text& placement);
    };

    // The one live instance, or null: the first one enabled in the current runtime.
    static TovaniSDK* Instance();
    // The event-tracking SDK's component created at start-up, or null before it / once destroyed.
    engine::EventTrackingComponent* EventTrackingInstance() const { return _eventTrackingInstance.Get(); }

    void Awake() override;

private:
    void StartServices();

    engine::Ref<engine::EventTrackingComponent> _eventTrackingInstance;
};

// The words of the log line "Track Progress:<word>": "start", "fail", "finish", empty otherwise.
std::string_view ToString(TovaniSDK::Tracking::ProgressEvent progressEvent);
std::string_view ToString(TovaniSDK::Tracking::AdEvent adEvent);
