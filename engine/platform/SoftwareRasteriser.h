#pragma once
#include <string>

namespace engine {

// Mesa's software rasteriser (llvmpipe) starts one thread per processor and wakes every one of
// them at each change of render target. The game's frames need far fewer: the thread count
// follows the pixels to draw, one thread per 540x960 screen's worth. Measured on the autoplay demo
// (900 frames, unthrottled, processor time per frame): at 540x960 one thread drew a frame in
// 3.3 ms (and as long), two in 2.6 ms for 4.7 ms, eight in 1.7-2.7 ms for 4.7 ms; at 1080x1920 one
// took 13 ms, too close to a 60 Hz frame's 16.7, two 8 ms and four 5 ms for 16-18 ms, eight 4 ms
// for 19 ms.
struct SoftwareRasteriser {
    static constexpr int kMaxThreads = 8;
    static constexpr long kPixelsPerThread = 540L * 960L;
    // The threads for `pixels` to draw in a process that may run on `usableProcessors`: one per
    // kPixelsPerThread (rounded up), at most one per processor and kMaxThreads, at least 1.
    static int ThreadsFor(int usableProcessors, long pixels);
    // The processors this process may run on (its affinity), or the machine's when unknown.
    static int UsableProcessors();
    // Sets LP_NUM_THREADS for the next GL context, drawing `pixels`, unless the user set it (their
    // value wins); returns the value in force.
    static std::string LimitThreads(long pixels);
};

}  // namespace engine
