#pragma once
#include "engine/core/Component.h"
#include "engine/services/Attribution.h"

// Starts the attribution SDK before its first frame and receives the SDK's conversion callbacks.
class AttributionInitializer : public engine::Component, public engine::AttributionCallbackReceiver {
public:
    void Start() override;

    // Each hands the SDK's log its own name and the text it got, nothing else.
    void OnConversionDataReceived(const engine::SdkText& conversionData) override;
    void OnConversionDataFailed(const engine::SdkText& error) override;
    void OnAppOpenAttributionReceived(const engine::SdkText& attributionData) override;
    void OnAppOpenAttributionFailed(const engine::SdkText& error) override;
};
