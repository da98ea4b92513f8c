#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

// The first level's lesson: a finger that presses beside the tube, traces the turn about it
// clockwise (toward the cup) and holds there, over and over while it is shown. It stays over the
// tube's place on the screen wherever the camera goes. Sits on an element anchored at the bottom
// left of a full-screen parent, so that its anchored position is a screen point in canvas units.
class TurnHint : public engine::Component {
public:
    engine::Ref<engine::RectTransform> _finger;  // its pivot is the fingertip
    float _radius = 230;                         // canvas units from the tube to the fingertip
    float _startAngle = 150;  // degrees anticlockwise from the right: where the finger presses
    float _sweep = 120;       // degrees it turns, clockwise
    float _traceTime = 1.2f;  // game seconds of the turn
    float _holdTime = 0.8f;   // ... of holding it
    float _restTime = 0.5f;   // ... lifted, before the next turn

    // Shows the hint about this world position; while shown, only moves it there.
    void Show(engine::Vector3 worldPivot);
    void Hide();
    // The finger's angle (degrees) and opacity this far (game seconds) into a round.
    struct Pose {
        float angle;
        float alpha;
    };
    Pose PoseAt(float seconds) const;
    engine::Vector3 Pivot() const { return pivot_; }

    void LateUpdate() override;

private:
    void Place();

    engine::Vector3 pivot_;
    float age_ = 0;
};
