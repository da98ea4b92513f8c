/*
 * Sends the static haptics calls to one back end, held with the on/off setting in the state that
 * CurrentState returns. The first Play while switched on creates a ControllerRumble if nothing was
 * installed, and the module's tick then advances it each time it runs. Playing and switching off
 * both go through this state, so replacing the back end leaves the setting as it was.
 */
#include "engine/services/Haptics.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/services/ControllerRumble.h"

namespace engine {

namespace {
struct HapticsState {
    std::shared_ptr<HapticsBackend> backend;
    bool enabled = true;
};

HapticsState& State() {
    return CurrentState<HapticsState>();
}

HapticsBackend& CurrentBackend() {
    auto& s = State();
    if (!s.backend) s.backend = std::make_shared<ControllerRumble>();
    return *s.backend;
}
}  // namespace

std::string_view ToString(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Selection:
            return "Selection";
        case HapticPreset::Failure:
            return "Failure";
        case HapticPreset::Warning:
            return "Warning";
        case HapticPreset::HeavyImpact:
            return "HeavyImpact";
    }
    return "";
}

void HapticsModule::Run(Runtime&) {
    // Real time: a paused game still finishes its buzz.
    Haptics::Update(Time::UnscaledDeltaTime());
}

void Haptics::Play(HapticPreset preset) {
    if (!State().enabled) return;
    CurrentBackend().Play(preset);
}

void Haptics::Update(float realSeconds) {
    // Nothing to advance before the first Play, so no reason to create the default back end here.
    if (auto& backend = State().backend) backend->Update(realSeconds);
}

void Haptics::SetEnabled(bool enabled) {
    auto& s = State();
    // Stop is called only on the change from on to off; switching off twice stops once.
    if (s.enabled && !enabled && s.backend) s.backend->Stop();
    s.enabled = enabled;
}

bool Haptics::IsEnabled() {
    return State().enabled;
}

void Haptics::SetBackend(std::shared_ptr<HapticsBackend> backend) {
    State().backend = std::move(backend);
}

std::shared_ptr<HapticsBackend> Haptics::Backend() {
    return State().backend;
}

void Haptics::Shutdown() {
    // The setting survives, so a later Play while switched on creates a default back end again.
    State().backend.reset();
}

ScopedHapticsRecorder::ScopedHapticsRecorder()
    : previous_(Haptics::Backend()), previousEnabled_(Haptics::IsEnabled()) {
    Runtime::RequireCurrent("ScopedHapticsRecorder");
    Haptics::SetBackend(recorder_);
    Haptics::SetEnabled(true);
}

ScopedHapticsRecorder::~ScopedHapticsRecorder() {
    // The back end goes back before the setting: if haptics were off before, the resulting Stop
    // reaches the restored back end and the recorder's count stays untouched.
    Haptics::SetBackend(previous_);
    Haptics::SetEnabled(previousEnabled_);
}

}  // namespace engine
