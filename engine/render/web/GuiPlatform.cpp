// Dear ImGui's platform side in a browser: the web display's events as ImGui's pointer, wheel and
// keys (the first finger is its pointer, as SDL makes a touch one on a phone), the canvas's size in
// CSS pixels as its display (Gui::BeginFrame scales it to drawable pixels), the page's clock.
#include <backends/imgui_impl_opengl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <imgui.h>

#include <string_view>

#include "engine/platform/Display.h"
#include "engine/platform/web/WebEvent.h"
#include "engine/render/GuiPlatform.h"

namespace engine::GuiPlatform {

namespace {
double g_lastTime = 0;
int g_finger = -1;  // the touch that moves ImGui's pointer, while it is down

// ImGui 1.86 reads keys by the platform's own indices through its key map.
constexpr std::string_view kKeys[] = {"Tab",    "ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "PageUp",
                                      "PageDown", "Home",    "End",        "Insert",  "Delete",    "Backspace",
                                      "Space",  "Enter",     "Escape",     "KeyA",    "KeyC",      "KeyV",
                                      "KeyX",   "KeyY",      "KeyZ"};
constexpr ImGuiKey_ kImGuiKeys[] = {ImGuiKey_Tab,       ImGuiKey_LeftArrow, ImGuiKey_RightArrow, ImGuiKey_UpArrow,
                                    ImGuiKey_DownArrow, ImGuiKey_PageUp,    ImGuiKey_PageDown,   ImGuiKey_Home,
                                    ImGuiKey_End,       ImGuiKey_Insert,    ImGuiKey_Delete,     ImGuiKey_Backspace,
                                    ImGuiKey_Space,     ImGuiKey_Enter,     ImGuiKey_Escape,     ImGuiKey_A,
                                    ImGuiKey_C,         ImGuiKey_V,         ImGuiKey_X,          ImGuiKey_Y,
                                    ImGuiKey_Z};
static_assert(std::size(kKeys) == std::size(kImGuiKeys));

int KeyIndex(std::string_view code) {
    for (std::size_t i = 0; i < std::size(kKeys); ++i)
        if (kKeys[i] == code) return static_cast<int>(i);
    return -1;
}
}  // namespace

bool Init(Display&) {
    ImGuiIO& io = ImGui::GetIO();
    io.BackendPlatformName = "fizz_web";
    for (std::size_t i = 0; i < std::size(kImGuiKeys); ++i) io.KeyMap[kImGuiKeys[i]] = static_cast<int>(i);
    g_lastTime = 0;
    g_finger = -1;
    // ImGui's own shaders set their precisions; it keeps only a short version line.
    return ImGui_ImplOpenGL3_Init("#version 300 es");
}

void Shutdown() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::GetIO().BackendPlatformName = nullptr;
}

void ProcessEvent(const PlatformEvent& e) {
    ImGuiIO& io = ImGui::GetIO();
    switch (e.kind) {
        case WebEvent::Kind::MouseMove:
            io.MousePos = ImVec2(e.x, e.y);
            break;
        case WebEvent::Kind::MouseDown:
        case WebEvent::Kind::MouseUp: {
            const int button = e.id == 0 ? 0 : e.id == 2 ? 1 : e.id == 1 ? 2 : -1;
            io.MousePos = ImVec2(e.x, e.y);
            if (button >= 0) io.MouseDown[button] = e.kind == WebEvent::Kind::MouseDown;
            break;
        }
        case WebEvent::Kind::Wheel:
            io.MouseWheelH -= e.x;
            io.MouseWheel -= e.y;
            break;
        case WebEvent::Kind::TouchStart:
            if (g_finger >= 0) break;
            g_finger = e.id;
            io.MousePos = ImVec2(e.x, e.y);
            io.MouseDown[0] = true;
            break;
        case WebEvent::Kind::TouchMove:
            if (e.id == g_finger) io.MousePos = ImVec2(e.x, e.y);
            break;
        case WebEvent::Kind::TouchEnd:
        case WebEvent::Kind::TouchCancel:
            if (e.id != g_finger) break;
            g_finger = -1;
            io.MousePos = ImVec2(e.x, e.y);
            io.MouseDown[0] = false;
            break;
        case WebEvent::Kind::KeyDown:
        case WebEvent::Kind::KeyUp: {
            const bool down = e.kind == WebEvent::Kind::KeyDown;
            if (const int k = KeyIndex(e.code); k >= 0) io.KeysDown[k] = down;
            if (e.code == "ShiftLeft" || e.code == "ShiftRight") io.KeyShift = down;
            if (e.code == "ControlLeft" || e.code == "ControlRight") io.KeyCtrl = down;
            if (e.code == "AltLeft" || e.code == "AltRight") io.KeyAlt = down;
            if (down && e.key.size() == 1 && static_cast<unsigned char>(e.key[0]) >= 32) io.AddInputCharacter(e.key[0]);
            break;
        }
        case WebEvent::Kind::Hidden:
            // Nothing stays held across the page going away, as the game's input lets go too.
            for (bool& b : io.MouseDown) b = false;
            for (bool& k : io.KeysDown) k = false;
            g_finger = -1;
            break;
        default:
            break;
    }
}

void NewFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    const double now = emscripten_get_now() / 1000.0;
    io.DeltaTime = g_lastTime > 0 && now > g_lastTime ? static_cast<float>(now - g_lastTime) : 1.0f / 60.0f;
    g_lastTime = now;
}

}  // namespace engine::GuiPlatform
