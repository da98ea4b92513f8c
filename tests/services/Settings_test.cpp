/*
 * Loads the Settings asset from a sandboxed content folder and checks how its values are cached
 * and how deployment secrets override them. A secret can come from the asset, from an environment
 * variable or from a file in the configuration folder, and the tests pin which source wins and
 * which warning is logged. Since a loaded asset stays cached, a test that changes the sources must
 * clear the content cache before it reads again.
 */
#include "services/Settings.h"

#include <gtest/gtest.h>

#include "ServicesFixture.h"

using namespace engine;
using fizz::test::ServicesSandbox;
using nlohmann::json;

namespace {
using SettingsAsset = ServicesSandbox;
const std::string kDeployedKey = "D3pl0y3dKeyAbcdefghij";  // 21 letters and digits
const std::string kAssetKey = "AssetKey0123456789abc";
}  // namespace

TEST(SettingsPath, IsTheAuthoringProjectsPlace) {
    EXPECT_STREQ(Settings::TOVANI_SETTINGS_PATH, "Assets/TovaniSDK.Base/Resources/Settings.asset");
}

TEST_F(SettingsAsset, LoadedOnceByNameAndCachedUntilItIsGone) {
    WriteSettings({{"analyticsAndroidGameKey", "first"}, {"eventTrackingIOSToken", "t1"}});
    Ref<Settings> first = Settings::Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->analyticsAndroidGameKey, "first");
    EXPECT_EQ(first->eventTrackingIOSToken, "t1");

    // A second read does not go back to the file.
    WriteSettings({{"analyticsAndroidGameKey", "second"}});
    // Compares addresses, so a fresh object with equal contents would fail as well.
    EXPECT_EQ(Settings::Instance().Get(), first.Get());
    EXPECT_EQ(Settings::Instance()->analyticsAndroidGameKey, "first");

    // Once the loaded asset is gone, the next read loads it afresh.
    Content::ClearCache();
    // The handle is still in scope but now tests false, so holding a Ref does not keep the asset
    // alive once the cache is cleared.
    EXPECT_FALSE(first);
    Ref<Settings> again = Settings::Instance();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->analyticsAndroidGameKey, "second");
    // The second file leaves this field out, so the reload gives the empty default and not the
    // earlier "t1".
    EXPECT_EQ(again->eventTrackingIOSToken, "");
}

TEST_F(SettingsAsset, MissingAssetIsEmptyWithAnError) {
    // The sandbox creates the resources folder but no Settings.json, so this read finds nothing.
    EXPECT_FALSE(Settings::Instance());
    EXPECT_TRUE(log_->AnyContaining("Settings", LogLevel::Error)) << LogText();
    // Packaged later (a new content root): found on the next read.
    WriteSettings(json::object());
    Content::ClearCache();
    // An asset with no fields at all still loads.
    EXPECT_TRUE(Settings::Instance());
}

TEST_F(SettingsAsset, TheShippedResourceHoldsNoKeysOrTokens) {
    // The sandbox has unset the secret variables and moved the configuration folder, so a value
    // found below would have to come from the shipped asset itself. The sandbox destructor puts
    // the old content root back.
    Content::SetRoot(FIZZ_CONTENT_DIR);
    Ref<Settings> shipped = Settings::Instance();
    ASSERT_TRUE(shipped) << LogText();
    for (const std::string* value :
         {&shipped->analyticsAndroidGameKey, &shipped->analyticsAndroidSecretKey,
          &shipped->analyticsIOSGameKey, &shipped->analyticsIOSSecretKey, &shipped->eventTrackingAndroidToken,
          &shipped->eventTrackingIOSToken, &shipped->attributionDevKey})
        EXPECT_EQ(*value, "");
    EXPECT_TRUE(log_->Lines().empty()) << LogText();
}

TEST_F(SettingsAsset, DeploymentSecretsReplaceTheAssetsAndNeverReachTheLog) {
    struct Case {
        const char* what;
        std::string inAsset, inEnvironment, inFile;
        std::string expected;
        const char* warning;  // a fragment, or null for no log line at all
    };
    // The environment beats the file, and either one beats the asset. A warning is due as soon as
    // the asset holds a key, whether that key is used or replaced.
    const Case cases[] = {
        {"nothing anywhere", "", "", "", "", nullptr},
        {"environment", "", kDeployedKey, "", kDeployedKey, nullptr},
        {"file", "", "", kDeployedKey, kDeployedKey, nullptr},
        {"environment before file", "", kDeployedKey, kAssetKey, kDeployedKey, nullptr},
        {"deployment replaces the asset's", kAssetKey, "", kDeployedKey, kDeployedKey,
         "is replaced by the deployment"},
        {"the asset's alone is used, with a warning", kAssetKey, "", "", kAssetKey,
         "comes from the Settings asset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log_->Clear();
        // Without this, Instance would hand back the asset loaded by the previous case.
        Content::ClearCache();
        // WriteSecretFile leaves its file readable by the owner and not writable, so the old one
        // is removed rather than overwritten. This also keeps one case's file from leaking into
        // the next.
        std::filesystem::remove(ConfigHome() / "fizz" / Secrets::kAttributionDevKeyFile);
        // The field is written even when it is empty, and an empty value counts as no key: the
        // first three cases expect no warning.
        WriteSettings({{"attributionDevKey", c.inAsset}});
        devKey.Set(c.inEnvironment.empty() ? nullptr : c.inEnvironment.c_str());
        if (!c.inFile.empty()) WriteSecretFile(Secrets::kAttributionDevKey, c.inFile);

        Ref<Settings> settings = Settings::Instance();
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->attributionDevKey, c.expected);
        if (c.warning) {
            EXPECT_TRUE(log_->AnyContaining(c.warning, LogLevel::Warning)) << LogText();
            // Exactly one line, so the warning is neither repeated nor joined by another message.
            EXPECT_EQ(log_->Lines().size(), 1u) << LogText();
        } else {
            EXPECT_TRUE(log_->Lines().empty()) << LogText();
        }
        EXPECT_EQ(LogText().find(kDeployedKey), std::string::npos);
        EXPECT_EQ(LogText().find(kAssetKey), std::string::npos);
    }
}

TEST_F(SettingsAsset, EventTrackingTokensFollowTheSameRule) {
    WriteSettings({{"eventTrackingAndroidToken", "asset-android"}, {"eventTrackingIOSToken", ""}});
    androidToken.Set("deployed-android");
    WriteSecretFile(Secrets::kEventTrackingIOSToken, "deployed-ios");
    Ref<Settings> settings = Settings::Instance();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->eventTrackingAndroidToken, "deployed-android");
    EXPECT_EQ(settings->eventTrackingIOSToken, "deployed-ios");
    // The message names the field and not its value, which the loop below confirms.
    EXPECT_TRUE(log_->AnyContaining("eventTrackingAndroidToken written in the Settings asset is replaced",
                                    LogLevel::Warning))
        << LogText();
    for (const char* secret : {"asset-android", "deployed-android", "deployed-ios"})
        EXPECT_EQ(LogText().find(secret), std::string::npos) << secret;
}
