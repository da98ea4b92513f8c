#include "toolkit/Pointer.h"

#include <initializer_list>

#include "engine/input/Input.h"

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
}  // namespace

bool Pointer::TouchMode() {
    return Input::TouchSupported();
}

bool Pointer::Down() {
    if (TouchMode()) return FirstTouchIn({TouchPhase::Began});
    return Input::GetMouseButtonDown(0);
}

bool Pointer::Move() {
    if (TouchMode()) return FirstTouchIn({TouchPhase::Moved, TouchPhase::Stationary});
    return Input::GetMouseButton(0);
}

bool Pointer::Up() {
    if (TouchMode()) return Input::TouchCount() == 0;
    return Input::GetMouseButtonUp(0);
}

engine::Vector3 Pointer::Position() {
    if (TouchMode()) {
        if (!FirstTouchIn({TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary})) return {};
        return engine::Vector3(Input::GetTouch(0).position);
    }
    return engine::Vector3(Input::MousePosition());
}

}  // namespace Tovani
