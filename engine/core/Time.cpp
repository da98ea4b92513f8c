/*
 * Answers clock queries from the TimeState of the current Runtime, so values follow whichever
 * runtime is current. During a fixed step, Seconds and DeltaTime switch to the step's own values.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"
#include "engine/core/detail/TimeState.h"

namespace engine {

detail::TimeState& detail::Clock() {
    if (Runtime* rt = Runtime::Current()) return rt->clock_;
    thread_local TimeState stopped;
    // Reset on each call, so without a runtime a setter leaves nothing behind for the next reader.
    stopped = TimeState{};
    return stopped;
}

using detail::Clock;

float Time::Seconds() { return static_cast<float>(Clock().inFixedStep ? Clock().fixedTime : Clock().time); }
float Time::DeltaTime() { return Clock().inFixedStep ? Clock().fixedDeltaTime : Clock().deltaTime; }
float Time::FixedDeltaTime() { return Clock().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    // Zero and negative steps are ignored and the previous step stays in force.
    if (seconds > 0) Clock().fixedDeltaTime = seconds;
}
float Time::UnscaledDeltaTime() { return Clock().unscaledDeltaTime; }
float Time::UnscaledTime() { return static_cast<float>(Clock().unscaledTime); }
float Time::SmoothDeltaTime() { return Clock().smoothDeltaTime; }
std::int64_t Time::FrameCount() { return Clock().frameCount; }
float Time::TimeScale() { return Clock().timeScale; }
void Time::SetTimeScale(float scale) { Clock().timeScale = scale < 0 ? 0 : scale; }
float Time::MaximumDeltaTime() { return Clock().maximumDeltaTime; }
bool Time::InFixedStep() { return Clock().inFixedStep; }

}  // namespace engine
