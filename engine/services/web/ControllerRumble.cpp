// In the browser the haptics are the device's own vibration (navigator.vibrate), where the browser
// has it (phones; desktops and some browsers have none and stay still). Each pulse buzzes for its
// duration; a phone's one motor has no strengths to set.
#include <emscripten/html5.h>

#include <cmath>

#include "engine/services/ControllerRumble.h"

namespace engine {

ControllerRumble::~ControllerRumble() = default;

void ControllerRumble::Play(HapticPreset preset) {
    Rumble(schedule_.Start(preset));
}

void ControllerRumble::Update(float realSeconds) {
    if (schedule_.Playing()) Rumble(schedule_.Advance(realSeconds));
}

void ControllerRumble::Stop() {
    schedule_.Clear();
    emscripten_vibrate(0);
}

void ControllerRumble::Rumble(const std::vector<RumblePulse>& pulses) {
    // Pulses that fell due together (a long frame) leave only the latest; a new vibration replaces.
    if (pulses.empty()) return;
    emscripten_vibrate(static_cast<int>(std::lround(pulses.back().duration * 1000.0f)));
}

}  // namespace engine
