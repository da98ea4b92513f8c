#include <array>
#include <cmath>

#include "engine/services/ControllerRumble.h"

// The patterns and their timing, shared by every back end that buzzes (a pad's motors, a phone's).

namespace engine {

namespace {
// Seconds and motor strengths; kept short so that feedback never outlasts what it marks.
constexpr std::array<RumblePulse, 1> kSelection{{{0.0f, 0.020f, 0x1800, 0x4000}}};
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

std::vector<RumblePulse> RumbleSchedule::Due() {
    std::vector<RumblePulse> due;
    while (next_ < pattern_.size() && pattern_[next_].start <= elapsed_) due.push_back(pattern_[next_++]);
    return due;
}

}  // namespace engine
