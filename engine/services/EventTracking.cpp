/*
 * Turns event-tracking calls into named JSON records for a sink. Each token or publish method
 * builds a ReportCall, fills its arguments through the ReportValue helpers and writes it before
 * returning, so the sink sees records in call order. A user event is a variant: its name comes
 * from the alternative it holds, and that alternative's own fields follow. The object's state is
 * the sink and the latest token for each platform.
 */
#include "engine/services/EventTracking.h"

namespace engine {

namespace {
std::string_view LevelEventName(LevelEventKind kind) {
    switch (kind) {
        case LevelEventKind::Start:
            return "levelStart";
        case LevelEventKind::Finish:
            return "levelFinish";
        case LevelEventKind::Fail:
            return "levelFail";
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer.
    return "levelUndefined";
}

std::string_view AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::Banner:
            return "banner";
    }
    return "undefined";
}

// The second half of an ad event name. It starts with a capital because it is glued to the
// lower-case format: Rewarded with Close gives "rewardedClose".
std::string_view AdEventKindName(AdEventKind kind) {
    switch (kind) {
        case AdEventKind::Load:
            return "Load";
        case AdEventKind::Open:
            return "Open";
        case AdEventKind::Close:
            return "Close";
        case AdEventKind::Click:
            return "Click";
        case AdEventKind::Show:
            return "Show";
    }
    return "Undefined";
}

// The JSON object keeps insertion order, so the order of these assignments is the field order in
// the report. Absent texts still get their key, with null as the value.
void AddDetails(nlohmann::ordered_json& args, const EventDetails& details) {
    args["name"] = ReportValue(details.name);
    args["category"] = ReportValue(details.category);
    args["element"] = ReportValue(details.element);
    args["action"] = ReportValue(details.action);
}
}  // namespace

std::string EventName(const UserEvent& event) {
    if (auto* level = std::get_if<LevelUserEvent>(&event)) return std::string(LevelEventName(level->kind));
    if (auto* ad = std::get_if<AdUserEvent>(&event))
        return std::string(AdFormatName(ad->format)) + std::string(AdEventKindName(ad->kind));
    return "custom";
}

std::string_view ToString(EventUnit unit) {
    switch (unit) {
        case EventUnit::Count:
            return "count";
        case EventUnit::Seconds:
            return "seconds";
    }
    return "undefined";
}

// A null sink is replaced by one that drops its calls, so the methods below can use sink_ without
// checking it.
ReportingEventTracking::ReportingEventTracking(std::shared_ptr<ReportSink> sink)
    : sink_(sink ? std::move(sink) : std::make_shared<NullReportSink>()) {}

// Each call replaces the kept token, and an absent one clears it.
void ReportingEventTracking::SetAndroidReleaseApiToken(const SdkText& token) {
    androidToken_ = token;
    ReportCall call{"setAndroidReleaseApiToken"};
    call.args["tokenLength"] = ReportSecretLength(token);
    sink_->Write(call);
}

void ReportingEventTracking::SetIOSReleaseApiToken(const SdkText& token) {
    iosToken_ = token;
    ReportCall call{"setIOSReleaseApiToken"};
    call.args["tokenLength"] = ReportSecretLength(token);
    sink_->Write(call);
}

void ReportingEventTracking::PublishEvent(const SdkText& eventName) {
    ReportCall call{"publishEvent"};
    call.args["name"] = ReportValue(eventName);
    sink_->Write(call);
}

void ReportingEventTracking::PublishEvent(const EventDetails& details) {
    ReportCall call{"publishEventDetails"};
    AddDetails(call.args, details);
    sink_->Write(call);
}

// The event name goes in first, so it leads the arguments whichever alternative supplies the rest.
void ReportingEventTracking::PublishUserEvent(const UserEvent& event) {
    ReportCall call{"publishUserEvent"};
    call.args["event"] = EventName(event);
    if (auto* level = std::get_if<LevelUserEvent>(&event)) {
        call.args["elementName"] = ReportValue(level->elementName);
        call.args["elementId"] = ReportValue(level->elementId);
    } else if (auto* ad = std::get_if<AdUserEvent>(&event)) {
        call.args["adSdkName"] = ReportValue(ad->adSdkName);
        call.args["adNetwork"] = ReportValue(ad->adNetwork);
        call.args["adPlacement"] = ReportValue(ad->adPlacement);
    } else if (auto* custom = std::get_if<CustomUserEvent>(&event)) {
        AddDetails(call.args, custom->details);
        // A NaN or infinite value arrives as text here, so readers of the report cannot count on a
        // number.
        call.args["value"] = ReportValue(custom->value);
        call.args["unit"] = ToString(custom->unit);
    }
    sink_->Write(call);
}

}  // namespace engine
