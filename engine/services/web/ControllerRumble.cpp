// In the browser the haptics are the device's own vibration (navigator.vibrate), where the browser
// has it (phones; desktops and some browsers have none and stay still). Each pulse buzzes for its
// duration; a phone's one motor has no strengths to set.
#include <emscripten/emscripten.h>

#include <cmath>

#include "engine/services/ControllerRumble.h"

namespace engine {

namespace {
// Browsers refuse (and warn about) a vibration before the player's first touch of the page: the
// game's first buzzes come from autoplay or from before that touch, and are left out quietly.
EM_JS(void, fizz_vibrate, (int milliseconds), {
    if (typeof navigator === "undefined" || !navigator.vibrate) return;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    navigator.vibrate(milliseconds);
});
}  // namespace

ControllerRumble::~ControllerRumble() = default;

void ControllerRumble::Play(HapticPreset preset) {
    Rumble(schedule_.Start(preset));
}

void ControllerRumble::Update(float realSeconds) {
    if (schedule_.Playing()) Rumble(schedule_.Advance(realSeconds));
}

void ControllerRumble::Stop() {
    schedule_.Clear();
    fizz_vibrate(0);
}

void ControllerRumble::Rumble(const std::vector<RumblePulse>& pulses) {
    // Pulses that fell due together (a long frame) leave only the latest; a new vibration replaces.
    if (pulses.empty()) return;
    fizz_vibrate(static_cast<int>(std::lround(pulses.back().duration * 1000.0f)));
}

}  // namespace engine
