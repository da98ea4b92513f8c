/*
 * Moves the global time scale toward a goal kept in the runtime's state: each update reads the
 * scale, eases it with LerpTo and writes it back.
 */
#include "flow/TimeScaleSystem.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "toolkit/Extensions.h"

namespace {
// Starting at 1 makes a run that sets no goal ease toward normal speed.
struct TimeScaleGoal {
    float goal = 1.0f;
};
}  // namespace

float TimeScaleSystem::_timeScaleGoal() {
    return engine::CurrentState<TimeScaleGoal>().goal;
}

void TimeScaleSystem::SetTimeScaleGoal(float goal) {
    engine::CurrentState<TimeScaleGoal>().goal = goal;
}

void TimeScaleSystem::UpdateTimeScale() {
    float s = engine::Time::TimeScale();
    // The frame's game-time duration: at a scale of 0 the scale stays 0.
    Tovani::Extensions::Extension::LerpTo(s, _timeScaleGoal(), 0.02f, engine::Time::DeltaTime() * 4.0f);
    engine::Time::SetTimeScale(s);
}
