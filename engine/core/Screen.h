#pragma once

namespace engine {

// Size of the render surface in pixels (the window's drawable, or the off-screen target). It
// belongs to the current runtime; without one it reads 540 x 960 at 96 dpi and changes are dropped.
class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
    static float Dpi();
    static void SetDpi(float dpi);
};

}  // namespace engine
