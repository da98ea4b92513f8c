#pragma once
#include <cstdint>
#include <string>

#include "engine/math/Color.h"
#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/render/Gui.h"

namespace Tovani::Debugging {

// A label with an exponentially smoothed frame rate, refreshed every frame.
class FPSDisplay : public engine::Component {
public:
    std::int32_t _fontSize = 24;
    engine::Color _textColor = engine::Color::White();
    engine::Rect _textRect{20, 20, 200, 20};

    float _deltaTime = 0;  // smoothed real frame time, seconds
    std::string _text;

    void Update() override;
    void OnGUI() override;
    const engine::GuiStyle& Style() const { return _style; }

private:
    engine::GuiStyle _style = engine::Gui::LabelStyle();
};

}  // namespace Tovani::Debugging
