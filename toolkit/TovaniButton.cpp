#include "toolkit/TovaniButton.h"

void TovaniButton::OnPointerDown(engine::PointerEventData& eventData) {
    engine::Button::OnPointerDown(eventData);
    onPointerDown.Invoke();
}

void TovaniButton::OnPointerUp(engine::PointerEventData& eventData) {
    engine::Button::OnPointerUp(eventData);
}
