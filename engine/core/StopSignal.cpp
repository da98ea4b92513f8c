/*
 * Holds one process-wide atomic flag that a signal handler or Request sets, Requested polls and
 * Clear resets. The handler does nothing else, so the code that polls decides when to end.
 */
#include "engine/core/StopSignal.h"

#include <signal.h>

#include <atomic>

namespace engine::StopSignal {

namespace {
// Lock-free, so that the handler may set it.
std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnStop(int) {
    // Relaxed order is enough, as the flag announces no other data.
    requested.store(true, std::memory_order_relaxed);
}
}  // namespace

void Install() {
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool Requested() {
    return requested.load(std::memory_order_relaxed);
}

void Request() {
    requested.store(true, std::memory_order_relaxed);
}

void Clear() {
    requested.store(false, std::memory_order_relaxed);
}

}  // namespace engine::StopSignal
