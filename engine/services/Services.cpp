/*
 * Holds one slot per reporting SDK in the current runtime's state and hands out what is installed
 * there. Getters fill an empty slot with a silent back end on first use, setters replace a slot,
 * and the Use functions build all three back ends over files or a store. ScopedServiceRecorders
 * swaps recorders into the same slots and puts the earlier contents back when it ends.
 */
#include "engine/services/Services.h"

#include "engine/core/Runtime.h"
#include "engine/services/StoreReportSink.h"

namespace engine {

namespace {
struct Installed {
    std::shared_ptr<Analytics> analytics;
    std::shared_ptr<Attribution> attribution;
    std::shared_ptr<EventTracking> eventTracking;
};

Installed& State() {
    return CurrentState<Installed>();
}

// Silent is named by the caller and Sdk is deduced from the slot, so the slot keeps the interface
// type. The silent back end is stored, not just returned, so repeated gets yield the same object
// until the slot is set or reset.
template <typename Silent, typename Sdk>
const std::shared_ptr<Sdk>& OrSilent(std::shared_ptr<Sdk>& slot) {
    if (!slot) slot = std::make_shared<Silent>(std::make_shared<NullReportSink>());
    return slot;
}
}  // namespace

std::shared_ptr<Analytics> Services::GetAnalytics() {
    return OrSilent<ReportingAnalytics>(State().analytics);
}

std::shared_ptr<Attribution> Services::GetAttribution() {
    return OrSilent<ReportingAttribution>(State().attribution);
}

std::shared_ptr<EventTracking> Services::GetEventTracking() {
    return OrSilent<ReportingEventTracking>(State().eventTracking);
}

// A null argument empties the slot, and the next GetAnalytics fills it with a silent back end; the
// other two setters work alike.
void Services::SetAnalytics(std::shared_ptr<Analytics> analytics) {
    State().analytics = std::move(analytics);
}

void Services::SetAttribution(std::shared_ptr<Attribution> attribution) {
    State().attribution = std::move(attribution);
}

void Services::SetEventTracking(std::shared_ptr<EventTracking> eventTracking) {
    State().eventTracking = std::move(eventTracking);
}

// Each SDK gets its own ReportFile, so each file is opened and rotated independently of the
// others.
void Services::UseDesktopReports(const std::filesystem::path& dataDir) {
    auto folder = ReportFolder(dataDir);
    SetAnalytics(
        std::make_shared<ReportingAnalytics>(std::make_shared<ReportFile>(folder / kAnalyticsReportFile)));
    SetAttribution(std::make_shared<ReportingAttribution>(
        std::make_shared<ReportFile>(folder / kAttributionReportFile)));
    SetEventTracking(std::make_shared<ReportingEventTracking>(
        std::make_shared<ReportFile>(folder / kEventTrackingReportFile)));
}

#if !defined(__EMSCRIPTEN__)
// The browser build defines this member in web/PlatformReports.cpp; without the guard it would
// have two definitions.
void Services::UsePlatformReports(const std::filesystem::path& dataDir) {
    UseDesktopReports(dataDir);
}
#endif

void Services::UseStoreReports(std::shared_ptr<KeyValueStore> store, FileRotation rotation,
                               std::function<void(std::string_view line)> echo) {
    // Capturing by reference is enough because the lambda is used only within this call, while
    // each sink takes its own copies of the store pointer and the echo.
    auto sink = [&](const char* file) {
        return std::make_shared<StoreReportSink>(store, std::string(kStoreReportFolder) + file, rotation, echo);
    };
    SetAnalytics(std::make_shared<ReportingAnalytics>(sink(kAnalyticsReportFile)));
    SetAttribution(std::make_shared<ReportingAttribution>(sink(kAttributionReportFile)));
    SetEventTracking(std::make_shared<ReportingEventTracking>(sink(kEventTrackingReportFile)));
}

void Services::Reset() {
    // Drops only the references held here; a back end someone else still holds lives on.
    State() = Installed{};
}

// The recorders come from their default member initializers and are declared before the SDK
// members, so they exist when wrapped here; keep that order. The previous slots are read directly,
// not through the getters, so an empty slot is remembered as null and restored as empty.
ScopedServiceRecorders::ScopedServiceRecorders()
    : analyticsSdk(std::make_shared<ReportingAnalytics>(analytics)),
      attributionSdk(std::make_shared<ReportingAttribution>(attribution)),
      eventTrackingSdk(std::make_shared<ReportingEventTracking>(eventTracking)),
      previousAnalytics_(State().analytics),
      previousAttribution_(State().attribution),
      previousEventTracking_(State().eventTracking) {
    Runtime::RequireCurrent("ScopedServiceRecorders");
    Services::SetAnalytics(analyticsSdk);
    Services::SetAttribution(attributionSdk);
    Services::SetEventTracking(eventTrackingSdk);
}

// Overwrites whatever was installed during the scope. Nested scopes must end innermost first, or
// an outer one's recorders would be put back after it is gone.
ScopedServiceRecorders::~ScopedServiceRecorders() {
    Services::SetAnalytics(previousAnalytics_);
    Services::SetAttribution(previousAttribution_);
    Services::SetEventTracking(previousEventTracking_);
}

}  // namespace engine
