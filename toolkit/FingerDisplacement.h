#pragma once
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}

namespace Tovani {

// Turns the pointer into finger gestures in the main camera's viewport and publishes them through
// static callbacks, raised from Update in this order: FingerUp, FingerDown, LinearDisplacement,
// RadialDispacement. Its outputs are shared, so one active instance is expected. The callbacks and
// the pivot belong to the current runtime: they outlive every level of a run, not the run.
class FingerDisplacement : public engine::Component {
public:
    // Current values, for inspection only.
    engine::Vector2 viewport;  // the finger this frame; (0, 0) in frames without a held press
    engine::Vector2 delta;     // viewport offset from where the press began
    float angle = 0;           // degrees circled about the pivot since the last radial update

    // Settings (authored).
    float rotationFactor = 200;  // degrees per unit of tangential viewport movement

    static engine::Event<engine::Vector3>& LinearDisplacement();  // (delta.x, delta.y, 0)
    static engine::Event<float>& RadialDispacement();             // degrees, anticlockwise positive
    static engine::Event<>& FingerDown();
    static engine::Event<>& FingerUp();
    // World position circled by the finger, (0.5, 0.5, 0) until set; sampled on screen when a
    // press begins.
    static engine::Vector3& Pivot();

    void Update() override;

private:
    void Press(const engine::Camera& camera);
    void Drag(const engine::Camera& camera);
    void FollowPivot(const engine::Camera& camera);

    engine::Vector3 _downPosition;       // viewport, where the press began
    engine::Vector3 _currentPosition;    // viewport, this frame
    engine::Vector3 _lastFramePosition;  // viewport, at the last radial update
    engine::Vector3 _currentPivot;       // viewport, of the pivot sampled when the press began; z = 0
    engine::Vector3 _pivotWorld;         // world, the pivot sampled when the press began
    engine::Rect _view;                  // screen pixels of the camera at the last drag
    engine::Ref<engine::Camera> _currentCamera;
    bool _reportedNoCamera = false;  // one error per stretch without a main camera
};

}  // namespace Tovani
