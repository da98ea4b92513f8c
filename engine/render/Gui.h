#pragma once
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/platform/PlatformEvents.h"

namespace engine {

class Display;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// How a GUI label looks.
struct GuiStyle {
    int fontSize = 0;  // pixels; 0 takes the skin's size
    Color textColor = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;  // breaks lines at the label's width
};

// The immediate-mode GUI over Dear ImGui, drawn over the frame in the GUI pass. Coordinates are
// screen pixels with the origin at the top left (inside a window: the window's top left). Outside
// the GUI pass (or with no display) the calls draw nothing and windows keep their rectangles.
class Gui {
public:
    static bool Initialise(Display& display);
    static void Shutdown();
    static bool Active();
    // Hands a platform event to the GUI; says whether the GUI wants the mouse or the keyboard.
    static void ProcessEvent(const PlatformEvent& event, bool& wantsMouse, bool& wantsKeys);
    static void BeginFrame();
    // Tests script the GUI's pointer: position (GUI pixels) and left button, in place of the
    // platform's until cleared with nullopt.
    static void SetPointerOverride(std::optional<std::pair<Vector2, bool>> pointer);
    static void EndFrame();  // draws into the bound (default) framebuffer
    static bool InFrame();

    // Tint of everything drawn after it.
    static Color GetColor();
    static void SetColor(Color c);
    // The skin's label style.
    static GuiStyle LabelStyle();
    static int DefaultFontSize() { return 14; }
    // How much larger than on a 540-point-wide phone screen the GUI is drawn: the screen's shorter
    // side over 540 pixels, at least 1. Debug windows size and place themselves by it.
    static float Scale();

    static void Label(Rect position, std::string_view text, const GuiStyle& style);
    static void Label(Rect position, std::string_view text) { Label(position, text, LabelStyle()); }
    // The height `text` takes at `width` pixels in `style` (0 outside the GUI pass).
    static float LabelHeight(float width, std::string_view text, const GuiStyle& style);
    // A filled rectangle over the frame (a banner behind labels); it takes no presses.
    static void Box(Rect position, Color color);
    static bool Button(Rect position, std::string_view text);
    // A window at `rect` whose content `draw(id)` makes; returns its rectangle after this frame's
    // dragging. An empty title draws no title bar.
    static Rect Window(int id, Rect rect, const std::function<void(int)>& draw, std::string_view title);
    // Inside a window: pressing within `dragArea` (window coordinates) drags the window.
    static void DragWindow(Rect dragArea);
};

}  // namespace engine
