/*
 * Runs the base button's press handling first, then the click sound if someone listens, then the
 * listeners; releases go straight to the base.
 */
#include "toolkit/TovaniButton.h"

void TovaniButton::OnPointerDown(engine::PointerEventData& eventData) {
    engine::Button::OnPointerDown(eventData);
    if (onPointerDown.HasListeners()) PlayClickSound();  // the game acts on the press
    onPointerDown.Invoke();
}

void TovaniButton::OnPointerUp(engine::PointerEventData& eventData) {
    engine::Button::OnPointerUp(eventData);
}
