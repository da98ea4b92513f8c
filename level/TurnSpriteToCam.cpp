#include "level/TurnSpriteToCam.h"

#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"

void TurnSpriteToCam::Awake() {
    if (engine::Camera* main = engine::Camera::Main()) cam = &main->transform();
}

void TurnSpriteToCam::LateUpdate() {
    const engine::Transform* camera = cam.Get();
    if (!camera) return;  // no main camera when it was made: it keeps its own turn
    transform().SetRotation(
        engine::Quaternion::LookRotation(camera->Position() - transform().Position(), {0, -1, 0}));
}
