#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

// A short scale pulse with a haptic tick, one at a time: the cup's answer to a piece landing.
class PulseBehavior : public engine::Component {
public:
    engine::Ref<engine::Transform> _object;  // what pulses
    float _duration = 0;                     // seconds of one pulse
    float _scalar = 0;                       // added to the x and y scale at the peak

    engine::Vector3 _initialScale;
    float t = 1;  // progress of the current pulse; 1 when none runs

    // Starts a pulse unless one is running.
    void Pulse();

    void Start() override;
    void Update() override;
};
