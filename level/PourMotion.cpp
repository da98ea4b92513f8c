// The motion half of LevelControl: the tube slides in, follows the finger's turns, and swings back
// upright on its way out.
#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/math/Smoothing.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "level/LevelControl.h"
#include "level/LevelFraming.h"
#include "toolkit/Easing.h"
#include "toolkit/FingerDisplacement.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr float kTiltSmoothTime = 0.075f;
constexpr float kOutroSmoothTime = 0.25f;

// The target unwound next to the tube's own turn and held within `limit` degrees of upright:
// circling on past the limit turns nothing further, and the first turn back moves the tube at once.
Quaternion WithinTilt(Quaternion target, float tubeZ, float limit) {
    const float from = engine::Mathf::DeltaAngle(0, tubeZ);
    const engine::Vector3 e = target.EulerAngles();
    const float wanted = from + engine::Mathf::DeltaAngle(from, e.z);
    const float held = std::clamp(wanted, -limit, limit);
    return held == wanted ? target : Quaternion::Euler(e.x, e.y, held);
}
}  // namespace

float LevelControl::NormalizedTime(float duration, float initialTime, float currentTime) {
    // A motion of no length is over at once (0/0 would never reach 1).
    if (!(duration > 0)) return 1;
    return engine::Mathf::Clamp01((currentTime - initialTime) / duration);
}

Vector3 LevelControl::Interpolate(Vector3 iposition, Vector3 fposition, float time) {
    return iposition + (fposition - iposition) * time;
}

Quaternion LevelControl::SmoothDampQuaternion(Quaternion current, Quaternion target, Vector3& currentVelocity,
                                              float smoothTime) {
    const Vector3 c = current.EulerAngles();
    const Vector3 t = target.EulerAngles();
    const float dt = engine::Time::FixedDeltaTime();
    const float x = engine::SmoothDampAngle(c.x, t.x, currentVelocity.x, smoothTime, dt);
    const float y = engine::SmoothDampAngle(c.y, t.y, currentVelocity.y, smoothTime, dt);
    const float z = engine::SmoothDampAngle(c.z, t.z, currentVelocity.z, smoothTime, dt);
    return Quaternion::Euler(x, y, z);
}

void LevelControl::radialDisplacement(float angle) {
    nextOrientation = nextOrientation * Quaternion::AngleAxis(angle, {0, 0, 1});
}

void LevelControl::EnableMotion() {
    engine::Physics::SetAutoSyncTransforms(false);
    Tovani::FingerDisplacement::Pivot() = Tube().transform().Position();
    Tovani::FingerDisplacement::RadialDispacement().Remove(_fingerListener);
    _fingerListener =
        Tovani::FingerDisplacement::RadialDispacement().Add([this](float a) { radialDisplacement(a); });
}

void LevelControl::OnDisable() {
    Tovani::FingerDisplacement::RadialDispacement().Remove(_fingerListener);
    _fingerListener = 0;
}

void LevelControl::LateUpdate() {
    engine::Physics::SyncTransforms();
}

void LevelControl::IntroMotion(float t) {
    const float e = Tovani::Curves::Easing::Exponential::Out(t);
    engine::Transform& tube = Tube().transform();
    tube.SetPosition(Interpolate(Point(InitialPoint, "InitialPoint").Position(),
                                 Point(ActivePosition, "ActivePosition").Position(), e));
    // Turns made during the intro are dropped: the pour starts from where the tube is.
    nextOrientation = tube.Rotation();
    // Pushed step by step, like the tilt: a frame of many steps would otherwise sweep the tube
    // through all of them in one, and throw the pieces out of it.
    engine::Physics::SyncTransforms();
}

void LevelControl::TiltStep() {
    engine::Transform& tube = Tube().transform();
    // Frames turn the target by a few degrees at most, so it is never half a turn from the tube.
    if (maxTilt > 0 && maxTilt < 180)
        nextOrientation = WithinTilt(nextOrientation, tube.Rotation().EulerAngles().z, maxTilt);
    tube.SetRotation(
        SmoothDampQuaternion(tube.Rotation(), nextOrientation, _rotationVelocity, kTiltSmoothTime));
    // The pieces collide with the turned tube in this very step.
    engine::Physics::SyncTransforms();
}

void LevelControl::OutroMotion(float t) {
    engine::Transform& tube = Tube().transform();
    tube.SetRotation(
        SmoothDampQuaternion(tube.Rotation(), Quaternion::Identity(), _rotationVelocity, kOutroSmoothTime));
    const float e = Tovani::Curves::Easing::Exponential::Out(t);
    const Vector3 from = Point(ActivePosition, "ActivePosition").Position();
    const Vector3 end = Point(FinalPoint, "FinalPoint").Position();
    // The authored slide, and the way on out of view added gently: the tube leaves its pouring
    // place no faster than authored, so it does not sweep away the last pieces falling from it.
    const float on = t * t * (3 - 2 * t);
    tube.SetPosition(Interpolate(from, end, e) + (TubeExit(from) - end) * on);
    engine::Physics::SyncTransforms();
}

Vector3 LevelControl::TubeExit(Vector3 from) const {
    const Vector3 end = Point(FinalPoint, "FinalPoint").Position();
    // Off the screen, whatever its shape, before the taps: the level names only the way out.
    const LevelFraming* framing = GetComponent<LevelFraming>();
    return framing ? framing->TubeExit(*this, from, end) : end;
}
