#pragma once
#include "engine/core/Component.h"

// Eases the global time scale back toward its goal every frame.
class TimeScaleSystem : public engine::Component {
public:
    static float _timeScaleGoal;  // shared by every instance, outlives them
    static void SetTimeScaleGoal(float goal) { _timeScaleGoal = goal; }

    void Update() override { UpdateTimeScale(); }

private:
    void UpdateTimeScale();
};
