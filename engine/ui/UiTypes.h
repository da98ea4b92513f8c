#pragma once
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Registers the UI toolkit's authored types, its enumerations, and the animatable properties of
// images, text labels and canvas groups ("color.r/g/b/a", "alpha", "fillAmount").
void RegisterUiTypes();

// The authored fields and methods of Graphic, for types derived from it.
template <class T>
TypeBuilder<T>& AddGraphicFields(TypeBuilder<T>& b) {
    return b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

// The authored fields and methods of Button, for types derived from it (registered in any order).
template <class T>
TypeBuilder<T>& AddButtonFields(TypeBuilder<T>& b) {
    b.Field("interactable", &Button::interactable)
        .Field("normalColor", &Button::normalColor)
        .Field("highlightedColor", &Button::highlightedColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("selectedColor", &Button::selectedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("colorMultiplier", &Button::colorMultiplier)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("onClick", &Button::onClick)
        .Field("clickSound", &Button::clickSound)
        .Field("pressDelay", &Button::pressDelay)
        .Method("Select", &Button::Select);
    return b;
}

}  // namespace engine
