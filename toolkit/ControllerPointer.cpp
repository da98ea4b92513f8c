/*
 * Turns stick, arrow-key and button input into a pointer that presses, circles and lets go. Run
 * works once per frame: it clears last frame's edges, updates the held state and angle, then
 * handles taps. Begin fixes the circle's centre and radius for the whole press, and Position
 * combines them with the angle on request. Since the flags describe a single frame, readers have
 * to look after Run and before the next one.
 */
#include "toolkit/ControllerPointer.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "toolkit/FingerDisplacement.h"

namespace Tovani {

using engine::GamepadButton;
using engine::Input;
using engine::KeyCode;

namespace {

bool TapPressed() {
    for (GamepadButton b :
         {GamepadButton::South, GamepadButton::East, GamepadButton::West, GamepadButton::North})
        if (Input::GetGamepadButtonDown(b)) return true;
    return Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::Return);
}

// +1 anticlockwise, -1 clockwise, 0 neither (or both).
int TurnKeys() {
    const bool left = Input::GetKey(KeyCode::LeftArrow) || Input::GetGamepadButton(GamepadButton::DPadLeft);
    const bool right =
        Input::GetKey(KeyCode::RightArrow) || Input::GetGamepadButton(GamepadButton::DPadRight);
    // Opposite keys cancel to 0, so pressing the second one while circling by keys counts as
    // letting go.
    return (left ? 1 : 0) - (right ? 1 : 0);
}

void PressFocusedButton() {
    // Without an event system the press still counts; there is just no button to submit.
    if (engine::EventSystem* events = engine::EventSystem::Find()) events->Submit();
}

}  // namespace

ControllerPointer* ControllerPointer::Find() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? rt->Module<ControllerPointer>() : nullptr;
}

engine::Vector3 ControllerPointer::Position() const {
    // A tap does not set held_, so it reports the centre. While held, an angle of 90 with centre
    // (500, 400) and radius 100 gives (500, 500).
    if (!held_) return {centre_.x, centre_.y, 0};
    const float a = angle_ * engine::Mathf::Deg2Rad;
    return {centre_.x + radius_ * std::cos(a), centre_.y + radius_ * std::sin(a), 0};
}

void ControllerPointer::Begin() {
    // The circle stays where it was when the press began, as the finger's pivot does.
    if (const engine::Camera* camera = engine::Camera::Main()) {
        const engine::Vector3 p = camera->WorldToScreenPoint(FingerDisplacement::Pivot());
        centre_ = {p.x, p.y};
        // For a camera 1000 pixels wide the radius is 280 pixels.
        radius_ = kRadius * static_cast<float>(camera->PixelWidth());
    } else {
        centre_ = {static_cast<float>(engine::Screen::Width()) / 2,
                   static_cast<float>(engine::Screen::Height()) / 2};
        radius_ = kRadius * static_cast<float>(engine::Screen::Width());
    }
    down_ = true;
    PressFocusedButton();
}

void ControllerPointer::Run(engine::Runtime&) {
    down_ = false;
    // A tap lasts one frame: the release it owes is paid here, before new input is read.
    up_ = tapped_;
    tapped_ = false;

    const engine::Vector2 stick = Input::LeftStick();
    const float push = stick.Magnitude();
    // Two thresholds stop a stick near the limit from flickering: a push of 0.4 keeps a stick
    // press alive but cannot start one, nor take over from a key.
    const bool stickOn = push >= (held_ && byStick_ ? kRelease : kEngage);
    const int keys = TurnKeys();
    if (stickOn || keys != 0) {
        const bool begins = !held_;
        held_ = true;
        if (begins) Begin();
        if (stickOn) {
            const float toward = std::atan2(stick.y, stick.x) * engine::Mathf::Rad2Deg;
            // A stick that starts a press puts the pointer where it points; after that the pointer
            // follows it round, never faster than a finger could.
            angle_ = begins ? toward
                            : angle_ + std::clamp(engine::Mathf::DeltaAngle(angle_, toward), -kMaxStepDegrees,
                                                  kMaxStepDegrees);
        } else if (!begins) {
            // At 60 frames per second this is 2 degrees a frame. The frame that begins a key press
            // is left out, so the press starts at the angle last used.
            angle_ += static_cast<float>(keys) * kKeyDegreesPerSecond * engine::Time::DeltaTime();
        }
        angle_ = std::remainder(angle_, 360.0f);
        // Remembers what holds the press, which selects the threshold for the next frame.
        byStick_ = stickOn;
    } else if (held_) {
        held_ = false;
        up_ = true;
    }

    if (TapPressed()) {
        if (!held_) {
            Begin();
            // Makes the next Run raise up_, as held_ stays false and the branch above would not.
            tapped_ = true;
        } else {
            down_ = true;  // a tap while circling is still a tap
        }
    }
}

}  // namespace Tovani
