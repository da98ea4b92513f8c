#pragma once
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Critically damped smoothing toward a target. `velocity` is the caller's state between steps;
// dt is the step's duration in game seconds (0 leaves the value where it is).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float dt);
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float dt);
// Degrees: takes the shorter way round.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace engine
