#pragma once
#include <memory>

#include "engine/services/ReportSink.h"

namespace engine {

// Receives the attribution SDK's conversion callbacks, each with the SDK's text.
class AttributionCallbackReceiver {
public:
    virtual ~AttributionCallbackReceiver() = default;
    virtual void OnConversionDataReceived(const SdkText& conversionData) = 0;
    virtual void OnConversionDataFailed(const SdkText& error) = 0;
    virtual void OnAppOpenAttributionReceived(const SdkText& attributionData) = 0;
    virtual void OnAppOpenAttributionFailed(const SdkText& error) = 0;
};

// The attribution SDK: the operations the game calls, nothing more. Main thread only.
class Attribution {
public:
    virtual ~Attribution() = default;

    // `devKey` is a secret: never written anywhere by a back end. `receiver` may be null.
    virtual void Initialize(const SdkText& devKey, const SdkText& appId,
                            AttributionCallbackReceiver* receiver) = 0;
    virtual void Start() = 0;
    virtual void Log(const SdkText& methodName, const SdkText& text) = 0;
};

// Turns every call into a ReportCall for its sink:
//   initialize {"devKeyLength":21,"appId":"...","receiver":true}  (devKeyLength null when absent)
//   start      {}
//   log        {"methodName":"...","text":"..."}
// A desktop has no attribution server, so no conversion callback ever arrives. Initialising with
// an absent or empty developer key logs a warning, as the SDK reports its own errors.
class ReportingAttribution : public Attribution {
public:
    explicit ReportingAttribution(std::shared_ptr<ReportSink> sink);

    void Initialize(const SdkText& devKey, const SdkText& appId,
                    AttributionCallbackReceiver* receiver) override;
    void Start() override;
    void Log(const SdkText& methodName, const SdkText& text) override;

    // The receiver given to Initialize, for identity checks in tests. Transient: the receiver may
    // be gone by now, so never call through it.
    const AttributionCallbackReceiver* Receiver() const { return receiver_; }
    const std::shared_ptr<ReportSink>& Sink() const { return sink_; }

private:
    std::shared_ptr<ReportSink> sink_;
    const AttributionCallbackReceiver* receiver_ = nullptr;
};

}  // namespace engine
