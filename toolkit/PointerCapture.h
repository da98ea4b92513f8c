#pragma once
#include "engine/core/Component.h"

namespace Tovani {

// On a UI element: a press that lands on it, or on anything below it, is the UI's alone. The
// game's pointer (Pointer) does not see it from its press to its release, so a press on the
// settings panel or the sound buttons never turns the tube, starts a level or taps the cup.
class PointerCapture : public engine::Component {};

}  // namespace Tovani
