#include "engine/services/Haptics.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/services/ControllerRumble.h"

namespace engine {

namespace {
struct HapticsState {
    std::shared_ptr<HapticsBackend> backend;
};

// The player's switch belongs to the run, not to the process.
struct HapticsSwitch {
    bool enabled = true;
};
HapticsSwitch* Switch() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->State<HapticsSwitch>() : nullptr;
}

HapticsState& State() {
    static HapticsState state;
    return state;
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
    if (!IsEnabled()) return;
    CurrentBackend().Play(preset);
}

void Haptics::Update(float realSeconds) {
    // Nothing to advance before the first Play, so no reason to create the default back end here.
    if (auto& backend = State().backend) backend->Update(realSeconds);
}

void Haptics::SetEnabled(bool enabled) {
    HapticsSwitch* s = Switch();
    if (!s) return;
    if (s->enabled && !enabled && State().backend) State().backend->Stop();
    s->enabled = enabled;
}

bool Haptics::IsEnabled() {
    const HapticsSwitch* s = Switch();
    return !s || s->enabled;
}

void Haptics::SetBackend(std::shared_ptr<HapticsBackend> backend) {
    State().backend = std::move(backend);
}

std::shared_ptr<HapticsBackend> Haptics::Backend() {
    return State().backend;
}

void Haptics::Shutdown() {
    State().backend.reset();
}

ScopedHapticsRecorder::ScopedHapticsRecorder()
    : previous_(Haptics::Backend()), runtime_(Runtime::Current()), previousEnabled_(Haptics::IsEnabled()) {
    Haptics::SetBackend(recorder_);
    Haptics::SetEnabled(true);
}

ScopedHapticsRecorder::~ScopedHapticsRecorder() {
    Haptics::SetBackend(previous_);
    if (Runtime::Current() == runtime_) Haptics::SetEnabled(previousEnabled_);
}

}  // namespace engine
