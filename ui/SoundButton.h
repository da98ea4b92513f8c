#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

// The sound button of the start screen and the cards: its face says whether the sound is on,
// however it was switched (this button, the M key, the settings panel), and Toggle, which its
// button calls, switches it.
class SoundButton : public engine::Component {
public:
    engine::Ref<engine::Image> _icon;  // the face
    std::string _onSprite = "SoundOn";
    std::string _offSprite = "SoundOff";

    void Toggle();
    // The face for the sound's state now.
    void Refresh();

    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
};
