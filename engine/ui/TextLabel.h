#pragma once
#include <cstdint>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlignment : std::int32_t {
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
};

// A line (or lines, split at '\n') of text laid out inside its rectangle.
class TextLabel : public Graphic {
public:
    TextLabel() { raycastTarget = false; }  // labels over buttons should not swallow presses

    std::string text;
    float fontSize = 36;  // canvas units
    TextAlignment alignment = TextAlignment::Center;
    std::string font;  // empty: the default face

    const std::string& Text() const { return text; }
    void SetText(std::string t) { text = std::move(t); }
};

}  // namespace engine
