/*
 * Paces frames against one stored deadline that moves on by whole slots, so a late wake shortens
 * the next wait instead of adding up.
 */
#include "engine/platform/FramePacer.h"

#include <thread>

namespace engine {

FramePacer::FramePacer()
    : FramePacer(Waits{[] { return Clock::now(); }, [](Clock::duration d) { std::this_thread::sleep_for(d); },
                       [] { std::this_thread::yield(); }}) {}

void FramePacer::Wait(int fps) {
    if (fps <= 0) return;
    const auto slot = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    Clock::time_point now = waits_.now();
    // At 50 fps a slot is 20 ms: a call 15 ms late returns without waiting and keeps the cadence,
    // one 25 ms late restarts it.
    if (deadline_ == Clock::time_point{} || now > deadline_ + slot) {
        deadline_ = now + slot;  // fell behind (or the first frame): a new cadence
        return;
    }
    if (deadline_ - now > kPrecise) {
        waits_.sleep(deadline_ - now - kPrecise);
        now = waits_.now();
    }
    while (now < deadline_) {
        waits_.yield();
        now = waits_.now();
    }
    deadline_ += slot;
}

}  // namespace engine
