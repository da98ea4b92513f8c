/*
 * Runs one shared table of SDK calls through the analytics, attribution and event-tracking back
 * ends and compares what they report with what the table expects. The same table goes to files on
 * disk, to in-memory recorders and to the silent defaults, so the three set-ups are held to the
 * same behaviour. The operations look up their back end in Services at the moment they are
 * invoked, which means a test has to install its back ends before invoking them. Services::Reset
 * closes the report files and comes before they are read. Further tests cover secrets, missing
 * keys and the restoring of earlier back ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/Services.h"

using namespace engine;
using nlohmann::json;

namespace {

// Every operation of the three SDKs, the file it lands in and the arguments it must carry.
struct Operation {
    // One of the report file name constants. The tests compare it as text and use it to pair an
    // operation with its file or recorder.
    const char* file;
    const char* call;
    std::function<void()> invoke;
    // Plain json rather than ordered_json, so an operation matches whatever order its arguments
    // were written in.
    json args;
};

// Ignores what it is told. The tests need an object whose address can be handed over and compared,
// and whose presence is reported as true.
class Receiver : public AttributionCallbackReceiver {
public:
    void OnConversionDataReceived(const SdkText&) override {}
    void OnConversionDataFailed(const SdkText&) override {}
    void OnAppOpenAttributionReceived(const SdkText&) override {}
    void OnAppOpenAttributionFailed(const SdkText&) override {}
};

// Its length matters: the table expects devKeyLength 21, and the leak test searches for that
// number and for 22 after adding one character.
const char* const kDevKey = "a1B2c3D4e5F6g7H8i9J0k";  // 21 characters
// Both tokens are 20 characters long, the tokenLength expected in the table. Change a token and
// its expected length has to change with it.
const char* const kAndroidToken = "android-token-7f3a9c";
const char* const kIosToken = "ios-token-0b1c2d3e4f";

// The attribution operation captures the receiver by reference, so the receiver must outlive the
// returned list and whatever back end still holds its address. The fixture member meets that.
std::vector<Operation> AllOperations(Receiver& receiver) {
    // These fetch the back end when called, not when the table is built. The table can therefore
    // be made before or after the back ends are installed, and a capture by value copies just the
    // getter.
    auto analytics = [] { return Services::GetAnalytics(); };
    auto attribution = [] { return Services::GetAttribution(); };
    auto events = [] { return Services::GetEventTracking(); };
    const char* A = kAnalyticsReportFile;
    const char* T = kAttributionReportFile;
    const char* E = kEventTrackingReportFile;
    // Order matters within one file: the tests pair its nth operation with its nth line or
    // recorded call. Optional arguments come in three forms. One left out adds no entry, so a
    // single progression name gives an array of one. One passed as nullopt becomes null, and an
    // empty text stays "". An enum value outside the known ones, such as 99, is expected as
    // "undefined" instead of failing.
    return {
        {A, "initialize", [=] { analytics()->Initialize(); }, json::object()},
        {A,
         "addProgressionEvent",
         [=] { analytics()->AddProgressionEvent(ProgressionStatus::Start, "Level_3"); },
         {{"status", "start"}, {"names", {"Level_3"}}}},
        {A,
         "addProgressionEvent",
         [=] { analytics()->AddProgressionEvent(ProgressionStatus::Fail, "Level_3", "", std::nullopt); },
         {{"status", "fail"}, {"names", {"Level_3", "", nullptr}}}},
        {A,
         "addProgressionEvent",
         [=] { analytics()->AddProgressionEvent(ProgressionStatus::Complete, "Level_12", "boss", "fast"); },
         {{"status", "complete"}, {"names", {"Level_12", "boss", "fast"}}}},
        {A,
         "addProgressionEvent",
         [=] { analytics()->AddProgressionEvent(static_cast<ProgressionStatus>(99), "Level_1"); },
         {{"status", "undefined"}, {"names", {"Level_1"}}}},
        {A, "addDesignEvent", [=] { analytics()->AddDesignEvent("a:b:c:d"); }, {{"name", "a:b:c:d"}}},
        {A, "addDesignEvent", [=] { analytics()->AddDesignEvent(std::nullopt); }, {{"name", nullptr}}},
        {A,
         "addDesignEvent",
         [=] { analytics()->AddDesignEvent("a:b:c:d", 1.5f); },
         {{"name", "a:b:c:d"}, {"value", 1.5}}},
        {A,
         "addAdEvent",
         [=] { analytics()->AddAdEvent(AdAction::Loaded, AdType::Interstitial, "network", "menu"); },
         {{"action", "loaded"}, {"adType", "interstitial"}, {"adSdkName", "network"}, {"placement", "menu"}}},
        {A,
         "addAdEvent",
         [=] { analytics()->AddAdEvent(AdAction::Show, AdType::RewardedVideo, "", std::nullopt); },
         {{"action", "show"}, {"adType", "rewardedVideo"}, {"adSdkName", ""}, {"placement", nullptr}}},
        {A,
         "addAdEvent",
         [=] { analytics()->AddAdEvent(AdAction::Clicked, AdType::Banner, "n", "p"); },
         {{"action", "clicked"}, {"adType", "banner"}, {"adSdkName", "n"}, {"placement", "p"}}},
        {A, "applicationPause", [=] { analytics()->SetApplicationPaused(true); }, {{"paused", true}}},

        {T,
         "initialize",
         [=, &receiver] { attribution()->Initialize(kDevKey, "com.example.fizz", &receiver); },
         {{"devKeyLength", 21}, {"appId", "com.example.fizz"}, {"receiver", true}}},
        {T, "start", [=] { attribution()->Start(); }, json::object()},
        {T,
         "log",
         [=] { attribution()->Log("onConversionDataFail", "timeout"); },
         {{"methodName", "onConversionDataFail"}, {"text", "timeout"}}},
        {T,
         "log",
         [=] { attribution()->Log("onAppOpenAttribution", std::nullopt); },
         {{"methodName", "onAppOpenAttribution"}, {"text", nullptr}}},

        {E,
         "setAndroidReleaseApiToken",
         [=] { events()->SetAndroidReleaseApiToken(kAndroidToken); },
         {{"tokenLength", 20}}},
        {E,
         "setIOSReleaseApiToken",
         [=] { events()->SetIOSReleaseApiToken(kIosToken); },
         {{"tokenLength", 20}}},
        {E, "publishEvent", [=] { events()->PublishEvent("shop_opened"); }, {{"name", "shop_opened"}}},
        {E,
         "publishEventDetails",
         [=] {
             // Goes to the overload that takes details, which reports under its own call name so
             // that it can be told from the plain event name above. The absent element becomes
             // null and the empty action stays empty.
             events()->PublishEvent(EventDetails{"n", "c", std::nullopt, ""});
         },
         {{"name", "n"}, {"category", "c"}, {"element", nullptr}, {"action", ""}}},
        {E,
         "publishUserEvent",
         [=] {
             // The reported event joins the family and the kind: a level event of kind Start gives
             // "levelStart". The element name comes before the id in the initialiser.
             events()->PublishUserEvent(LevelUserEvent{LevelEventKind::Start, "", "Level_3"});
         },
         {{"event", "levelStart"}, {"elementName", ""}, {"elementId", "Level_3"}}},
        {E,
         "publishUserEvent",
         [=] {
             // Name and id are equal here, and both must still be written.
             events()->PublishUserEvent(LevelUserEvent{LevelEventKind::Finish, "Level_3", "Level_3"});
         },
         {{"event", "levelFinish"}, {"elementName", "Level_3"}, {"elementId", "Level_3"}}},
        {E,
         "publishUserEvent",
         [=] {
             // The missing name is reported as null, which differs from the empty name in the
             // Start case.
             events()->PublishUserEvent(LevelUserEvent{LevelEventKind::Fail, std::nullopt, "Level_4"});
         },
         {{"event", "levelFail"}, {"elementName", nullptr}, {"elementId", "Level_4"}}},
        {E,
         "publishUserEvent",
         [=] {
             // Ad events join format and kind in the same way, so Interstitial with Load gives
             // "interstitialLoad".
             events()->PublishUserEvent(
                 AdUserEvent{AdFormat::Interstitial, AdEventKind::Load, "sdk", "net", "end"});
         },
         {{"event", "interstitialLoad"}, {"adSdkName", "sdk"}, {"adNetwork", "net"}, {"adPlacement", "end"}}},
        {E,
         "publishUserEvent",
         [=] {
             // The format is written "rewarded" here, while the analytics ad type for the same
             // sort of ad is written "rewardedVideo". The two spellings belong to different
             // reports and must not be merged.
             events()->PublishUserEvent(AdUserEvent{AdFormat::Rewarded, AdEventKind::Close, "s", "n", "p"});
         },
         {{"event", "rewardedClose"}, {"adSdkName", "s"}, {"adNetwork", "n"}, {"adPlacement", "p"}}},
        {E,
         "publishUserEvent",
         [=] {
             // An absent SDK name becomes null without disturbing the network and placement after
             // it.
             events()->PublishUserEvent(
                 AdUserEvent{AdFormat::Banner, AdEventKind::Show, std::nullopt, "n", "p"});
         },
         {{"event", "bannerShow"}, {"adSdkName", nullptr}, {"adNetwork", "n"}, {"adPlacement", "p"}}},
        {E,
         "publishUserEvent",
         [=] {
             // The inner braces fill the four detail texts. They are reported flat, beside value
             // and unit, not as a nested object.
             events()->PublishUserEvent(CustomUserEvent{{"a", "b", "c", "d"}, 1.5, EventUnit::Seconds});
         },
         {{"event", "custom"},
          {"name", "a"},
          {"category", "b"},
          {"element", "c"},
          {"action", "d"},
          {"value", 1.5},
          {"unit", "seconds"}}},
        {E,
         "publishUserEvent",
         [=] {
             // The whole number 3 is compared with 3.0. The JSON library compares integers and
             // floating-point numbers by value, so the test accepts either way of writing it.
             events()->PublishUserEvent(CustomUserEvent{{"a", "b", "c", "d"}, 3, EventUnit::Count});
         },
         {{"event", "custom"},
          {"name", "a"},
          {"category", "b"},
          {"element", "c"},
          {"action", "d"},
          {"value", 3.0},
          {"unit", "count"}}},
    };
}

// Members are destroyed in reverse order, so the receiver and the folder go before the Runtime.
// Each test gets a fresh set.
class ReportingSdks : public ::testing::Test {
protected:
    Runtime run;  // whose back ends these are
    TempFolder temp;
    Receiver receiver;
};

}  // namespace

TEST_F(ReportingSdks, DesktopFilesCarryEveryCallWithItsArgumentsAsPassed) {
    // From here on the calls go to files below the temporary folder. This must come before the
    // operations are invoked, since they use whichever back ends are installed then.
    Services::UseDesktopReports(temp.Path());
    auto operations = AllOperations(receiver);
    for (auto& op : operations) op.invoke();
    Services::Reset();  // closes the files

    for (const char* file : {kAnalyticsReportFile, kAttributionReportFile, kEventTrackingReportFile}) {
        auto lines = ReadLines(ReportFolder(temp.Path()) / file);
        std::size_t next = 0;
        for (const auto& op : operations) {
            // Converted to std::string because comparing two char pointers would compare
            // addresses, not the names.
            if (std::string(op.file) != file) continue;
            // Stops the test before the index below runs past the end when a line is missing.
            ASSERT_LT(next, lines.size()) << file << ": missing line for " << op.call;
            // The index moves on here, so the messages below show a line number that counts from
            // one.
            json line = json::parse(lines[next++]);
            EXPECT_EQ(line["call"], op.call) << file << " line " << next;
            EXPECT_EQ(line["args"], op.args) << file << " line " << next;
            // Reset closed the files but the Runtime of the fixture is still alive, so the id is
            // the one the lines were written under.
            EXPECT_EQ(line["session"], ReportSessionId());
        }
        // The loop above finds missing or wrong lines. This finds lines that no operation accounts
        // for.
        EXPECT_EQ(next, lines.size()) << file << " has extra lines";
    }
}

TEST_F(ReportingSdks, RecordersSeeTheSameCallsAsTheFiles) {
    ScopedServiceRecorders sdk;
    auto operations = AllOperations(receiver);
    for (auto& op : operations) op.invoke();

    // Maps each report file name to the recorder that stands in for it, so that one table can
    // serve both tests.
    std::map<std::string, std::shared_ptr<ReportRecorder>> byFile{
        {kAnalyticsReportFile, sdk.analytics},
        {kAttributionReportFile, sdk.attribution},
        {kEventTrackingReportFile, sdk.eventTracking}};
    std::map<std::string, std::size_t> next;
    for (const auto& op : operations) {
        const auto& calls = byFile[op.file]->Calls();
        // The map creates the counter as zero on first use, and the reference lets the increment
        // below reach it.
        std::size_t& i = next[op.file];
        ASSERT_LT(i, calls.size()) << op.call;
        EXPECT_EQ(calls[i].name, op.call);
        // Recorded arguments are ordered_json. Writing them out and parsing them again gives plain
        // json, the same type and form the file test compares.
        EXPECT_EQ(json::parse(calls[i].args.dump()), op.args) << op.call;
        ++i;
    }
    for (auto& [file, recorder] : byFile) EXPECT_EQ(next[file], recorder->Calls().size()) << file;
    // The reports carry just a flag and lengths, so the SDK objects are asked directly whether
    // they kept the receiver and the full tokens.
    EXPECT_EQ(sdk.attributionSdk->Receiver(), &receiver);
    EXPECT_EQ(sdk.eventTrackingSdk->AndroidReleaseApiToken(), kAndroidToken);
    EXPECT_EQ(sdk.eventTrackingSdk->IOSReleaseApiToken(), kIosToken);
}

TEST_F(ReportingSdks, KeysAndTokensReachNeitherReportsNorLog) {
    // Installed first so that the search below also covers what is logged while the back ends are
    // set up and closed.
    ScopedLogCapture log;
    Services::UseDesktopReports(temp.Path());
    for (auto& op : AllOperations(receiver)) op.invoke();
    // A second key of another length, with no app id and no receiver.
    Services::GetAttribution()->Initialize(std::string(kDevKey) + "x", std::nullopt, nullptr);
    // Closes the report files before they are read back.
    Services::Reset();

    std::string everything;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.Path()))
        if (entry.is_regular_file()) everything += ReadFile(entry.path());
    for (const auto& line : log->Lines()) everything += line.text + "\n";
    // Without this the searches below would pass on an empty text and prove nothing.
    ASSERT_FALSE(everything.empty());
    for (const char* secret : {kDevKey, kAndroidToken, kIosToken}) {
        EXPECT_EQ(everything.find(secret), std::string::npos) << "secret leaked";
        // Nor a recognisable part of one.
        EXPECT_EQ(everything.find(std::string(secret).substr(0, 8)), std::string::npos)
            << "secret prefix leaked";
    }
    // Shows that both Initialize calls were reported, with the length standing in for the key: 21
    // for the first and 22 for the one with "x" added. The search relies on compact JSON without a
    // space after the colon.
    EXPECT_NE(everything.find("\"devKeyLength\":21"), std::string::npos);
    EXPECT_NE(everything.find("\"devKeyLength\":22"), std::string::npos);
}

TEST_F(ReportingSdks, InitialisingAttributionWithoutAKeyWarns) {
    ScopedServiceRecorders sdk;
    // An absent key and an empty one both warn but are reported differently: null for the first, 0
    // for the second.
    for (SdkText key : {SdkText{}, SdkText{""}}) {
        // A new capture for each key, so the warning from the first can't satisfy the check for
        // the second.
        ScopedLogCapture log;
        Services::GetAttribution()->Initialize(key, "com.example.fizz", nullptr);
        EXPECT_TRUE(log->AnyContaining("without a developer key", LogLevel::Warning));
        EXPECT_EQ(sdk.attribution->Last().args["devKeyLength"],
                  key ? nlohmann::ordered_json(0) : nlohmann::ordered_json(nullptr));
        EXPECT_EQ(sdk.attribution->Last().args["receiver"], false);
    }
}

TEST_F(ReportingSdks, RegistryIsSilentUntilSetAndAfterReset) {
    // Nothing installed: the getters still hand out working back ends that write nothing.
    for (int round = 0; round < 2; ++round) {
        ASSERT_NE(Services::GetAnalytics(), nullptr);
        ASSERT_NE(Services::GetAttribution(), nullptr);
        ASSERT_NE(Services::GetEventTracking(), nullptr);
        ScopedLogCapture log;
        for (auto& op : AllOperations(receiver)) op.invoke();
        EXPECT_TRUE(log->Lines().empty());
        Services::SetAnalytics(nullptr);
        Services::SetAttribution(nullptr);
        Services::SetEventTracking(nullptr);
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
}

TEST_F(ReportingSdks, ScopedRecordersPutThePreviousBackEndsBack) {
    // A separate recorder behind the outer back end, so a call that went to the wrong one would
    // show up here.
    auto outer = std::make_shared<ReportRecorder>();
    auto outerAnalytics = std::make_shared<ReportingAnalytics>(outer);
    Services::SetAnalytics(outerAnalytics);
    {
        ScopedServiceRecorders sdk;
        Services::GetAnalytics()->AddDesignEvent("inner");
        EXPECT_EQ(sdk.analytics->Names(), std::vector<std::string>{"addDesignEvent"});
    }
    // Compares pointers: the very same object must be installed again, not an equivalent new one.
    // The empty outer recorder then shows that the inner call went to the scoped recorder alone.
    EXPECT_EQ(Services::GetAnalytics(), outerAnalytics);
    EXPECT_TRUE(outer->Calls().empty());
}
