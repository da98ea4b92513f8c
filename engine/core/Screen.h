#pragma once

namespace engine {

// Size of the render surface in pixels (the window's drawable, or the off-screen target).
class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
    static float Dpi();
    static void SetDpi(float dpi);
};

}  // namespace engine
