#pragma once
#include "engine/core/Component.h"

namespace engine {

// Clips the elements below it to its own rectangle (the rectangle of the image on its object).
// Presses outside the rectangle do not reach the elements below it either.
class Mask : public Component {
public:
    bool showMaskGraphic = true;  // whether the mask's own image is drawn
};

}  // namespace engine
