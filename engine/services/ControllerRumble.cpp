/*
 * Plays haptic presets on an SDL game controller. Play and Update pass the pulses that fall due in
 * the schedule to Rumble, once EnsureController has found an attached device that can rumble. The
 * stored handle is used only while SDL's controller subsystem is up, because shutting that down
 * frees it.
 */
#include "engine/services/ControllerRumble.h"

#include <SDL.h>

#include <cmath>

namespace engine {

ControllerRumble::~ControllerRumble() {
    CloseController();
    // Quit only when this object brought the subsystem up, and after the controller is closed.
    if (ownsSubsystem_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void ControllerRumble::Play(HapticPreset preset) {
    if (!EnsureController()) return;
    Rumble(schedule_.Start(preset));
}

void ControllerRumble::Update(float realSeconds) {
    if (!schedule_.Playing()) return;
    if (!EnsureController()) {
        // Without a controller the rest of the pattern is dropped, so later frames don't search
        // for a device again.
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
        // Set before the attempt, so a failed start of SDL's subsystem isn't tried again on later
        // calls.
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
        // No rumble motors: the handle just opened is given back before the next device is tried.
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
    // Rounded, not truncated: a float product just under 50 still gives 50 ms.
    auto ms = static_cast<Uint32>(std::lround(pulse.duration * 1000.0f));
    SDL_GameControllerRumble(controller_, pulse.low, pulse.high, ms);
}

}  // namespace engine
