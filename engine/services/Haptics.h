#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/RuntimeModule.h"

namespace engine {

// Haptic feedback by role, not by waveform: each back end decides what a role feels like.
enum class HapticPreset { Selection, Failure, Warning, HeavyImpact };
std::string_view ToString(HapticPreset preset);

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void Play(HapticPreset preset) = 0;
    // Advances patterns of several pulses; real (unscaled) seconds, so a paused game still buzzes.
    virtual void Update(float /*realSeconds*/) {}
    // Ends whatever is playing.
    virtual void Stop() {}
};

// Keeps the presets played, for tests.
class HapticsRecorder : public HapticsBackend {
public:
    void Play(HapticPreset preset) override { played_.push_back(preset); }
    void Stop() override { ++stops_; }
    const std::vector<HapticPreset>& Played() const { return played_; }
    int Stops() const { return stops_; }
    void Clear() { played_.clear(); }

private:
    std::vector<HapticPreset> played_;
    int stops_ = 0;
};

// The haptics service. Its default back end is a game controller's rumble (ControllerRumble),
// created on the first Play; without a controller, or without SDL's controller support, playing
// does nothing and says nothing. Main thread only.
class Haptics {
public:
    static void Play(HapticPreset preset);
    // Once per frame with the frame's real seconds.
    static void Update(float realSeconds);

    // The player's setting: switched off, Play does nothing and what was playing stops.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Null puts the default back end back (created again on the next Play).
    static void SetBackend(std::shared_ptr<HapticsBackend> backend);
    static std::shared_ptr<HapticsBackend> Backend();
    // Lets go of the back end, and with it any controller: call before SDL_Quit.
    static void Shutdown();
};

// The frame's haptics tick: advances the back end's patterns by the frame's real seconds.
class HapticsModule : public RuntimeModule {
public:
    static constexpr Phase kPhase = Phase::Haptics;
    void Run(Runtime& runtime) override;
};

// For tests: installs a recorder, switched on, for its lifetime; puts the back end and the
// setting back after.
class ScopedHapticsRecorder {
public:
    ScopedHapticsRecorder();
    ~ScopedHapticsRecorder();
    ScopedHapticsRecorder(const ScopedHapticsRecorder&) = delete;
    ScopedHapticsRecorder& operator=(const ScopedHapticsRecorder&) = delete;
    HapticsRecorder& operator*() { return *recorder_; }
    HapticsRecorder* operator->() { return recorder_.get(); }

private:
    std::shared_ptr<HapticsRecorder> recorder_ = std::make_shared<HapticsRecorder>();
    std::shared_ptr<HapticsBackend> previous_;
    bool previousEnabled_;
};

}  // namespace engine
