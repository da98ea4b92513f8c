/*
 * Translates the game's reports into calls on two services, analytics and event tracking. Each
 * public method maps its enum or joins its texts into the form each service takes, then sends to
 * both, except where a value has no counterpart in one of them. Level reports pass through
 * TrackProgress and ad reports through TrackAd. Nothing is stored between calls, but both services
 * are fetched from engine::Services on each report, so they have to be available by then.
 */
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/services/Services.h"
#include "services/TovaniSDK.h"

using engine::AdAction;
using engine::AdEventKind;
using engine::AdFormat;
using engine::AdType;
using engine::ProgressionStatus;
using Tracking = TovaniSDK::Tracking;
using Text = TovaniSDK::Text;

namespace {

ProgressionStatus ToProgressionStatus(Tracking::ProgressEvent progressEvent) {
    switch (progressEvent) {
        case Tracking::ProgressEvent::Start:
            return ProgressionStatus::Start;
        case Tracking::ProgressEvent::Fail:
            return ProgressionStatus::Fail;
        case Tracking::ProgressEvent::Complete:
            return ProgressionStatus::Complete;
    }
    // Reached only by a number cast to the enum that matches no name. Analytics is still told,
    // with the status Undefined, while ToLevelEvent gives nothing for the same number and event
    // tracking is skipped.
    return ProgressionStatus::Undefined;
}

// Complete is called Finish on the event-tracking side. The result is optional because this
// mapping has no undefined kind to fall back on.
std::optional<engine::LevelEventKind> ToLevelEvent(Tracking::ProgressEvent progressEvent) {
    switch (progressEvent) {
        case Tracking::ProgressEvent::Start:
            return engine::LevelEventKind::Start;
        case Tracking::ProgressEvent::Fail:
            return engine::LevelEventKind::Fail;
        case Tracking::ProgressEvent::Complete:
            return engine::LevelEventKind::Finish;
    }
    return std::nullopt;
}

// All five named ad events have a counterpart here, unlike in ToAdAction, so event tracking also
// hears of opens and closes.
std::optional<AdEventKind> ToAdEventKind(Tracking::AdEvent adEvent) {
    switch (adEvent) {
        case Tracking::AdEvent::Load:
            return AdEventKind::Load;
        case Tracking::AdEvent::Open:
            return AdEventKind::Open;
        case Tracking::AdEvent::Close:
            return AdEventKind::Close;
        case Tracking::AdEvent::Click:
            return AdEventKind::Click;
        case Tracking::AdEvent::Show:
            return AdEventKind::Show;
    }
    return std::nullopt;
}

// Only loads, clicks and shows are analytics ad actions, and a banner has no show action.
std::optional<AdAction> ToAdAction(Tracking::AdEvent adEvent, AdType adType) {
    switch (adEvent) {
        case Tracking::AdEvent::Load:
            return AdAction::Loaded;
        case Tracking::AdEvent::Click:
            return AdAction::Clicked;
        case Tracking::AdEvent::Show:
            if (adType == AdType::Banner) return std::nullopt;
            return AdAction::Show;
        // Listed by name rather than left to a default, so the compiler can warn when a new ad
        // event is not handled here.
        case Tracking::AdEvent::Open:
        case Tracking::AdEvent::Close:
            break;
    }
    return std::nullopt;
}

// "{0}:{1}:{2}:{3}"; an absent part reads as empty.
std::string JoinedName(const Text& eventName, const Text& category, const Text& element, const Text& action) {
    // The view points into the caller's text, which outlives the join, so no part is copied before
    // it is appended.
    auto part = [](const Text& text) -> std::string_view { return text ? std::string_view(*text) : ""; };
    std::string joined(part(eventName));
    // Three separators are always written, so a part keeps its place even when others are absent:
    // "shop", absent, "buy", absent gives "shop::buy:".
    for (const Text* next : {&category, &element, &action}) {
        joined += ':';
        joined += part(*next);
    }
    return joined;
}

// The two services are decided independently. An interstitial Load reaches both; an interstitial
// Open or a banner Show reaches event tracking alone. sdkName goes only to event tracking, while
// network and placement go to both.
void TrackAd(AdFormat format, AdType adType, Tracking::AdEvent adEvent, const Text& sdkName,
             const Text& newtwork, const Text& placement) {
    // The analytics SDK names the ad network where it asks for the SDK's name.
    if (auto action = ToAdAction(adEvent, adType))
        engine::Services::GetAnalytics()->AddAdEvent(*action, adType, newtwork, placement);
    if (auto kind = ToAdEventKind(adEvent))
        engine::Services::GetEventTracking()->PublishUserEvent(
            engine::AdUserEvent{format, *kind, sdkName, newtwork, placement});
}

}  // namespace

std::string_view ToString(Tracking::ProgressEvent progressEvent) {
    switch (progressEvent) {
        case Tracking::ProgressEvent::Start:
            return "start";
        case Tracking::ProgressEvent::Fail:
            return "fail";
        case Tracking::ProgressEvent::Complete:
            return "finish";
    }
    // An unnamed value gives an empty view, so TrackProgress logs "Track Progress:" with nothing
    // after it.
    return {};
}

std::string_view ToString(Tracking::AdEvent adEvent) {
    switch (adEvent) {
        case Tracking::AdEvent::Load:
            return "Load";
        case Tracking::AdEvent::Open:
            return "Open";
        case Tracking::AdEvent::Close:
            return "Close";
        case Tracking::AdEvent::Click:
            return "Click";
        case Tracking::AdEvent::Show:
            return "Show";
    }
    return {};
}

// param1 travels on as the event name and param2 as the details, so an absent param1 makes the
// level's id stand in for the name. The other two level methods do the same.
void Tracking::TrackLevelStart(int level, const Text& param1, const Text& param2) {
    TrackProgress(ProgressEvent::Start, level, param1, param2);
}

void Tracking::TrackLevelComplete(int level, const Text& param1, const Text& param2) {
    TrackProgress(ProgressEvent::Complete, level, param1, param2);
}

void Tracking::TrackLevelFail(int level, const Text& param1, const Text& param2) {
    TrackProgress(ProgressEvent::Fail, level, param1, param2);
}

// Builds an id from the level, then reports under the given name or that id. For level 7 without a
// name, event tracking gets "Level_7" as both name and id, and analytics gets "Level_7" alone.
// With the name "boss", event tracking gets "boss" and "Level_7", and analytics gets the id, the
// name and the details.
void Tracking::TrackProgress(ProgressEvent progressEvent, int level, const Text& eventName,
                             const Text& details) {
    std::string elementId = engine::Format("Level_{0}", engine::ToText(static_cast<std::int64_t>(level)));
    // An empty name counts as given; only an absent one falls back to the id.
    std::string elementName = eventName ? *eventName : elementId;

    // Stays empty for an unnamed progress value, which is what holds back the publish at the end.
    std::optional<engine::LevelUserEvent> levelEvent;
    if (auto kind = ToLevelEvent(progressEvent))
        levelEvent = engine::LevelUserEvent{*kind, elementName, elementId};

    engine::Log::Info("Track Progress:" + std::string(ToString(progressEvent)));

    auto analytics = engine::Services::GetAnalytics();
    ProgressionStatus status = ToProgressionStatus(progressEvent);
    // Here an empty name counts as absent, unlike in the fallback above: event tracking then gets
    // the empty name itself, while analytics gets only the id. The details are dropped along with
    // the name, and event tracking never receives them.
    if (!eventName || eventName->empty())
        analytics->AddProgressionEvent(status, elementId);
    else
        analytics->AddProgressionEvent(status, elementId, eventName, details);

    if (levelEvent) engine::Services::GetEventTracking()->PublishUserEvent(*levelEvent);
}

// The name goes to both services as it came, so an absent one is passed on as absent rather than
// turned into empty text.
void Tracking::TrackEvent(const Text& eventName) {
    engine::Services::GetAnalytics()->AddDesignEvent(eventName);
    engine::Services::GetEventTracking()->PublishEvent(eventName);
}

void Tracking::TrackEvent(const Text& eventName, const Text& category, const Text& element,
                          const Text& action) {
    // Analytics takes one joined name, in which absent and empty parts look the same. Event
    // tracking gets the four parts separately and keeps that difference.
    engine::Services::GetAnalytics()->AddDesignEvent(JoinedName(eventName, category, element, action));
    engine::Services::GetEventTracking()->PublishEvent(
        engine::EventDetails{eventName, category, element, action});
}

void Tracking::TrackEventCount(const Text& eventName, const Text& category, const Text& element,
                               const Text& action, float value) {
    engine::Services::GetAnalytics()->AddDesignEvent(JoinedName(eventName, category, element, action), value);
    // Widening a float to double is exact, so both services get the same number. The unit Count
    // goes only to event tracking.
    engine::Services::GetEventTracking()->PublishUserEvent(engine::CustomUserEvent{
        {eventName, category, element, action}, static_cast<double>(value), engine::EventUnit::Count});
}

void Tracking::TrackEventDuration(const Text& eventName, const Text& category, const Text& element,
                                  const Text& action, double value) {
    // Analytics takes a float, which holds about 7 significant digits: 16777217 seconds would
    // arrive as 16777216. Event tracking below gets the full double, marked as seconds.
    engine::Services::GetAnalytics()->AddDesignEvent(JoinedName(eventName, category, element, action),
                                                     static_cast<float>(value));
    engine::Services::GetEventTracking()->PublishUserEvent(
        engine::CustomUserEvent{{eventName, category, element, action}, value, engine::EventUnit::Seconds});
}

void Tracking::TrackInterstitial(AdEvent adEvent, const Text& sdkName, const Text& newtwork,
                                 const Text& placement) {
    TrackAd(AdFormat::Interstitial, AdType::Interstitial, adEvent, sdkName, newtwork, placement);
}

// The two services name this format differently, Rewarded for event tracking and RewardedVideo for
// analytics, so both enums are passed.
void Tracking::TrackRewarded(AdEvent adEvent, const Text& sdkName, const Text& newtwork,
                             const Text& placement) {
    TrackAd(AdFormat::Rewarded, AdType::RewardedVideo, adEvent, sdkName, newtwork, placement);
}

// The Banner ad type passed here is what makes ToAdAction withhold a Show from analytics.
void Tracking::TrackBanner(AdEvent adEvent, const Text& sdkName, const Text& newtwork,
                           const Text& placement) {
    TrackAd(AdFormat::Banner, AdType::Banner, adEvent, sdkName, newtwork, placement);
}
