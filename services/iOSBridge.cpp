/*
 * Answers with constants and keeps no state, so requesting authorisation changes nothing: the
 * status stays NOT_DETERMINED and the identifier empty.
 */
#include "services/iOSBridge.h"

void iOSBridge::RequestAuthorizationTracking() {}

iOSBridge::AuthorizationTrackingStatus iOSBridge::GetAuthorizationTrackingStatus() {
    return AuthorizationTrackingStatus::NOT_DETERMINED;
}

std::string iOSBridge::IDFA() {
    return {};
}

std::string_view ToString(iOSBridge::AuthorizationTrackingStatus status) {
    using S = iOSBridge::AuthorizationTrackingStatus;
    switch (status) {
        case S::NOT_DETERMINED:
            return "NOT_DETERMINED";
        case S::RESTRICTED:
            return "RESTRICTED";
        case S::DENIED:
            return "DENIED";
        case S::AUTHORIZED:
            return "AUTHORIZED";
    }
    // Only a number cast to the enum that matches no name gets here, and it reads as empty text.
    return {};
}
