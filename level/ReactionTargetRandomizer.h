#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

// While a reaction runs, drifts a target toward a random point of the horizontal plane around its
// parent, at a jittery rate, until the target's height reaches 0.
class ReactionTargetRandomizer : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    float targetRadius = 0;  // half the side of the square the point is drawn from

    bool isReacting = false;
    engine::Vector3 rPoint;  // in the target's parent space, y = 0

    // Starts the drift; called by an animation event.
    void SetTarget() { isReacting = true; }

    void Start() override;
    void Update() override;
};
