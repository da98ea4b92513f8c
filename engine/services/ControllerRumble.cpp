/*
 * Plays haptic presets as timed rumble pulses on one SDL game controller. Play starts the schedule
 * and sends the pulse due at once; Update must then be called with each frame's time to send the
 * later ones. Both go through EnsureController before rumbling, which tries to initialise the
 * subsystem once but searches for a controller whenever none is held, so one plugged in later is
 * found by the next Play.
 */
#include "engine/services/ControllerRumble.h"

#include <SDL.h>

#include <array>
#include <cmath>

namespace engine {

namespace {
// Seconds and motor strengths; kept short so that feedback never outlasts what it marks.
constexpr std::array<RumblePulse, 1> kSelection{{{0.0f, 0.020f, 0x1800, 0x4000}}};
// Each pulse lasts 60 ms and the second starts at 120 ms, leaving a 60 ms pause between them.
constexpr std::array<RumblePulse, 2> kWarning{
    {{0.0f, 0.060f, 0x5000, 0x6000}, {0.120f, 0.060f, 0x5000, 0x6000}}};
constexpr std::array<RumblePulse, 3> kFailure{
    {{0.0f, 0.070f, 0x9000, 0x7000}, {0.140f, 0.070f, 0x9000, 0x7000}, {0.280f, 0.070f, 0x9000, 0x7000}}};
constexpr std::array<RumblePulse, 1> kHeavyImpact{{{0.0f, 0.080f, 0xFFFF, 0xFFFF}}};
}  // namespace

std::span<const RumblePulse> RumblePattern(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Selection:
            return kSelection;
        case HapticPreset::Warning:
            return kWarning;
        case HapticPreset::Failure:
            return kFailure;
        case HapticPreset::HeavyImpact:
            return kHeavyImpact;
    }
    return {};
}

std::vector<RumblePulse> RumbleSchedule::Start(HapticPreset preset) {
    pattern_ = RumblePattern(preset);
    next_ = 0;
    elapsed_ = 0;
    return Due();
}

std::vector<RumblePulse> RumbleSchedule::Advance(float seconds) {
    if (!Playing()) return {};
    // A bad frame time must not freeze the pattern halfway or run it backwards.
    if (std::isfinite(seconds) && seconds > 0) elapsed_ += seconds;
    return Due();
}

void RumbleSchedule::Clear() {
    pattern_ = {};
    next_ = 0;
    elapsed_ = 0;
}

// Hands out each pulse once, moving next_ past it. Starts must ascend within a pattern, since the
// scan stops at the first pulse not yet due. With kWarning, Start returns the pulse at 0; once
// elapsed_ reaches 0.13, Advance returns the one at 0.120.
std::vector<RumblePulse> RumbleSchedule::Due() {
    std::vector<RumblePulse> due;
    while (next_ < pattern_.size() && pattern_[next_].start <= elapsed_) due.push_back(pattern_[next_++]);
    return due;
}

// The controller has to be closed before its subsystem is quit, and the subsystem is quit only if
// this object started it.
ControllerRumble::~ControllerRumble() {
    CloseController();
    if (ownsSubsystem_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void ControllerRumble::Play(HapticPreset preset) {
    if (!EnsureController()) return;
    Rumble(schedule_.Start(preset));
}

void ControllerRumble::Update(float realSeconds) {
    if (!schedule_.Playing()) return;
    if (!EnsureController()) {
        // Dropping the pattern keeps its remaining pulses from firing on a controller that turns
        // up later.
        schedule_.Clear();
        return;
    }
    Rumble(schedule_.Advance(realSeconds));
}

void ControllerRumble::Stop() {
    schedule_.Clear();
    if (controller_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerRumble(controller_, 0, 0, 0);
}

bool ControllerRumble::EnsureController() {
    if (!triedInit_) {
        triedInit_ = true;
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
            available_ = true;
        } else {
            available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
            ownsSubsystem_ = available_;
        }
    }
    // The application may have shut SDL down under us; its controllers are gone with it.
    if (!available_ || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        controller_ = nullptr;
        return false;
    }
    // An unplugged controller leaves a non-null handle behind, so it is closed here and the search
    // below looks for a replacement.
    if (controller_ && !SDL_GameControllerGetAttached(controller_)) CloseController();
    if (controller_) return true;
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* candidate = SDL_GameControllerOpen(i);
        if (!candidate) continue;
        if (SDL_GameControllerHasRumble(candidate)) {
            controller_ = candidate;
            return true;
        }
        SDL_GameControllerClose(candidate);
    }
    return false;
}

void ControllerRumble::CloseController() {
    if (controller_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
}

void ControllerRumble::Rumble(const std::vector<RumblePulse>& pulses) {
    // Pulses that fell due together (a long frame) leave only the latest audible; SDL replaces.
    if (pulses.empty() || !controller_) return;
    const RumblePulse& pulse = pulses.back();
    // SDL takes whole milliseconds: 0.070 s becomes 70, where truncating could lose one to float
    // error.
    auto ms = static_cast<Uint32>(std::lround(pulse.duration * 1000.0f));
    SDL_GameControllerRumble(controller_, pulse.low, pulse.high, ms);
}

}  // namespace engine
