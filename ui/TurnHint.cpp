/*
 * Drives a looping finger gesture from a single age counter. Show stores the pivot and resets the
 * counter only when the object was inactive, and LateUpdate advances it. Both end in Place, which
 * puts the element over the pivot's screen point and poses the finger by PoseAt. PoseAt depends
 * only on its argument and the authored settings.
 */
#include "ui/TurnHint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace {
constexpr float kFade = 0.15f;  // game seconds the finger takes to appear and to lift
}

void TurnHint::Show(engine::Vector3 worldPivot) {
    pivot_ = worldPivot;
    if (!sceneObject().ActiveSelf()) {
        age_ = 0;  // a fresh showing starts its turn from the beginning
        sceneObject().SetActive(true);
    }
    Place();
}

void TurnHint::Hide() {
    sceneObject().SetActive(false);
}

TurnHint::Pose TurnHint::PoseAt(float seconds) const {
    const float round = _traceTime + _holdTime + _restTime;
    const float t = round > 0 ? std::fmod(std::max(0.0f, seconds), round) : 0;
    const float trace = _traceTime > 0 ? std::clamp(t / _traceTime, 0.0f, 1.0f) : 1;
    const float eased = trace * trace * (3 - 2 * trace);  // a hand starts and stops gently
    // Subtracting turns the finger clockwise: with the defaults it goes from 150 to 30 degrees,
    // and at t = 0.6 eased is 0.5, which gives 90.
    const float angle = _startAngle - _sweep * eased;
    float alpha = 1;
    if (t < kFade) alpha = t / kFade;
    const float lift = _traceTime + _holdTime;
    // With the defaults the lift starts at t = 2.0 and alpha reaches 0 at 2.15, staying there
    // until the round wraps at 2.5.
    if (t >= lift) alpha = std::max(0.0f, 1 - (t - lift) / kFade);
    return {angle, alpha};
}

void TurnHint::LateUpdate() {
    age_ += engine::Time::DeltaTime();
    Place();
}

void TurnHint::Place() {
    auto* rect = dynamic_cast<engine::RectTransform*>(&transform());
    const engine::Camera* camera = engine::Camera::Main();
    const engine::Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
    if (rect && camera && canvas && canvas->ScaleFactor() > 0) {
        const engine::Vector3 s = camera->WorldToScreenPoint(pivot_);
        rect->SetAnchoredPosition({s.x / canvas->ScaleFactor(), s.y / canvas->ScaleFactor()});
    }
    engine::RectTransform* finger = _finger.Get();
    if (!finger) return;
    const Pose pose = PoseAt(age_);
    const float a = pose.angle * engine::Mathf::Deg2Rad;
    finger->SetAnchoredPosition({_radius * std::cos(a), _radius * std::sin(a)});
    for (auto* image : finger->sceneObject().GetComponentsInChildren<engine::Image>())
        image->color.a = pose.alpha;
}
