/*
 * Attribution calls become ReportCalls written to the sink, with the developer key reduced to its
 * length before it gets there.
 */
#include "engine/services/Attribution.h"

#include "engine/core/Log.h"

namespace engine {

ReportingAttribution::ReportingAttribution(std::shared_ptr<ReportSink> sink)
    : sink_(sink ? std::move(sink) : std::make_shared<NullReportSink>()) {}

void ReportingAttribution::Initialize(const SdkText& devKey, const SdkText& appId,
                                      AttributionCallbackReceiver* receiver) {
    receiver_ = receiver;
    // The absence test comes first because devKey is dereferenced next. The engine:: qualifier is
    // needed since plain Log names this class's own method here.
    if (!devKey || devKey->empty())
        engine::Log::Warning("Attribution SDK: initialised without a developer key");
    ReportCall call{"initialize"};
    call.args["devKeyLength"] = ReportSecretLength(devKey);
    call.args["appId"] = ReportValue(appId);
    call.args["receiver"] = receiver != nullptr;
    sink_->Write(call);
}

void ReportingAttribution::Start() {
    sink_->Write({"start", nlohmann::ordered_json::object()});
}

void ReportingAttribution::Log(const SdkText& methodName, const SdkText& text) {
    ReportCall call{"log"};
    call.args["methodName"] = ReportValue(methodName);
    call.args["text"] = ReportValue(text);
    sink_->Write(call);
}

}  // namespace engine
