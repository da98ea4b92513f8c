// A whole run on a desktop: the start-up in a test scene, then every tracking operation, read back
// from the report files the run leaves in its data folder.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Services.h"
#include "services/AttributionInitializer.h"
#include "services/TovaniSDK.h"
#include "support/Modules.h"

using namespace engine;
using fizz::test::ServicesSandbox;
using nlohmann::json;
using Tracking = TovaniSDK::Tracking;

namespace {

const std::string kDevKey = "Zq9Wx8Ec7Rv6Tb5Yn4Um3";  // 21 letters and digits
const std::string kAndroidToken = "etAndroidTok3n-0042";
const std::string kIosToken = "etIosTok3n-0077";

// One report line cut down to what a test can predict: the session and time stamps are left out,
// as they are not known beforehand. The defaulted comparison lets whole lists be checked with a
// single EXPECT_EQ, so order and number of calls matter as well as their content.
struct Line {
    std::string call;
    json args;
    bool operator==(const Line&) const = default;
};

// Sends the services' calls to report files under the sandbox's data folder. The base class is
// built first, so the temporary folder is there when the constructor names it, and the reports are
// in place before a test creates the SDK object.
class DesktopRun : public ServicesSandbox {
protected:
    DesktopRun() { Services::UseDesktopReports(DataDir()); }

    // A report holds one JSON document a line. Text that does not parse throws, so a broken line
    // fails the test instead of being skipped.
    std::vector<json> Read(const char* file) {
        std::vector<json> lines;
        for (const auto& text : ReadLines(ReportFolder(DataDir()) / file)) lines.push_back(json::parse(text));
        return lines;
    }
    std::vector<Line> Calls(const char* file) {
        std::vector<Line> calls;
        for (const auto& line : Read(file)) calls.push_back({line["call"], line["args"]});
        return calls;
    }
    // Joins the captured log and the raw text of the three reports. The text stays unparsed, so a
    // secret would be found in a field name or a stamp as well as in the arguments.
    std::string Everything() {
        std::string all = LogText();
        for (const char* file : {kAnalyticsReportFile, kAttributionReportFile, kEventTrackingReportFile})
            all += ReadFile(ReportFolder(DataDir()) / file);
        return all;
    }

};

// Text for a failed comparison, one call a line, as gtest has no readable form of its own for
// Line.
std::string Describe(const std::vector<Line>& calls) {
    std::string out;
    for (const auto& c : calls) out += c.call + " " + c.args.dump() + "\n";
    return out;
}

}  // namespace

TEST_F(DesktopRun, StartUpAndEveryTrackingCallLandInTheRightReportFile) {
    // Both tokens come from the asset here, the sandbox having unset their environment variables,
    // while the developer key comes from the environment. The tokens have to be in place before
    // the component is added, because they are handed over at that moment.
    WriteSettings({{"eventTrackingAndroidToken", kAndroidToken}, {"eventTrackingIOSToken", kIosToken}});
    devKey.Set(kDevKey.c_str());

    runtime.SetActiveScene(runtime.CreateScene("Main"));
    SceneObject::Create("TovaniSDK")->AddComponent<TovaniSDK>();
    // One frame lets the attribution SDK initialise and start, so the callback made by hand
    // further down is the third line of its report.
    runtime.Step(1.0f / 60);

    // Level 3 is reported as Level_3. The two empty strings are dropped from the analytics names,
    // but event tracking keeps an empty elementName.
    Tracking::TrackLevelStart(3, "", "");
    Tracking::TrackLevelComplete(3, "", "");
    // Analytics lists both details after the level; event tracking carries boss as its elementName
    // and has no field for slow.
    Tracking::TrackLevelFail(4, "boss", "slow");
    Tracking::TrackEvent("tutorial");
    // Analytics gets the four parts joined with colons, a:b:c:d, and event tracking gets them as
    // separate fields.
    Tracking::TrackEvent("a", "b", "c", "d");
    // The count goes in as 2.0f and is expected as 2: JSON numbers compare by value, so integer or
    // floating point makes no difference.
    Tracking::TrackEventCount("coins", "shop", "pack", "buy", 2.0f);
    Tracking::TrackEventDuration("a", "b", "c", "d", 1.5);
    // Of the three ad calls just the interstitial load has an analytics line; the banner show and
    // the rewarded open appear in event tracking alone. In that analytics line adSdkName holds
    // net, the network argument, and sdk is absent.
    Tracking::TrackInterstitial(Tracking::AdEvent::Load, "sdk", "net", "menu");
    Tracking::TrackBanner(Tracking::AdEvent::Show, "sdk", "net", "bottom");
    Tracking::TrackRewarded(Tracking::AdEvent::Open, "sdk", "net", "shop");
    // Calls the attribution receiver directly, in place of an answer from the SDK. It sits on the
    // second child of the SDK object.
    TovaniSDK::Instance()
        ->sceneObject()
        .Child(1)
        ->GetComponent<AttributionInitializer>()
        ->OnConversionDataReceived("organic");

    const std::vector<Line> analytics{
        {"initialize", json::object()},
        {"addProgressionEvent", {{"status", "start"}, {"names", {"Level_3"}}}},
        {"addProgressionEvent", {{"status", "complete"}, {"names", {"Level_3"}}}},
        {"addProgressionEvent", {{"status", "fail"}, {"names", {"Level_4", "boss", "slow"}}}},
        {"addDesignEvent", {{"name", "tutorial"}}},
        {"addDesignEvent", {{"name", "a:b:c:d"}}},
        {"addDesignEvent", {{"name", "coins:shop:pack:buy"}, {"value", 2}}},
        {"addDesignEvent", {{"name", "a:b:c:d"}, {"value", 1.5}}},
        {"addAdEvent",
         {{"action", "loaded"}, {"adType", "interstitial"}, {"adSdkName", "net"}, {"placement", "menu"}}},
    };
    // Tokens are reported by length, 19 for Android and 15 for iOS, and both are handed over
    // whatever the platform of the run.
    const std::vector<Line> eventTracking{
        {"setAndroidReleaseApiToken", {{"tokenLength", kAndroidToken.size()}}},
        {"setIOSReleaseApiToken", {{"tokenLength", kIosToken.size()}}},
        {"publishUserEvent", {{"event", "levelStart"}, {"elementName", ""}, {"elementId", "Level_3"}}},
        {"publishUserEvent", {{"event", "levelFinish"}, {"elementName", ""}, {"elementId", "Level_3"}}},
        {"publishUserEvent", {{"event", "levelFail"}, {"elementName", "boss"}, {"elementId", "Level_4"}}},
        {"publishEvent", {{"name", "tutorial"}}},
        {"publishEventDetails", {{"name", "a"}, {"category", "b"}, {"element", "c"}, {"action", "d"}}},
        {"publishUserEvent",
         {{"event", "custom"},
          {"name", "coins"},
          {"category", "shop"},
          {"element", "pack"},
          {"action", "buy"},
          {"value", 2},
          {"unit", "count"}}},
        {"publishUserEvent",
         {{"event", "custom"},
          {"name", "a"},
          {"category", "b"},
          {"element", "c"},
          {"action", "d"},
          {"value", 1.5},
          {"unit", "seconds"}}},
        {"publishUserEvent",
         {{"event", "interstitialLoad"},
          {"adSdkName", "sdk"},
          {"adNetwork", "net"},
          {"adPlacement", "menu"}}},
        {"publishUserEvent",
         {{"event", "bannerShow"}, {"adSdkName", "sdk"}, {"adNetwork", "net"}, {"adPlacement", "bottom"}}},
        {"publishUserEvent",
         {{"event", "rewardedOpen"}, {"adSdkName", "sdk"}, {"adNetwork", "net"}, {"adPlacement", "shop"}}},
    };
    // The app id is the identifier the sandbox gives the application.
    const std::vector<Line> attribution{
        {"initialize", {{"devKeyLength", 21}, {"appId", "com.tovani.fizz.test"}, {"receiver", true}}},
        {"start", json::object()},
        {"log", {{"methodName", "OnConversionDataReceived"}, {"text", "organic"}}},
    };
    EXPECT_EQ(Calls(kAnalyticsReportFile), analytics) << Describe(Calls(kAnalyticsReportFile));
    EXPECT_EQ(Calls(kEventTrackingReportFile), eventTracking) << Describe(Calls(kEventTrackingReportFile));
    EXPECT_EQ(Calls(kAttributionReportFile), attribution) << Describe(Calls(kAttributionReportFile));

    // One session across the three files, every line stamped.
    for (const char* file : {kAnalyticsReportFile, kAttributionReportFile, kEventTrackingReportFile})
        for (const auto& line : Read(file)) {
            EXPECT_EQ(line["session"], ReportSessionId());
            EXPECT_TRUE(line["time"].is_string());
        }
    // Completion is logged as finish, although its analytics status reads complete.
    EXPECT_EQ(log_->Count("Track Progress:start"), 1);
    EXPECT_EQ(log_->Count("Track Progress:finish"), 1);
    EXPECT_EQ(log_->Count("Track Progress:fail"), 1);
}

TEST_F(DesktopRun, KeysAndTokensReachNeitherTheReportsNorTheLog) {
    // Every source a secret can come from: the environment, a file, and the asset itself.
    const std::string assetKey = "AssetKeyQwertyUiop123";
    const std::string fileToken = "iosTokenFromFile-31337";
    // The developer key is given twice, in the asset and in the environment, and neither value may
    // show up, whichever one is used. The iOS token has its file as its one source.
    WriteSettings({{"analyticsAndroidGameKey", "analyticsGameKey-1"},
                   {"analyticsAndroidSecretKey", "analyticsSecret-2"},
                   {"eventTrackingAndroidToken", kAndroidToken},
                   {"attributionDevKey", assetKey}});
    devKey.Set(kDevKey.c_str());
    WriteSecretFile(Secrets::kEventTrackingIOSToken, fileToken);

    runtime.SetActiveScene(runtime.CreateScene("Main"));
    SceneObject::Create("TovaniSDK")->AddComponent<TovaniSDK>();
    runtime.Step(1.0f / 60);
    Tracking::TrackLevelStart(1, "", "");

    // The run did report, with the lengths only.
    ASSERT_EQ(Calls(kAttributionReportFile).size(), 2u);
    EXPECT_EQ(Calls(kAttributionReportFile)[0].args["devKeyLength"], kDevKey.size());
    // The Android token is set first, so index 1 is the iOS call. Its length is the 22 characters
    // of the token, without the line end that WriteSecretFile adds.
    EXPECT_EQ(Calls(kEventTrackingReportFile)[1].args["tokenLength"], fileToken.size());
    // The checks above matter for this search: on empty reports it would find nothing and pass
    // without proving anything.
    const std::string everything = Everything();
    for (const std::string& secret : {kDevKey, assetKey, kAndroidToken, fileToken,
                                      std::string("analyticsGameKey-1"), std::string("analyticsSecret-2")})
        EXPECT_EQ(everything.find(secret), std::string::npos) << "leaked: " << secret;
}
