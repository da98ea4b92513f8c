/*
 * Keeps the surface size and dpi as state of the current runtime, which the getters and setters
 * fetch through CurrentState.
 */
#include "engine/core/Screen.h"

#include "engine/core/Runtime.h"

namespace engine {

namespace {
// Portrait phone proportions until a window says otherwise.
struct ScreenState {
    int width = 540;
    int height = 960;
    float dpi = 96;
};
ScreenState& State() {
    return CurrentState<ScreenState>();
}
}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
void Screen::SetSize(int width, int height) {
    ScreenState& s = State();
    // Each side is judged alone: SetSize(0, 800) keeps the width and sets the height.
    if (width > 0) s.width = width;
    if (height > 0) s.height = height;
}
float Screen::Dpi() { return State().dpi; }
void Screen::SetDpi(float dpi) { State().dpi = dpi; }

}  // namespace engine
