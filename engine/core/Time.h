#pragma once
#include <cstdint>

namespace engine {

// The game clock, as the running frame sees it. Inside a physics step the time and the delta are
// the step's. All in seconds; "game" time is scaled by the time scale.
class Time {
public:
    static float Seconds();             // game time since start
    static float DeltaTime();           // this frame's (or physics step's) game-time duration
    static float FixedDeltaTime();      // the physics step, 0.02 by default
    static void SetFixedDeltaTime(float seconds);
    static float UnscaledDeltaTime();   // real duration of this frame
    static float UnscaledTime();
    static float SmoothDeltaTime();     // smoothed game-time frame duration
    static std::int64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float MaximumDeltaTime();    // cap of a frame's game time, 1/3 s
    static bool InFixedStep();
};

}  // namespace engine
