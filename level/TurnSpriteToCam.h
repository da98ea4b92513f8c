#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

// Keeps a sprite object facing the main camera: after each frame's updates its forward axis points
// at the camera, with (0, -1, 0) as the up hint.
class TurnSpriteToCam : public engine::Component {
public:
    engine::Ref<engine::Transform> cam;  // the main camera's, fetched on creation

    void Awake() override;
    void LateUpdate() override;
};
