#pragma once
#include "engine/platform/PlatformEvents.h"

namespace engine {

class Display;

// Dear ImGui's platform side, one per backend: the desktop's over SDL2, the browser's over the web
// display's events. Both draw through ImGui's OpenGL 3 renderer in the display's context.
namespace GuiPlatform {
// Starts the platform and renderer back ends for the current ImGui context; false when either fails.
bool Init(Display& display);
void Shutdown();
// Hands one platform event to ImGui.
void ProcessEvent(const PlatformEvent& event);
// The platform's part of a new GUI frame (display size in points, the pointer, the time), after
// the renderer's.
void NewFrame();
}  // namespace GuiPlatform

}  // namespace engine
