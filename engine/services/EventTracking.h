#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/services/ReportSink.h"

namespace engine {

// The event-tracking SDK's description of an event.
struct EventDetails {
    SdkText name;
    SdkText category;
    SdkText element;
    SdkText action;
};

// The SDK's standard level events.
enum class LevelEventKind { Start, Finish, Fail };
struct LevelUserEvent {
    LevelEventKind kind = LevelEventKind::Start;
    SdkText elementName;
    SdkText elementId;
};

// The SDK's standard ad events: load, open, close, click and show for each ad format.
enum class AdFormat { Interstitial, Rewarded, Banner };
enum class AdEventKind { Load, Open, Close, Click, Show };
struct AdUserEvent {
    AdFormat format = AdFormat::Interstitial;
    AdEventKind kind = AdEventKind::Load;
    SdkText adSdkName;
    SdkText adNetwork;
    SdkText adPlacement;
};

// A custom user event: an event-details record with a value in a unit.
enum class EventUnit { Count, Seconds };
struct CustomUserEvent {
    EventDetails details;
    double value = 0;
    EventUnit unit = EventUnit::Count;
};

using UserEvent = std::variant<LevelUserEvent, AdUserEvent, CustomUserEvent>;

// The SDK's event names: "levelStart", "levelFinish", "levelFail", "interstitialLoad" ...
// "bannerShow", "custom".
std::string EventName(const UserEvent& event);
// "count", "seconds".
std::string_view ToString(EventUnit unit);

// The event-tracking SDK: the operations the game calls, nothing more. Main thread only.
class EventTracking {
public:
    virtual ~EventTracking() = default;

    // The SDK component's release API tokens. Secrets: never written anywhere by a back end.
    virtual void SetAndroidReleaseApiToken(const SdkText& token) = 0;
    virtual void SetIOSReleaseApiToken(const SdkText& token) = 0;

    virtual void PublishEvent(const SdkText& eventName) = 0;
    virtual void PublishEvent(const EventDetails& details) = 0;
    virtual void PublishUserEvent(const UserEvent& event) = 0;
};

// Turns every call into a ReportCall for its sink:
//   setAndroidReleaseApiToken, setIOSReleaseApiToken  {"tokenLength":32}  (null when absent)
//   publishEvent        {"name":"..."}
//   publishEventDetails {"name":...,"category":...,"element":...,"action":...}
//   publishUserEvent    {"event":"levelStart","elementName":...,"elementId":...}
//                       {"event":"bannerClick","adSdkName":...,"adNetwork":...,"adPlacement":...}
//                       {"event":"custom","name":...,"category":...,"element":...,"action":...,
//                        "value":1.5,"unit":"seconds"}
// The tokens are kept, as the SDK's component keeps them, but only their lengths are reported.
class ReportingEventTracking : public EventTracking {
public:
    explicit ReportingEventTracking(std::shared_ptr<ReportSink> sink);

    void SetAndroidReleaseApiToken(const SdkText& token) override;
    void SetIOSReleaseApiToken(const SdkText& token) override;
    void PublishEvent(const SdkText& eventName) override;
    void PublishEvent(const EventDetails& details) override;
    void PublishUserEvent(const UserEvent& event) override;

    const SdkText& AndroidReleaseApiToken() const { return androidToken_; }
    const SdkText& IOSReleaseApiToken() const { return iosToken_; }
    const std::shared_ptr<ReportSink>& Sink() const { return sink_; }

private:
    std::shared_ptr<ReportSink> sink_;
    SdkText androidToken_;
    SdkText iosToken_;
};

}  // namespace engine
