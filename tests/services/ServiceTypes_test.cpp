/*
 * Registers the service types in the global type registry, then looks them up by name: two
 * components, one asset with its field names, and one enumeration. Registration has to come first,
 * as the lookups read the registry it fills.
 */
#include "services/ServiceTypes.h"

#include <gtest/gtest.h>

#include "engine/scene/TypeRegistry.h"

using engine::TypeKind;
using engine::TypeRegistry;

TEST(ServiceTypes, RegistersTheComponentsTheAssetAndItsSevenFields) {
    RegisterServiceTypes();
    RegisterServiceTypes();  // idempotent, as the app may call it once per test
    const auto& registry = TypeRegistry::Global();
    for (const char* component : {"TovaniSDK", "AttributionInitializer"}) {
        const auto* info = registry.Find(component);
        // Stops the test on a failed lookup, because the next line dereferences info.
        ASSERT_NE(info, nullptr) << component;
        EXPECT_EQ(info->kind, TypeKind::Component);
    }
    const auto* settings = registry.Find("Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->kind, TypeKind::Asset);
    std::vector<std::string> fields;
    for (const auto& field : settings->fields) fields.push_back(field.name);
    // Vectors compare element by element, so a moved field fails here just as a renamed one does.
    EXPECT_EQ(fields, (std::vector<std::string>{"analyticsAndroidGameKey", "analyticsAndroidSecretKey",
                                                "analyticsIOSGameKey", "analyticsIOSSecretKey",
                                                "eventTrackingAndroidToken", "eventTrackingIOSToken",
                                                "attributionDevKey"}));
    const auto* status = registry.Find("AuthorizationTrackingStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->enumMembers.size(), 4u);
}
