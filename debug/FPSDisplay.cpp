/*
 * Update smooths the real frame time and builds the text that OnGUI draws.
 */
#include "debug/FPSDisplay.h"

#include <cmath>

#include "engine/core/NumberText.h"
#include "engine/core/Time.h"

namespace Tovani::Debugging {

void FPSDisplay::Update() {
    // Smoothing starts from 0: with 0.02 s frames the first value is 0.002, read as 500 fps, then
    // it settles towards 50.
    _deltaTime += (engine::Time::UnscaledDeltaTime() - _deltaTime) * 0.1f;
    const double rate = 1.0 / static_cast<double>(_deltaTime);
    _text = engine::Format("({0} fps)", std::isfinite(rate) ? engine::ToText(std::round(rate)) : "Infinity");
}

void FPSDisplay::OnGUI() {
    _style.fontSize = _fontSize;
    _style.textColor = _textColor;
    engine::Gui::Label(_textRect, _text, _style);
}

}  // namespace Tovani::Debugging
