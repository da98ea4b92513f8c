#pragma once
#include <string>

namespace engine {

// Mesa's software rasteriser (llvmpipe) starts one thread per processor. The game's frames are
// small: past a handful of threads they get no faster, and every extra thread is woken at each
// change of render target, for nothing. On a 15-processor machine the autoplay demo ran its frames
// as fast on 8 threads as on 15, for a fifth less processor time (on 6, an eighth slower).
struct SoftwareRasteriser {
    static constexpr int kMaxThreads = 8;
    // The threads for a process that may run on `usableProcessors`: at most kMaxThreads, at least 1.
    static int ThreadsFor(int usableProcessors);
    // The processors this process may run on (its affinity), or the machine's when unknown.
    static int UsableProcessors();
    // Sets LP_NUM_THREADS for the next GL context unless it is set already (a user's choice wins);
    // returns the value in force.
    static std::string LimitThreads();
};

}  // namespace engine
