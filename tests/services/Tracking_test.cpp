/*
 * Checks which calls the tracking functions make to the analytics SDK and to the event-tracking
 * SDK for level progress, design events and ad events. The fixture sets a reporting back end for
 * each SDK, both writing into one recorder; a test makes tracking calls, reads the recorder back
 * as pairs of name and arguments, and compares the whole list, so a missing, extra or swapped call
 * fails just as a wrong argument does. Tables of cases share that recorder within a test, so it
 * has to be cleared before each case. Null and empty texts are kept apart in the expectations.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/Services.h"
#include "services/TovaniSDK.h"

using namespace engine;
using nlohmann::json;
using Tracking = TovaniSDK::Tracking;
using ProgressEvent = Tracking::ProgressEvent;
using AdEvent = Tracking::AdEvent;

namespace {

// Both SDKs write into one journal, so a test sees which SDK was called first. Calls are told apart
// by name: the two SDKs share none of the names used here.
class TrackingCalls : public ::testing::Test {
protected:
    // Runs after the members are built, although they are declared further down: the runtime has
    // to exist before back ends are set, and the journal before it is handed to them.
    TrackingCalls() {
        Services::SetAnalytics(std::make_shared<ReportingAnalytics>(journal));
        Services::SetEventTracking(std::make_shared<ReportingEventTracking>(journal));
    }

    struct Seen {
        std::string call;
        json args;
        // Compares name and arguments, so comparing two vectors of these also checks the number of
        // calls and their order.
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> Calls() const {
        std::vector<Seen> out;
        // The arguments go out to text and back, so what is compared is the value as JSON text
        // carries it, and the expected side can be written as plain literals.
        for (const auto& c : journal->Calls()) out.push_back({c.name, json::parse(c.args.dump())});
        return out;
    }

    // Declared first, so it is built before the runtime and destroyed after it. Lines logged while
    // the runtime starts would be captured too; the tests that check the log without clearing it
    // rely on there being none.
    ScopedLogCapture log;
    engine::Runtime run;  // whose back ends these are
    std::shared_ptr<ReportRecorder> journal = std::make_shared<ReportRecorder>();
};

// Seen has no stream output, so gtest could not print a failed comparison readably; this gives the
// message one line per call instead.
std::string Describe(const std::vector<ReportCall>& calls) {
    std::string out;
    for (const auto& c : calls) out += c.name + " " + c.args.dump() + "\n";
    return out;
}

// An absent text in the tables below, as opposed to "", which is present but empty. The
// expectations differ between the two.
const std::nullopt_t null = std::nullopt;

}  // namespace

// The first name is "Level_" and the number, also for 0 and negative levels. A first text that is
// neither null nor empty adds itself and the second text to the analytics names; otherwise both
// are left out. The element name follows another rule: only a null falls back to the level's name,
// while an empty text stays empty.
TEST_F(TrackingCalls, LevelEventsMapNamesStatusesAndLogWords) {
    using Op = void (*)(int, const TovaniSDK::Text&, const TovaniSDK::Text&);
    // The three level functions share one signature, so a plain function pointer lets one loop
    // drive them all.
    struct Case {
        const char* what;
        Op op;
        int level;
        TovaniSDK::Text param1, param2;
        const char* logLine;
        json analytics;   // addProgressionEvent's arguments
        json levelEvent;  // publishUserEvent's arguments
    };
    // For example, level 12 with "boss" and null gives the names Level_12, boss, null: the null
    // detail keeps its place in the array. Level 7 with null and "ignored" gives Level_7 alone,
    // and the element name becomes Level_7 as well. The log word for a completed level is
    // "finish", though the analytics status is "complete".
    const Case cases[] = {
        {"start, both texts empty (the game's own call)",
         Tracking::TrackLevelStart,
         3,
         "",
         "",
         "Track Progress:start",
         {{"status", "start"}, {"names", {"Level_3"}}},
         {{"event", "levelStart"}, {"elementName", ""}, {"elementId", "Level_3"}}},
        {"complete, both texts null",
         Tracking::TrackLevelComplete,
         3,
         null,
         null,
         "Track Progress:finish",
         {{"status", "complete"}, {"names", {"Level_3"}}},
         {{"event", "levelFinish"}, {"elementName", "Level_3"}, {"elementId", "Level_3"}}},
        {"fail with a name and a detail",
         Tracking::TrackLevelFail,
         3,
         "boss",
         "too slow",
         "Track Progress:fail",
         {{"status", "fail"}, {"names", {"Level_3", "boss", "too slow"}}},
         {{"event", "levelFail"}, {"elementName", "boss"}, {"elementId", "Level_3"}}},
        {"a name with a null detail passes the null on",
         Tracking::TrackLevelComplete,
         12,
         "boss",
         null,
         "Track Progress:finish",
         {{"status", "complete"}, {"names", {"Level_12", "boss", nullptr}}},
         {{"event", "levelFinish"}, {"elementName", "boss"}, {"elementId", "Level_12"}}},
        {"a null name drops the detail",
         Tracking::TrackLevelStart,
         7,
         null,
         "ignored",
         "Track Progress:start",
         {{"status", "start"}, {"names", {"Level_7"}}},
         {{"event", "levelStart"}, {"elementName", "Level_7"}, {"elementId", "Level_7"}}},
        {"an empty name drops the detail but stays the element name",
         Tracking::TrackLevelFail,
         0,
         "",
         "ignored",
         "Track Progress:fail",
         {{"status", "fail"}, {"names", {"Level_0"}}},
         {{"event", "levelFail"}, {"elementName", ""}, {"elementId", "Level_0"}}},
        {"negative level",
         Tracking::TrackLevelStart,
         -2,
         "",
         "",
         "Track Progress:start",
         {{"status", "start"}, {"names", {"Level_-2"}}},
         {{"event", "levelStart"}, {"elementName", ""}, {"elementId", "Level_-2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Journal and log both carry over from the case before; without clearing them the exact
        // list and the single log line would fail from the second case on.
        journal->Clear();
        log->Clear();
        c.op(c.level, c.param1, c.param2);
        // The extra parentheses around the vector are needed: the preprocessor does not treat
        // braces as grouping, so the commas inside would split the macro's arguments.
        EXPECT_EQ(Calls(), (std::vector<Seen>{{"addProgressionEvent", c.analytics},
                                              {"publishUserEvent", c.levelEvent}}))
            << Describe(journal->Calls());
        // An ASSERT, not an EXPECT, because the next lines index the first entry. A failure here
        // ends the whole test, so the later cases do not run.
        ASSERT_EQ(log->Lines().size(), 1u);
        EXPECT_EQ(log->Lines()[0].text, c.logLine);
        EXPECT_EQ(log->Lines()[0].level, LogLevel::Info);
    }
}

TEST_F(TrackingCalls, ProgressOutsideTheEnumerationReachesAnalyticsOnlyAsUndefined) {
    // All three names are still passed on with the unknown status; what is dropped is the
    // event-tracking call.
    Tracking::TrackProgress(static_cast<ProgressEvent>(3), 5, "name", "detail");
    EXPECT_EQ(Calls(),
              (std::vector<Seen>{{"addProgressionEvent",
                                  {{"status", "undefined"}, {"names", {"Level_5", "name", "detail"}}}}}))
        << Describe(journal->Calls());
    ASSERT_EQ(log->Lines().size(), 1u);
    // No word follows the colon, since the value has no log word of its own.
    EXPECT_EQ(log->Lines()[0].text, "Track Progress:");
}

// Analytics gets one name joined with colons, event tracking gets the parts separately. With a
// value, event tracking is also told the unit: "count" for a count, "seconds" for a duration.
TEST_F(TrackingCalls, DesignEventsJoinTheirNameAndCarryValuesInTheirUnits) {
    struct Case {
        const char* what;
        // A callable rather than a function pointer, because the functions under test take
        // different numbers and types of arguments.
        std::function<void()> track;
        std::vector<Seen> expected;
    };
    // Joining "a", null, "" and null gives "a:::": the three separators stay even when nothing
    // stands between them. The last case relies on float precision: neighbouring floats just above
    // 1 are about 0.00000012 apart, so 1.0000000001 becomes exactly 1.0 for analytics, while event
    // tracking keeps the double.
    const Case cases[] = {
        {"bare name",
         [] { Tracking::TrackEvent("tutorial_done"); },
         {{"addDesignEvent", {{"name", "tutorial_done"}}}, {"publishEvent", {{"name", "tutorial_done"}}}}},
        {"null bare name is passed on",
         [] { Tracking::TrackEvent(null); },
         {{"addDesignEvent", {{"name", nullptr}}}, {"publishEvent", {{"name", nullptr}}}}},
        {"four parts",
         [] { Tracking::TrackEvent("a", "b", "c", "d"); },
         {{"addDesignEvent", {{"name", "a:b:c:d"}}},
          {"publishEventDetails", {{"name", "a"}, {"category", "b"}, {"element", "c"}, {"action", "d"}}}}},
        {"null parts join as empty but reach event tracking as null",
         [] { Tracking::TrackEvent("a", null, "", null); },
         {{"addDesignEvent", {{"name", "a:::"}}},
          {"publishEventDetails",
           {{"name", "a"}, {"category", nullptr}, {"element", ""}, {"action", nullptr}}}}},
        {"count",
         [] { Tracking::TrackEventCount("coins", "shop", "button", "buy", 3.0f); },
         {{"addDesignEvent", {{"name", "coins:shop:button:buy"}, {"value", 3.0}}},
          {"publishUserEvent",
           {{"event", "custom"},
            {"name", "coins"},
            {"category", "shop"},
            {"element", "button"},
            {"action", "buy"},
            {"value", 3.0},
            {"unit", "count"}}}}},
        // The float is widened as it is, not re-read from its decimal text.
        {"count widens the float",
         [] { Tracking::TrackEventCount("a", "b", "c", "d", 0.1f); },
         {{"addDesignEvent", {{"name", "a:b:c:d"}, {"value", 0.1}}},
          {"publishUserEvent",
           {{"event", "custom"},
            {"name", "a"},
            {"category", "b"},
            {"element", "c"},
            {"action", "d"},
            {"value", static_cast<double>(0.1f)},
            {"unit", "count"}}}}},
        {"duration",
         [] { Tracking::TrackEventDuration("a", "b", "c", "d", 1.5); },
         {{"addDesignEvent", {{"name", "a:b:c:d"}, {"value", 1.5}}},
          {"publishUserEvent",
           {{"event", "custom"},
            {"name", "a"},
            {"category", "b"},
            {"element", "c"},
            {"action", "d"},
            {"value", 1.5},
            {"unit", "seconds"}}}}},
        {"duration narrows for analytics only",
         [] { Tracking::TrackEventDuration("a", "b", "c", "d", 1.0000000001); },
         {{"addDesignEvent", {{"name", "a:b:c:d"}, {"value", 1.0}}},
          {"publishUserEvent",
           {{"event", "custom"},
            {"name", "a"},
            {"category", "b"},
            {"element", "c"},
            {"action", "d"},
            {"value", 1.0000000001},
            {"unit", "seconds"}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        journal->Clear();
        c.track();
        EXPECT_EQ(Calls(), c.expected) << Describe(journal->Calls());
    }
    // The log is not cleared between cases, so this one check covers them all: unlike level
    // events, design events log nothing.
    EXPECT_TRUE(log->Lines().empty());
}

// Load and Click reach both SDKs in all three formats, Open and Close reach event tracking only.
// Show is where the formats part: a shown banner is not sent to analytics, a shown interstitial or
// rewarded video is.
TEST_F(TrackingCalls, AdEventsPerFormatAndAction) {
    using Op = void (*)(AdEvent, const TovaniSDK::Text&, const TovaniSDK::Text&, const TovaniSDK::Text&);
    struct Case {
        Op op;
        const char* format;  // analytics ad type
        AdEvent event;
        const char* analyticsAction;  // null: the analytics SDK is not called
        const char* trackingEvent;    // null: the event-tracking SDK is not called
    };
    const auto I = Tracking::TrackInterstitial;
    const auto R = Tracking::TrackRewarded;
    const auto B = Tracking::TrackBanner;
    // A value past the five named actions, for which neither SDK may be called.
    const auto other = static_cast<AdEvent>(5);
    const Case cases[] = {
        {I, "interstitial", AdEvent::Load, "loaded", "interstitialLoad"},
        {I, "interstitial", AdEvent::Open, nullptr, "interstitialOpen"},
        {I, "interstitial", AdEvent::Close, nullptr, "interstitialClose"},
        {I, "interstitial", AdEvent::Click, "clicked", "interstitialClick"},
        {I, "interstitial", AdEvent::Show, "show", "interstitialShow"},
        {I, "interstitial", other, nullptr, nullptr},
        {R, "rewardedVideo", AdEvent::Load, "loaded", "rewardedLoad"},
        {R, "rewardedVideo", AdEvent::Open, nullptr, "rewardedOpen"},
        {R, "rewardedVideo", AdEvent::Close, nullptr, "rewardedClose"},
        {R, "rewardedVideo", AdEvent::Click, "clicked", "rewardedClick"},
        {R, "rewardedVideo", AdEvent::Show, "show", "rewardedShow"},
        {R, "rewardedVideo", other, nullptr, nullptr},
        {B, "banner", AdEvent::Load, "loaded", "bannerLoad"},
        {B, "banner", AdEvent::Open, nullptr, "bannerOpen"},
        {B, "banner", AdEvent::Close, nullptr, "bannerClose"},
        {B, "banner", AdEvent::Click, "clicked", "bannerClick"},
        {B, "banner", AdEvent::Show, nullptr, "bannerShow"},
        {B, "banner", other, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(static_cast<int>(c.event)));
        journal->Clear();
        // Three different words, so that a text landing in the wrong field shows up in the
        // comparison.
        c.op(c.event, "sdk", "network", "placement");
        // Built in the order the calls must come, analytics first. When both names are null the
        // list stays empty, which then demands that nothing was called.
        std::vector<Seen> expected;
        // The analytics SDK gets the network where it asks for the SDK name.
        if (c.analyticsAction)
            expected.push_back({"addAdEvent",
                                {{"action", c.analyticsAction},
                                 {"adType", c.format},
                                 {"adSdkName", "network"},
                                 {"placement", "placement"}}});
        if (c.trackingEvent)
            expected.push_back({"publishUserEvent",
                                {{"event", c.trackingEvent},
                                 {"adSdkName", "sdk"},
                                 {"adNetwork", "network"},
                                 {"adPlacement", "placement"}}});
        EXPECT_EQ(Calls(), expected) << Describe(journal->Calls());
    }
}

TEST_F(TrackingCalls, AdTextsArePassedOnAsTheyAre) {
    // The empty network must turn up as analytics' adSdkName and as event tracking's adNetwork.
    // The null SDK name reaches event tracking alone, and the null placement reaches both, without
    // being turned into "".
    Tracking::TrackRewarded(AdEvent::Click, null, "", null);
    EXPECT_EQ(
        Calls(),
        (std::vector<Seen>{
            {"addAdEvent",
             {{"action", "clicked"}, {"adType", "rewardedVideo"}, {"adSdkName", ""}, {"placement", nullptr}}},
            {"publishUserEvent",
             {{"event", "rewardedClick"},
              {"adSdkName", nullptr},
              {"adNetwork", ""},
              {"adPlacement", nullptr}}}}))
        << Describe(journal->Calls());
}
