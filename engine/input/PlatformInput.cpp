/*
 * Translates SDL events into the input module's queue. Each event goes through one switch: its
 * key, button or axis is looked up by the mapping functions, a position is turned into drawable
 * pixels, and the result is handed to a Queue method. Codes with no counterpart are dropped before
 * they are queued. Touch mode ties mouse and fingers together: with no touch device the left
 * button also plays finger 0, and while it is held mouse moves are queued as that finger's moves
 * too.
 */
#include <SDL.h>

#include <optional>
#include <utility>

#include "engine/input/Input.h"
#include "engine/platform/Display.h"

// The platform's events in the input module's terms: SDL key codes, window points, fingers.

namespace engine {

namespace {

// Letters, digits and function keys are mapped by offset, so KeyCode must keep A to Z, Alpha0 to
// Alpha9 and F1 to F12 each in an unbroken run: SDLK_c is 2 past SDLK_a and gives A + 2, which is
// C. Keys not listed give None, which the caller does not queue.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        default:
            return KeyCode::None;
    }
}

// SDL numbers the middle button 2 and the right one 3; the engine has right as 1 and middle as 2.
// Side buttons give -1, as the frame state has room for three buttons only.
int MapMouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}
std::optional<GamepadButton> MapPadButton(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return GamepadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DPadRight;
        default:
            return std::nullopt;
    }
}

// SDL's sticks point down for positive y; ours point up, like the screen's y.
std::optional<std::pair<GamepadAxis, float>> MapPadAxis(Uint8 axis, Sint16 raw) {
    // Half a push, 16384, gives about 0.5. The y axes change sign below, so a stick pushed fully
    // up, -32768, becomes just over 1 and relies on QueueGamepadAxis to clamp it.
    const float v = static_cast<float>(raw) / 32767.0f;  // -32768 clamps to -1
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return std::pair{GamepadAxis::LeftX, v};
        case SDL_CONTROLLER_AXIS_LEFTY:
            return std::pair{GamepadAxis::LeftY, -v};
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return std::pair{GamepadAxis::RightX, v};
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return std::pair{GamepadAxis::RightY, -v};
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return std::pair{GamepadAxis::LeftTrigger, v};
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return std::pair{GamepadAxis::RightTrigger, v};
        default:
            return std::nullopt;
    }
}
}  // namespace

void InputModule::FollowResize(const Display& display) {
    int x = 0, y = 0;
    // A resize need not bring a motion event, so the pointer is asked for here; SDL answers in
    // window points, which still have to be converted to pixels.
    SDL_GetMouseState(&x, &y);
    KeepHeldInPlace(display, display.PointsToPixels(static_cast<float>(x), static_cast<float>(y)));
}

void InputModule::OnPlatformEvent(const PlatformEvent& e, const Display& display, EventClaims& claims) {
    // Asked once, at the first event. The check can only switch touch mode on, so a mode set
    // before it stays.
    if (!touchDevicesChecked_) {
        touchDevicesChecked_ = true;
        if (SDL_GetNumTouchDevices() > 0) touchMode_ = true;
    }
    // Filled in before the switch, so the size that queued positions refer to is known before this
    // method queues its first one.
    if (drawableSize_.x <= 0)
        drawableSize_ = {static_cast<float>(display.DrawableWidth()), static_cast<float>(display.DrawableHeight())};
    switch (e.type) {
        case SDL_WINDOWEVENT:
            // SDL follows SIZE_CHANGED with RESIZED when the change came from outside the program,
            // so one resize can call FollowResize twice.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                FollowResize(display);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key sends repeated key-downs; only the first is a press.
            if (e.key.repeat || claims.keyboard) break;
            KeyCode k = MapKey(e.key.keysym.sym);
            if (k != KeyCode::None) QueueKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEMOTION: {
            // SDL can also report touches as mouse events under this id; the finger cases already
            // queue them, so they would count twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vector2 p =
                display.PointsToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            QueueMouseMove(p);
            if (mouseFinger_) QueueTouch(0, TouchPhase::Moved, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Only a press is withheld: the release still goes through, so a press begun in the
            // game can end over a debug window.
            if (down && claims.mouse) break;  // a click on a debug window is not a click on the game
            int b = MapMouseButton(e.button.button);
            if (b < 0) break;
            Vector2 p =
                display.PointsToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            QueueMouseButton(b, down, p);
            // With no touch screen, touch mode lets the left button play one finger.
            if (b == 0 && touchMode_ && SDL_GetNumTouchDevices() == 0) QueueMouseFinger(down, p);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window from the top left, hence the
            // flip: on a drawable 1000 pixels high, y 0.25 becomes 750.
            Vector2 p{e.tfinger.x * static_cast<float>(display.DrawableWidth()),
                      (1.0f - e.tfinger.y) * static_cast<float>(display.DrawableHeight())};
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            // Finger ids are 64-bit and arbitrary; folded into the engine's int ids.
            QueueTouch(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), phase, p);
            // Covers a touch screen that the check at the first event did not find.
            touchMode_ = true;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // The controller's id is not looked at, so every pad feeds the same state.
            if (auto b = MapPadButton(e.cbutton.button)) QueueGamepadButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (auto a = MapPadAxis(e.caxis.axis, e.caxis.value)) QueueGamepadAxis(a->first, a->second);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // A pad pulled out while held must not leave a button down or the stick pushed.
            QueueGamepadRelease();
            break;
        default:
            break;
    }
}

}  // namespace engine
