#pragma once
#include <string>

namespace engine {

// One browser event as the web display gathers it between frames, for its listeners (the input
// layer, the GUI, the gamepads). Positions are CSS pixels from the canvas's top left: the canvas
// fills the page, so they are the page's client coordinates; Display::PointsToPixels turns them
// into drawable pixels.
struct WebEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        Wheel,
        TouchStart,
        TouchMove,
        TouchEnd,
        TouchCancel,
        Resized,  // the canvas's drawable size changed (the page resized or turned, another pixel ratio)
        Hidden,   // the page went out of sight (another tab, the phone's home screen)
        Shown,
        GamepadConnected,
        GamepadDisconnected,
        GamepadButton,
        GamepadAxis,
    };
    Kind kind = Kind::KeyDown;
    float x = 0, y = 0;  // mouse, touch; Wheel: the scroll in lines (y down)
    int id = 0;          // MouseDown/Up: the DOM button (0 left, 1 middle, 2 right); touch: its identifier;
                         // gamepad: the browser's index
    int index = 0;       // gamepad button or axis, in the browser's standard mapping
    float value = 0;     // gamepad: a button's pressure or an axis's position, -1..1 (y down)
    bool down = false;   // gamepad button
    bool repeat = false; // key
    std::string key;     // KeyboardEvent.key ("a", "Enter") or the pad's name
    std::string code;    // KeyboardEvent.code ("KeyA", "ShiftLeft")
};

}  // namespace engine
