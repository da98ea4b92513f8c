// The browser's events in the input module's terms: DOM keys, CSS pixels, touches, pads in the
// standard mapping.
#include <optional>
#include <string_view>
#include <utility>

#include "engine/input/Input.h"
#include "engine/platform/Display.h"
#include "engine/platform/web/WebEvent.h"

namespace engine {

namespace {

// Printable keys by what they type (as the desktop's SDL key codes are), the rest by their place.
KeyCode MapKey(const WebEvent& e) {
    const std::string_view key = e.key, code = e.code;
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
        if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
        if (c == ' ') return KeyCode::Space;
        if (c == '-') return KeyCode::Minus;
        if (c == '=') return KeyCode::Equals;
        if (c == '`') return KeyCode::BackQuote;
    }
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        for (char c : code.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : -100;
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
    static constexpr std::pair<std::string_view, KeyCode> kByCode[] = {
        {"Space", KeyCode::Space},
        {"Enter", KeyCode::Return},
        {"NumpadEnter", KeyCode::Return},
        {"Escape", KeyCode::Escape},
        {"Tab", KeyCode::Tab},
        {"Backspace", KeyCode::Backspace},
        {"Delete", KeyCode::Delete},
        {"ShiftLeft", KeyCode::LeftShift},
        {"ShiftRight", KeyCode::RightShift},
        {"ControlLeft", KeyCode::LeftControl},
        {"ControlRight", KeyCode::RightControl},
        {"AltLeft", KeyCode::LeftAlt},
        {"AltRight", KeyCode::RightAlt},
        {"ArrowUp", KeyCode::UpArrow},
        {"ArrowDown", KeyCode::DownArrow},
        {"ArrowLeft", KeyCode::LeftArrow},
        {"ArrowRight", KeyCode::RightArrow},
    };
    for (const auto& [name, k] : kByCode)
        if (code == name) return k;
    return KeyCode::None;
}

int MapMouseButton(int domButton) {
    switch (domButton) {
        case 0:
            return 0;
        case 2:
            return 1;
        case 1:
            return 2;
        default:
            return -1;
    }
}

// The browser's standard gamepad mapping; 6 and 7 are the triggers, read as axes.
std::optional<GamepadButton> MapPadButton(int index) {
    static constexpr std::optional<GamepadButton> kButtons[] = {
        GamepadButton::South,        GamepadButton::East,     GamepadButton::West,       GamepadButton::North,
        GamepadButton::LeftShoulder, GamepadButton::RightShoulder, std::nullopt,         std::nullopt,
        GamepadButton::Back,         GamepadButton::Start,    GamepadButton::LeftStick,  GamepadButton::RightStick,
        GamepadButton::DPadUp,       GamepadButton::DPadDown, GamepadButton::DPadLeft,   GamepadButton::DPadRight,
        GamepadButton::Guide};
    if (index < 0 || index >= static_cast<int>(std::size(kButtons))) return std::nullopt;
    return kButtons[index];
}

// The browser's sticks point down for positive y; ours point up, like the screen's y.
std::optional<std::pair<GamepadAxis, float>> MapPadAxis(const WebEvent& e) {
    if (e.kind == WebEvent::Kind::GamepadButton) {
        if (e.index == 6) return std::pair{GamepadAxis::LeftTrigger, e.value};
        if (e.index == 7) return std::pair{GamepadAxis::RightTrigger, e.value};
        return std::nullopt;
    }
    switch (e.index) {
        case 0:
            return std::pair{GamepadAxis::LeftX, e.value};
        case 1:
            return std::pair{GamepadAxis::LeftY, -e.value};
        case 2:
            return std::pair{GamepadAxis::RightX, e.value};
        case 3:
            return std::pair{GamepadAxis::RightY, -e.value};
        default:
            return std::nullopt;
    }
}

// The last place the mouse was seen, CSS pixels: a resize sends no move for a pointer that stayed.
Vector2 g_lastMouse{};

}  // namespace

void InputModule::FollowResize(const Display& display) {
    KeepHeldInPlace(display, display.PointsToPixels(g_lastMouse.x, g_lastMouse.y));
}

void InputModule::OnPlatformEvent(const PlatformEvent& e, const Display& display, EventClaims& claims) {
    if (drawableSize_.x <= 0)
        drawableSize_ = {static_cast<float>(display.DrawableWidth()), static_cast<float>(display.DrawableHeight())};
    switch (e.kind) {
        case WebEvent::Kind::Resized:
            FollowResize(display);
            break;
        case WebEvent::Kind::KeyDown:
        case WebEvent::Kind::KeyUp: {
            if (e.repeat || claims.keyboard) break;
            const KeyCode k = MapKey(e);
            if (k != KeyCode::None) QueueKey(k, e.kind == WebEvent::Kind::KeyDown);
            break;
        }
        case WebEvent::Kind::MouseMove: {
            g_lastMouse = {e.x, e.y};
            const Vector2 p = display.PointsToPixels(e.x, e.y);
            QueueMouseMove(p);
            if (mouseFinger_) QueueTouch(0, TouchPhase::Moved, p);
            break;
        }
        case WebEvent::Kind::MouseDown:
        case WebEvent::Kind::MouseUp: {
            const bool down = e.kind == WebEvent::Kind::MouseDown;
            if (down && claims.mouse) break;  // a click on a debug window is not a click on the game
            const int b = MapMouseButton(e.id);
            if (b < 0) break;
            g_lastMouse = {e.x, e.y};
            const Vector2 p = display.PointsToPixels(e.x, e.y);
            QueueMouseButton(b, down, p);
            // A mouse in touch mode plays one finger with its left button.
            if (b == 0 && touchMode_) QueueMouseFinger(down, p);
            break;
        }
        case WebEvent::Kind::TouchStart:
        case WebEvent::Kind::TouchMove:
        case WebEvent::Kind::TouchEnd:
        case WebEvent::Kind::TouchCancel: {
            const TouchPhase phase = e.kind == WebEvent::Kind::TouchStart ? TouchPhase::Began
                                     : e.kind == WebEvent::Kind::TouchEnd ? TouchPhase::Ended
                                     : e.kind == WebEvent::Kind::TouchMove ? TouchPhase::Moved
                                                                           : TouchPhase::Canceled;
            // Touch identifiers are the browser's; folded into the engine's non-negative ids.
            QueueTouch(e.id & 0x7fffffff, phase, display.PointsToPixels(e.x, e.y));
            touchMode_ = true;
            break;
        }
        case WebEvent::Kind::GamepadButton:
            if (auto b = MapPadButton(e.index)) QueueGamepadButton(*b, e.down);
            if (auto a = MapPadAxis(e)) QueueGamepadAxis(a->first, a->second);
            break;
        case WebEvent::Kind::GamepadAxis:
            if (auto a = MapPadAxis(e)) QueueGamepadAxis(a->first, a->second);
            break;
        case WebEvent::Kind::GamepadDisconnected:
            // A pad pulled out while held must not leave a button down or the stick pushed.
            QueueGamepadRelease();
            break;
        default:
            break;
    }
}

}  // namespace engine
