#include "engine/render/GuiPlatform.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cfloat>
#include <optional>

#include "engine/platform/Display.h"

namespace engine::GuiPlatform {

namespace {
// The pointer as the last motion event put it (window points). While a button is held the SDL back
// end asks for the global pointer state, which some X servers (Xvfb, XTest input) leave frozen at
// the press: a drag would never move. The events always tell where the pointer is.
std::optional<ImVec2> g_motion;
}  // namespace

bool Init(Display& display) {
    if (!ImGui_ImplSDL2_InitForOpenGL(display.Window(), display.GlContext())) return false;
    if (ImGui_ImplOpenGL3_Init("#version 330 core")) return true;
    ImGui_ImplSDL2_Shutdown();
    return false;
}

void Shutdown() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    g_motion.reset();
}

void ProcessEvent(const PlatformEvent& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (event.type == SDL_MOUSEMOTION) g_motion = ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE) g_motion.reset();
}

void NewFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    if (g_motion && ImGui::GetIO().MousePos.x > -FLT_MAX) ImGui::GetIO().MousePos = *g_motion;
}

}  // namespace engine::GuiPlatform
