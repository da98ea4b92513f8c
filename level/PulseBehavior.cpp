/*
 * Adds an eased offset to an object's x and y scale while t runs from 0 to 1. Pulse() rewinds t,
 * Update() advances it, and t resting at exactly 1 is what lets the next pulse begin.
 */
#include "level/PulseBehavior.h"

#include "engine/core/Exceptions.h"
#include "engine/math/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/Haptics.h"
#include "toolkit/Easing.h"

namespace {
engine::Transform& Target(const PulseBehavior& pulse) {
    engine::Transform* t = pulse._object.Get();
    if (!t)
        throw engine::NullReferenceException("PulseBehavior on '" + pulse.sceneObject().Name() +
                                             "': _object is not set");
    return *t;
}
}  // namespace

void PulseBehavior::Start() {
    // Each frame's scale is built from this stored one, so offsets don't add up from pulse to
    // pulse.
    _initialScale = Target(*this).LocalScale();
}

void PulseBehavior::Pulse() {
    if (t != 1) return;
    engine::Haptics::Play(engine::HapticPreset::Selection);
    t = 0;
}

void PulseBehavior::Update() {
    // With _duration 0.2 and frames of 0.05 s, t goes 0.25, 0.5, 0.75, 1; the frame that reaches 1
    // still writes the scale.
    if (!(t < 1)) return;
    // A zero duration would make the progress 0/0 in a paused frame and stop pulses for good.
    t = _duration > 0 ? engine::Mathf::Clamp01(t + engine::Time::DeltaTime() / _duration) : 1.0f;
    namespace Easing = Tovani::Curves::Easing;
    static const Tovani::Curves::EaseFunc cubicIn(&Easing::Cubic::In);
    const float v = Easing::Spike(t, cubicIn);
    Target(*this).SetLocalScale(_initialScale + engine::Vector3{v * _scalar, v * _scalar, 0});
}
