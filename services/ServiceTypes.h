#pragma once

// Registers the authored types of services/: TovaniSDK, AttributionInitializer, the Settings
// asset and the enumerations of the tracking facade and iOSBridge. Call once at start-up.
void RegisterServiceTypes();
