#pragma once
#include "engine/math/Vector3.h"

namespace Tovani {

// The one pointer the game plays with: the first finger on a touch device (or under --touch), the
// primary mouse button everywhere else, and beside either the game controller's or the keyboard's
// pointer (ControllerPointer) when that is installed. A press that landed on a PointerCapture is
// the UI's and neither goes down nor moves here. Holds no state; every query reads this frame's
// input.
class Pointer {
public:
    // Touch: touch 0 began this frame. Mouse: the primary button went down this frame.
    static bool Down();
    // Touch: touch 0 moved or stayed put. Mouse: the primary button is held.
    static bool Move();
    // Touch: no finger on the screen at all. Mouse: the primary button came up this frame.
    static bool Up();
    // Screen pixels, z = 0. Touch: (0, 0, 0) without a live touch 0.
    static engine::Vector3 Position();

    static bool TouchMode();
};

}  // namespace Tovani
