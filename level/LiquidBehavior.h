#pragma once
#include "engine/math/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "level/ColorTable.h"

// On a liquid group (an object whose direct children are its pieces). When its authored values are
// validated (fizz validate, the authoring tools) it paints every sprite of the group with one colour
// drawn from its table. The game only reads the colours stored in the scene; it draws none.
//
// A group whose sprites already share one colour of its table keeps it: validating twice changes
// nothing, and a level written by the generator stays as it was written.
class LiquidBehavior : public engine::Component {
public:
    engine::Ref<ColorTable> _colorTable;

    // After OnValidate: whether it painted the group, and with which colour.
    bool Painted() const { return _painted; }
    engine::Color PaintedColor() const { return _paintedColor; }
    // Whether every sprite of the group shows one colour of the table.
    bool IsPainted() const;
    // Repaints the group with its table's colour-blind colour for the colour it has (`colorBlind`),
    // or back with the table's own. False, with a warning, when there is none (it keeps its colour).
    bool UseColorBlindColor(bool colorBlind);

    void OnValidate() override;

private:
    bool _painted = false;
    engine::Color _paintedColor;
};
