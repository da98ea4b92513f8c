#pragma once
#include "engine/core/AuthoredEvent.h"
#include "engine/ui/Button.h"

// A button that also reports the moment a pointer is pressed on it, whether or not the button
// itself takes the press (a non-interactable button still reports it).
class TovaniButton : public engine::Button {
public:
    engine::AuthoredEvent<> onPointerDown;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
};
