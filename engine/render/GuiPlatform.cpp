#include "engine/render/GuiPlatform.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "engine/platform/Display.h"

namespace engine::GuiPlatform {

bool Init(Display& display) {
    if (!ImGui_ImplSDL2_InitForOpenGL(display.Window(), display.GlContext())) return false;
    if (ImGui_ImplOpenGL3_Init("#version 330 core")) return true;
    ImGui_ImplSDL2_Shutdown();
    return false;
}

void Shutdown() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
}

void ProcessEvent(const PlatformEvent& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
}

void NewFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
}

}  // namespace engine::GuiPlatform
