/*
 * Derives a thread count from the pixels and the process's affinity and hands it over in the
 * environment, so it has to run before the GL context is created.
 */
#include "engine/platform/SoftwareRasteriser.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <thread>

namespace engine {

namespace {
// The value this process set, to tell it from the user's when a later display opens.
std::optional<std::string> g_ours;
}  // namespace

int SoftwareRasteriser::ThreadsFor(int usableProcessors, long pixels) {
    // 1080x1920 is exactly four times kPixelsPerThread and wants 4 threads, one pixel more wants
    // 5; with two processors both end at 2.
    const long wanted = (std::max(0L, pixels) + kPixelsPerThread - 1) / kPixelsPerThread;
    const int most = std::clamp(usableProcessors, 1, kMaxThreads);
    return static_cast<int>(std::clamp(wanted, 1L, static_cast<long>(most)));
}

int SoftwareRasteriser::UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::string SoftwareRasteriser::LimitThreads(long pixels) {
    // A value equal to g_ours came from an earlier call and is worked out again; an empty one
    // counts as unset.
    if (const char* set = std::getenv("LP_NUM_THREADS"); set && *set && (!g_ours || *g_ours != set)) return set;
    g_ours = std::to_string(ThreadsFor(UsableProcessors(), pixels));
    setenv("LP_NUM_THREADS", g_ours->c_str(), 1);
    return *g_ours;
}

}  // namespace engine
