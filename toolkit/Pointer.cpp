/*
 * Merges touch 0 or mouse button 0 with an installed ControllerPointer into one set of answers per
 * frame. Down and Move ask the controller first, then drop a press held by a PointerCapture, and
 * only then read the finger or mouse. Up skips the capture test, and Position picks whichever
 * source is pressing.
 */
#include "toolkit/Pointer.h"

#include <initializer_list>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "toolkit/ControllerPointer.h"
#include "toolkit/PointerCapture.h"

namespace Tovani {

using engine::Input;
using engine::TouchPhase;

namespace {
bool FirstTouchIn(std::initializer_list<TouchPhase> phases) {
    if (Input::TouchCount() == 0) return false;
    const TouchPhase phase = Input::GetTouch(0).phase;
    for (TouchPhase p : phases)
        if (p == phase) return true;
    return false;
}

// The controller's or the keyboard's pointer, when one is installed.
const ControllerPointer* Pad() {
    return ControllerPointer::Find();
}

// The finger's or the mouse's press landed on a PointerCapture: it belongs to the UI.
bool TakenByUi() {
    const engine::EventSystem* events = engine::EventSystem::Find();
    if (!events) return false;
    // -1 asks for the mouse's press; in touch mode the fingerId of touch 0 replaces it.
    int pointer = -1;
    if (Pointer::TouchMode()) {
        if (Input::TouchCount() == 0) return false;
        pointer = Input::GetTouch(0).fingerId;
    }
    // Walking up the parents lets one capture on a panel cover its children; a disabled capture is
    // passed over and the walk goes on.
    for (const engine::SceneObject* o = events->PressedObject(pointer); o; o = o->Parent())
        if (const auto* capture = o->GetComponent<PointerCapture>(); capture && capture->Enabled())
            return true;
    return false;
}

// The finger or the mouse is pressing now (its position is the one that counts).
bool OwnPress() {
    if (Pointer::TouchMode()) return FirstTouchIn({TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary});
    return Input::GetMouseButton(0) || Input::GetMouseButtonDown(0);
}
}  // namespace

bool Pointer::TouchMode() {
    return Input::TouchSupported();
}

bool Pointer::Down() {
    const ControllerPointer* pad = Pad();
    if (pad && pad->Down()) return true;
    if (TakenByUi()) return false;
    if (TouchMode()) return FirstTouchIn({TouchPhase::Began});
    return Input::GetMouseButtonDown(0);
}

bool Pointer::Move() {
    const ControllerPointer* pad = Pad();
    if (pad && pad->Held()) return true;
    if (TakenByUi()) return false;
    if (TouchMode()) return FirstTouchIn({TouchPhase::Moved, TouchPhase::Stationary});
    return Input::GetMouseButton(0);
}

bool Pointer::Up() {
    const ControllerPointer* pad = Pad();
    // Without fingers this holds in every frame, not just at the release. The controller test
    // keeps FingerDisplacement from clearing its positions and raising FingerUp throughout a
    // controller drag.
    if (TouchMode()) return Input::TouchCount() == 0 && !(pad && (pad->Down() || pad->Held()));
    return Input::GetMouseButtonUp(0) || (pad && pad->Up());
}

engine::Vector3 Pointer::Position() {
    const ControllerPointer* pad = Pad();
    // When both press at once, the finger or mouse supplies the position.
    if (pad && (pad->Down() || pad->Held()) && !OwnPress()) return pad->Position();
    if (TouchMode()) {
        // A touch 0 that has ended or been cancelled also gives zero.
        if (!FirstTouchIn({TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary})) return {};
        return engine::Vector3(Input::GetTouch(0).position);
    }
    return engine::Vector3(Input::MousePosition());
}

}  // namespace Tovani
