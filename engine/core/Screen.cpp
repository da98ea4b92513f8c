#include "engine/core/Screen.h"

namespace engine {

namespace {
// Portrait phone proportions until a window says otherwise.
int g_width = 540;
int g_height = 960;
float g_dpi = 96;
}  // namespace

int Screen::Width() { return g_width; }
int Screen::Height() { return g_height; }
void Screen::SetSize(int width, int height) {
    if (width > 0) g_width = width;
    if (height > 0) g_height = height;
}
float Screen::Dpi() { return g_dpi; }
void Screen::SetDpi(float dpi) { g_dpi = dpi; }

}  // namespace engine
