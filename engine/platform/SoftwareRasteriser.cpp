/*
 * Picks a thread count from the processors this process may use and passes it on through an
 * environment variable.
 */
#include "engine/platform/SoftwareRasteriser.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace engine {

int SoftwareRasteriser::ThreadsFor(int usableProcessors) {
    // 15 processors give 8 threads, 4 give 4, and 0 gives 1.
    return std::clamp(usableProcessors, 1, kMaxThreads);
}

int SoftwareRasteriser::UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

std::string SoftwareRasteriser::LimitThreads() {
    if (const char* set = std::getenv("LP_NUM_THREADS"); set && *set) return set;
    const std::string threads = std::to_string(ThreadsFor(UsableProcessors()));
    setenv("LP_NUM_THREADS", threads.c_str(), 0);
    return threads;
}

}  // namespace engine
