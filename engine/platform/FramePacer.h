#pragma once
#include <chrono>
#include <functional>

namespace engine {

// Holds frames to a rate. It sleeps through the wait and spins only its last moments, where a
// sleep may wake late: a window's frames then cost about what the same frames cost headless, not
// a core spent reading the clock.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // A sleep can wake this much late on a busy machine; the rest of the wait is watched closely.
    static constexpr Clock::duration kPrecise = std::chrono::microseconds(150);

    // How the pacer reads the time and sleeps; the defaults are the clock and the thread's sleep.
    struct Waits {
        std::function<Clock::time_point()> now;
        std::function<void(Clock::duration)> sleep;  // at least this long
        std::function<void()> yield;                 // a moment, while watching the clock
    };
    FramePacer();
    explicit FramePacer(Waits waits) : waits_(std::move(waits)) {}

    // Waits until the next slot of `fps` frames per second begins. A frame that ran more than a
    // slot late starts a new cadence from now instead of racing to catch up.
    void Wait(int fps);
    // Forgets the cadence (after a pause, say): the next Wait starts a new one.
    void Reset() { deadline_ = {}; }

private:
    Waits waits_;
    Clock::time_point deadline_{};
};

}  // namespace engine
