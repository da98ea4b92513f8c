#include "toolkit/FingerDisplacement.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "toolkit/Pointer.h"

namespace Tovani {

using engine::Camera;
using engine::Vector2;
using engine::Vector3;

namespace {
struct FingerOutputs {
    engine::Event<Vector3> linearDisplacement;
    engine::Event<float> radialDispacement;
    engine::Event<> fingerDown;
    engine::Event<> fingerUp;
    Vector3 pivot{0.5f, 0.5f, 0};
};
FingerOutputs& Outputs() {
    return engine::CurrentState<FingerOutputs>();
}
}  // namespace

engine::Event<Vector3>& FingerDisplacement::LinearDisplacement() { return Outputs().linearDisplacement; }
engine::Event<float>& FingerDisplacement::RadialDispacement() { return Outputs().radialDispacement; }
engine::Event<>& FingerDisplacement::FingerDown() { return Outputs().fingerDown; }
engine::Event<>& FingerDisplacement::FingerUp() { return Outputs().fingerUp; }
Vector3& FingerDisplacement::Pivot() { return Outputs().pivot; }

void FingerDisplacement::Update() {
    _currentCamera = Camera::Main();
    delta = {};
    viewport = {};
    angle = 0;

    if (Pointer::Up()) {
        _currentPosition = {};
        _downPosition = {};
        FingerUp()();
    }
    const bool down = Pointer::Down();
    const bool move = Pointer::Move();
    if (!down && !move) return;

    Camera* camera = _currentCamera.Get();
    if (!camera) {
        if (!_reportedNoCamera)
            engine::Log::Error("FingerDisplacement on '" + sceneObject().Name() +
                               "': there is no main camera; finger input is ignored until one exists");
        _reportedNoCamera = true;
        return;
    }
    _reportedNoCamera = false;

    if (down) Press(*camera);
    if (move) Drag(*camera);
}

void FingerDisplacement::Press(const Camera& camera) {
    const Vector3 p = camera.ScreenToViewportPoint(Pointer::Position());
    _downPosition = p;
    _currentPosition = p;
    _lastFramePosition = p;
    FingerDown()();
    // After FingerDown, so that a listener may move the pivot for this drag.
    _pivotWorld = Pivot();
    _view = camera.PixelRect();
    FollowPivot(camera);
}

void FingerDisplacement::FollowPivot(const Camera& camera) {
    // The pivot is the place sampled at the press; where it shows follows the view, so that a
    // resize, a turn of the phone or a new framing keeps the finger circling the same thing.
    Vector3 pivot = camera.WorldToViewportPoint(_pivotWorld);
    pivot.z = 0;
    _currentPivot = pivot;
}

void FingerDisplacement::Drag(const Camera& camera) {
    const Vector3 p = camera.ScreenToViewportPoint(Pointer::Position());
    if (const engine::Rect view = camera.PixelRect(); view != _view) {
        // The screen changed shape: this frame's move is measured in two different views.
        _view = view;
        _lastFramePosition = p;
    }
    FollowPivot(camera);
    _currentPosition = p;
    viewport = {p.x, p.y};
    delta = {p.x - _downPosition.x, p.y - _downPosition.y};
    LinearDisplacement()(Vector3{delta.x, delta.y, 0});

    // Heights divided by the aspect: both axes count in view widths, so circles stay circles.
    const float a = camera.Aspect();
    const Vector3& last = _lastFramePosition;
    const Vector3& cur = _currentPosition;
    const Vector3& piv = _currentPivot;
    const Vector3 r = Vector3{piv.x - last.x, piv.y / a - last.y / a, 0}.Normalized();
    const Vector2 d{cur.x - last.x, cur.y / a - last.y / a};
    // The movement across the finger-to-pivot line: anticlockwise about the pivot is positive.
    angle = rotationFactor * (d.x * r.y - d.y * r.x);
    if (std::isnan(angle)) return;  // keep the last good position; the next frame catches up

    _lastFramePosition = _currentPosition;
    RadialDispacement()(angle);
}

}  // namespace Tovani
