/*
 * Brings up the attribution SDK with the developer key held in Settings and passes the text of its
 * callbacks on to the SDK's log. Start hands this component over as the receiver, so it must stay
 * alive for as long as the service may call back.
 */
#include "services/AttributionInitializer.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "services/Settings.h"

void AttributionInitializer::Start() {
    auto settings = Settings::Instance();
    if (!settings) {
        // Without the asset there is no key, so the service is not even fetched.
        engine::Log::Error(
            "AttributionInitializer: the Settings asset is missing; the attribution SDK is not started");
        return;
    }
    auto attribution = engine::Services::GetAttribution();
    // Initialize comes first so that the key and the receiver are in place when the SDK starts.
    attribution->Initialize(settings->attributionDevKey, engine::Application::Identifier(), this);
    attribution->Start();
}

void AttributionInitializer::OnConversionDataReceived(const engine::SdkText& conversionData) {
    engine::Services::GetAttribution()->Log("OnConversionDataReceived", conversionData);
}

void AttributionInitializer::OnConversionDataFailed(const engine::SdkText& error) {
    engine::Services::GetAttribution()->Log("OnConversionDataFailed", error);
}

void AttributionInitializer::OnAppOpenAttributionReceived(const engine::SdkText& attributionData) {
    engine::Services::GetAttribution()->Log("OnAppOpenAttributionReceived", attributionData);
}

void AttributionInitializer::OnAppOpenAttributionFailed(const engine::SdkText& error) {
    engine::Services::GetAttribution()->Log("OnAppOpenAttributionFailed", error);
}
