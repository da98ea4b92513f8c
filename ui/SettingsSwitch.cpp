/*
 * Slides the switch's look between 0 (off) and 1 (on). SetOn stores the goal, Update moves at_
 * toward it, and Place turns at_ into the track's colour and the knob's position.
 */
#include "ui/SettingsSwitch.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

void SettingsSwitch::SetOn(bool on) {
    on_ = on;
    if (!IsActiveAndEnabled()) at_ = on ? 1.0f : 0.0f;
    Place();
}

void SettingsSwitch::OnEnable() {
    at_ = on_ ? 1.0f : 0.0f;
    Place();
}

void SettingsSwitch::Update() {
    const float goal = on_ ? 1.0f : 0.0f;
    if (at_ == goal) return;
    // Real time: the panel is the same whether or not the game runs behind it.
    const float step = _slideTime > 0 ? engine::Time::UnscaledDeltaTime() / _slideTime : 1.0f;
    // Clamped to the goal so that the equality test above can end the slide. A frame of 0.03 s
    // with a _slideTime of 0.12 moves at_ by 0.25.
    at_ = goal > at_ ? std::min(goal, at_ + step) : std::max(goal, at_ - step);
    Place();
}

void SettingsSwitch::Place() {
    if (engine::Image* track = _track.Get()) track->color = engine::Color::Lerp(_offColor, _onColor, at_);
    // With a _travel of 35, at_ values of 0, 0.5 and 1 put the knob at -35, 0 and 35.
    if (engine::RectTransform* knob = _knob.Get())
        knob->anchoredPosition = {-_travel + 2 * _travel * at_, knob->anchoredPosition.y};
}
