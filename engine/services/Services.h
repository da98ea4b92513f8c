#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/TextFile.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "engine/services/EventTracking.h"
#include "engine/services/ReportSink.h"

namespace engine {

class KeyValueStore;

// The current runtime's back ends of the three reporting SDKs. Until the application installs its
// own, each is a reporting back end over a NullReportSink: calls succeed and go nowhere, so a test
// or tool that never set anything up cannot fill a disk or a log. Getters never return null;
// setting null puts the silent back end back. Without a runtime nothing can be installed. Main
// thread only.
class Services {
public:
    static std::shared_ptr<Analytics> GetAnalytics();
    static std::shared_ptr<Attribution> GetAttribution();
    static std::shared_ptr<EventTracking> GetEventTracking();

    static void SetAnalytics(std::shared_ptr<Analytics> analytics);
    static void SetAttribution(std::shared_ptr<Attribution> attribution);
    static void SetEventTracking(std::shared_ptr<EventTracking> eventTracking);

    // The desktop: each SDK appends to its own file in ReportFolder(dataDir).
    static void UseDesktopReports(const std::filesystem::path& dataDir);
    // Where this platform keeps the reports: on the desktop the files of UseDesktopReports; in the
    // browser the console and the player store (UseStoreReports, keys under kStoreReportFolder).
    static void UsePlatformReports(const std::filesystem::path& dataDir);
    // Each SDK's lines in `store`, under kStoreReportFolder and the report file's name, rotated past
    // `rotation`; each line also goes to `echo` when there is one.
    static void UseStoreReports(std::shared_ptr<KeyValueStore> store, FileRotation rotation,
                                std::function<void(std::string_view line)> echo = {});
    // Back to the silent back ends.
    static void Reset();
};

// The desktop report files, in ReportFolder(dataDir).
inline constexpr const char* kAnalyticsReportFile = "analytics.jsonl";
inline constexpr const char* kAttributionReportFile = "attribution.jsonl";
inline constexpr const char* kEventTrackingReportFile = "event-tracking.jsonl";
// The store's keys of the reports kept there: "Reports/analytics.jsonl", ...
inline constexpr const char* kStoreReportFolder = "Reports/";

// For tests: installs recording back ends in the current runtime for its lifetime and puts the
// previous ones back after.
//   ScopedServiceRecorders sdk;
//   ... code under test ...
//   EXPECT_EQ(sdk.analytics->Names(), std::vector<std::string>{"addProgressionEvent"});
class ScopedServiceRecorders {
public:
    ScopedServiceRecorders();
    ~ScopedServiceRecorders();
    ScopedServiceRecorders(const ScopedServiceRecorders&) = delete;
    ScopedServiceRecorders& operator=(const ScopedServiceRecorders&) = delete;

    std::shared_ptr<ReportRecorder> analytics = std::make_shared<ReportRecorder>();
    std::shared_ptr<ReportRecorder> attribution = std::make_shared<ReportRecorder>();
    std::shared_ptr<ReportRecorder> eventTracking = std::make_shared<ReportRecorder>();
    // The installed back ends themselves, e.g. to read the tokens the event-tracking SDK was given.
    std::shared_ptr<ReportingAnalytics> analyticsSdk;
    std::shared_ptr<ReportingAttribution> attributionSdk;
    std::shared_ptr<ReportingEventTracking> eventTrackingSdk;

private:
    std::shared_ptr<Analytics> previousAnalytics_;
    std::shared_ptr<Attribution> previousAttribution_;
    std::shared_ptr<EventTracking> previousEventTracking_;
};

}  // namespace engine
