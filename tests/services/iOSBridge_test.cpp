#include "services/iOSBridge.h"

#include <gtest/gtest.h>

// A platform without app-tracking authorisation answers as a device that was never asked.
TEST(iOSBridge, AnswersWithTheFixedValuesOfAPlatformWithoutTrackingAuthorisation) {
    iOSBridge::RequestAuthorizationTracking();
    EXPECT_EQ(iOSBridge::GetAuthorizationTrackingStatus(),
              iOSBridge::AuthorizationTrackingStatus::NOT_DETERMINED);
    EXPECT_EQ(iOSBridge::IDFA(), "");
    EXPECT_EQ(static_cast<int>(iOSBridge::AuthorizationTrackingStatus::AUTHORIZED), 3);
    EXPECT_EQ(ToString(iOSBridge::AuthorizationTrackingStatus::DENIED), "DENIED");
}
