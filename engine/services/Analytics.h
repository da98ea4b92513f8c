#pragma once
#include <memory>
#include <string_view>

#include "engine/services/ReportSink.h"

namespace engine {

enum class ProgressionStatus { Undefined, Start, Complete, Fail };
enum class AdAction { Undefined, Loaded, Clicked, Show };
enum class AdType { Undefined, Interstitial, RewardedVideo, Banner };

// "start", "complete", "fail", "undefined" — the words written to reports.
std::string_view ToString(ProgressionStatus status);
// "loaded", "clicked", "show", "undefined".
std::string_view ToString(AdAction action);
// "interstitial", "rewardedVideo", "banner", "undefined".
std::string_view ToString(AdType type);

// The analytics SDK: the operations the game calls, nothing more. Main thread only.
class Analytics {
public:
    virtual ~Analytics() = default;

    // Takes its keys from its own configuration, never from the game.
    virtual void Initialize() = 0;
    virtual void AddProgressionEvent(ProgressionStatus status, const SdkText& progression01) = 0;
    virtual void AddProgressionEvent(ProgressionStatus status, const SdkText& progression01,
                                     const SdkText& progression02, const SdkText& progression03) = 0;
    virtual void AddDesignEvent(const SdkText& eventName) = 0;
    virtual void AddDesignEvent(const SdkText& eventName, float value) = 0;
    virtual void AddAdEvent(AdAction action, AdType adType, const SdkText& adSdkName,
                            const SdkText& placement) = 0;
    // From the SDK's special-events component: the application went to the background (true) or
    // came back (false); the SDK cuts its sessions there.
    virtual void SetApplicationPaused(bool paused) = 0;
};

// Turns every call into a ReportCall for its sink: a ReportFile on a desktop, a ReportRecorder in
// tests, a NullReportSink when nothing is installed.
//   initialize          {}
//   addProgressionEvent {"status":"start","names":["Level_3"]}  (one or three names)
//   addDesignEvent      {"name":"a:b:c:d"} or {"name":"a:b:c:d","value":1.5}
//   addAdEvent          {"action":"loaded","adType":"banner","adSdkName":"...","placement":"..."}
//   applicationPause    {"paused":true}
class ReportingAnalytics : public Analytics {
public:
    explicit ReportingAnalytics(std::shared_ptr<ReportSink> sink);

    void Initialize() override;
    void AddProgressionEvent(ProgressionStatus status, const SdkText& progression01) override;
    void AddProgressionEvent(ProgressionStatus status, const SdkText& progression01,
                             const SdkText& progression02, const SdkText& progression03) override;
    void AddDesignEvent(const SdkText& eventName) override;
    void AddDesignEvent(const SdkText& eventName, float value) override;
    void AddAdEvent(AdAction action, AdType adType, const SdkText& adSdkName,
                    const SdkText& placement) override;
    void SetApplicationPaused(bool paused) override;

    const std::shared_ptr<ReportSink>& Sink() const { return sink_; }

private:
    std::shared_ptr<ReportSink> sink_;
};

}  // namespace engine
