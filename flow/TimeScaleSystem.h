#pragma once
#include "engine/core/Component.h"

// Eases the global time scale back toward its goal every frame.
class TimeScaleSystem : public engine::Component {
public:
    // The goal, 1 from the start of each run: shared by every instance of the run, outlives them.
    static float _timeScaleGoal();
    static void SetTimeScaleGoal(float goal);

    void Update() override { UpdateTimeScale(); }

private:
    void UpdateTimeScale();
};
