#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/services/Haptics.h"

struct _SDL_GameController;

namespace engine {

// One buzz of a rumble pattern. Times in seconds from the start of the pattern; motor strengths
// 0..0xFFFF for the low-frequency (heavy) and high-frequency (light) motors.
struct RumblePulse {
    float start = 0;
    float duration = 0;
    std::uint16_t low = 0;
    std::uint16_t high = 0;
};

// Short and distinct per role: a tick, two pulses, three pulses, one strong thud.
std::span<const RumblePulse> RumblePattern(HapticPreset preset);

// Which pulses of the current pattern are due. A new pattern replaces the one playing: the latest
// feedback is the one that means something.
class RumbleSchedule {
public:
    // Starts `preset`'s pattern and returns the pulses due at once.
    std::vector<RumblePulse> Start(HapticPreset preset);
    // Returns the pulses that became due within `seconds`.
    std::vector<RumblePulse> Advance(float seconds);
    void Clear();
    bool Playing() const { return next_ < pattern_.size(); }

private:
    std::vector<RumblePulse> Due();

    std::span<const RumblePulse> pattern_;
    std::size_t next_ = 0;
    float elapsed_ = 0;
};

// Rumbles the first attached game controller through SDL2. SDL's controller subsystem is brought up
// on the first Play and only if SDL can do so; with no controller, nothing happens, silently. A
// controller plugged in later is picked up by a later Play once the application pumps SDL events.
class ControllerRumble : public HapticsBackend {
public:
    ControllerRumble() = default;
    ~ControllerRumble() override;
    ControllerRumble(const ControllerRumble&) = delete;
    ControllerRumble& operator=(const ControllerRumble&) = delete;

    void Play(HapticPreset preset) override;
    void Update(float realSeconds) override;
    void Stop() override;

    bool HasController() const { return controller_ != nullptr; }

private:
    bool EnsureController();
    void CloseController();
    void Rumble(const std::vector<RumblePulse>& pulses);

    _SDL_GameController* controller_ = nullptr;
    bool triedInit_ = false;
    bool available_ = false;
    bool ownsSubsystem_ = false;
    RumbleSchedule schedule_;
};

}  // namespace engine
