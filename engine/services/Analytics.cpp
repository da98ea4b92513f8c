/*
 * Turns each analytics call into one named ReportCall, fills its JSON arguments and writes it to
 * the sink at once. The ToString overloads supply the words for enum arguments, and ReportValue
 * converts texts and numbers. The sink is the only state, so calls don't depend on one another and
 * reach it in the order they are made.
 */
#include "engine/services/Analytics.h"

namespace engine {

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// at a newly added one. The return after it serves Undefined and any number cast to the enum from
// outside its enumerators.
std::string_view ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
        case ProgressionStatus::Undefined:
            break;
    }
    return "undefined";
}

std::string_view ToString(AdAction action) {
    switch (action) {
        case AdAction::Loaded:
            return "loaded";
        case AdAction::Clicked:
            return "clicked";
        case AdAction::Show:
            return "show";
        case AdAction::Undefined:
            break;
    }
    return "undefined";
}

std::string_view ToString(AdType type) {
    switch (type) {
        case AdType::Interstitial:
            return "interstitial";
        case AdType::RewardedVideo:
            return "rewardedVideo";
        case AdType::Banner:
            return "banner";
        case AdType::Undefined:
            break;
    }
    return "undefined";
}

// A null sink is swapped for a NullReportSink here, which lets every method write through sink_
// without testing it.
ReportingAnalytics::ReportingAnalytics(std::shared_ptr<ReportSink> sink)
    : sink_(sink ? std::move(sink) : std::make_shared<NullReportSink>()) {}

void ReportingAnalytics::Initialize() {
    sink_->Write({"initialize", nlohmann::ordered_json::object()});
}

void ReportingAnalytics::AddProgressionEvent(ProgressionStatus status, const SdkText& progression01) {
    ReportCall call{"addProgressionEvent"};
    call.args["status"] = ToString(status);
    // array() keeps a single name wrapped, as in ["Level_3"], so readers find a list from both
    // overloads.
    call.args["names"] = nlohmann::ordered_json::array({ReportValue(progression01)});
    sink_->Write(call);
}

void ReportingAnalytics::AddProgressionEvent(ProgressionStatus status, const SdkText& progression01,
                                             const SdkText& progression02, const SdkText& progression03) {
    ReportCall call{"addProgressionEvent"};
    call.args["status"] = ToString(status);
    call.args["names"] = nlohmann::ordered_json::array(
        {ReportValue(progression01), ReportValue(progression02), ReportValue(progression03)});
    sink_->Write(call);
}

void ReportingAnalytics::AddDesignEvent(const SdkText& eventName) {
    ReportCall call{"addDesignEvent"};
    call.args["name"] = ReportValue(eventName);
    sink_->Write(call);
}

// An event with value 0 still carries the "value" key; only the overload without a value leaves it
// out.
void ReportingAnalytics::AddDesignEvent(const SdkText& eventName, float value) {
    ReportCall call{"addDesignEvent"};
    call.args["name"] = ReportValue(eventName);
    call.args["value"] = ReportValue(value);
    sink_->Write(call);
}

void ReportingAnalytics::AddAdEvent(AdAction action, AdType adType, const SdkText& adSdkName,
                                    const SdkText& placement) {
    ReportCall call{"addAdEvent"};
    call.args["action"] = ToString(action);
    call.args["adType"] = ToString(adType);
    call.args["adSdkName"] = ReportValue(adSdkName);
    call.args["placement"] = ReportValue(placement);
    sink_->Write(call);
}

void ReportingAnalytics::SetApplicationPaused(bool paused) {
    ReportCall call{"applicationPause"};
    call.args["paused"] = paused;
    sink_->Write(call);
}

}  // namespace engine
