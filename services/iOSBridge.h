#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// App-tracking authorisation and the advertising identifier. Only iOS has them; every other
// platform, this desktop included, answers with the fixed values of a device that never asked.
class iOSBridge {
public:
    enum class AuthorizationTrackingStatus : std::int32_t {
        NOT_DETERMINED = 0,
        RESTRICTED = 1,
        DENIED = 2,
        AUTHORIZED = 3,
    };

    iOSBridge() = delete;

    // Nothing to ask without the operating system's prompt.
    static void RequestAuthorizationTracking();
    // NOT_DETERMINED: the player was never asked.
    static AuthorizationTrackingStatus GetAuthorizationTrackingStatus();
    // Empty: there is no advertising identifier.
    static std::string IDFA();
};

std::string_view ToString(iOSBridge::AuthorizationTrackingStatus status);
