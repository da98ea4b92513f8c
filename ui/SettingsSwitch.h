#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

// The look of an on/off switch: a track that is green when on and grey when off, and a knob that
// slides to its end. It decides nothing; the settings panel tells it the state.
class SettingsSwitch : public engine::Component {
public:
    engine::Ref<engine::Image> _track;
    engine::Ref<engine::RectTransform> _knob;
    engine::Color _onColor{0.357f, 0.839f, 0.42f, 1};
    engine::Color _offColor{0.45f, 0.43f, 0.58f, 1};
    float _travel = 35;        // canvas units the knob sits either side of the middle
    float _slideTime = 0.12f;  // real seconds the knob takes across

    bool IsOn() const { return on_; }
    // The state; the knob slides there (at once while the switch is not shown).
    void SetOn(bool on);

    void OnEnable() override;
    void Update() override;

private:
    void Place();

    bool on_ = false;
    float at_ = 0;  // 0 off .. 1 on, where the knob shows
};
