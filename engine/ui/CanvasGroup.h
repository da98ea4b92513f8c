#pragma once
#include "engine/core/Component.h"

namespace engine {

// Fades, disables or makes pointer-transparent a whole branch of the canvas at once.
class CanvasGroup : public Component {
public:
    float alpha = 1;             // multiplies the alpha of every element below
    bool interactable = true;    // buttons below take no clicks when false
    bool blocksRaycasts = true;  // elements below are invisible to presses when false
    bool ignoreParentGroups = false;
};

}  // namespace engine
