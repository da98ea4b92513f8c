/*
 * Draws an immediate-mode GUI through Dear ImGui, in drawable pixels with the origin at the top
 * left. After Initialise, each frame runs from BeginFrame to EndFrame, and labels, boxes, buttons
 * and windows do nothing outside that span. File-level state carries the tint, the current window
 * and the drag between calls. Inside a Window callback, positions count from that window's corner;
 * elsewhere they count from the screen's. Window returns the rectangle that DragWindow may have
 * moved, and the caller passes it in again next frame.
 */
#include "engine/render/Gui.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/Display.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/GuiPlatform.h"

namespace engine {

namespace {
bool g_active = false;
bool g_inFrame = false;
// Tint multiplied into the colours of labels, boxes and window backgrounds; BeginFrame sets it
// back to white.
Color g_color = Color::White();
// Owned by ImGui's font atlas, so it dies with the ImGui context.
ImFont* g_font = nullptr;
float g_fontScale = 1;     // of the baked atlas, at GUI scale 1
float g_appliedScale = 0;  // the GUI scale the style was last sized for
// The style at scale 1. Each change of scale starts from this copy, because ScaleAllSizes
// multiplies the sizes already there.
ImGuiStyle g_baseStyle;
constexpr float kBakedSize = 48;  // atlas size; smaller and larger labels scale from it
const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The window being drawn by Window(), for DragWindow.
struct WindowFrame {
    int id = -1;
    Rect rect;
};
std::optional<WindowFrame> g_window;
// Position in drawable pixels and whether the button is down. It stays in force each frame until
// replaced or set to nullopt.
std::optional<std::pair<Vector2, bool>> g_pointerOverride;
// Id of the window being dragged, kept across frames; -1 when there is none.
int g_dragging = -1;

ImU32 ToImColor(Color c) {
    Color t = c * g_color;
    // Clamping keeps a channel from spilling into its neighbour's bits when packed. Adding 0.5
    // rounds to nearest: 0.5 becomes 127.5, then 128.
    auto ch = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(ch(t.r), ch(t.g), ch(t.b), ch(t.a));
}
}  // namespace

bool Gui::Initialise(Display& display) {
    if (g_active) return true;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the GUI is saved between runs
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    g_font = nullptr;
    // Opened first only to see whether it is there, since ImGui asserts when asked to load a font
    // file it cannot open.
    if (std::FILE* f = std::fopen(kFontPath, "rb")) {
        std::fclose(f);
        g_font = io.Fonts->AddFontFromFileTTF(kFontPath, kBakedSize);
    }
    float baked = kBakedSize;
    if (!g_font) {
        Log::Warning(std::string("Gui: ") + kFontPath + " missing, using the built-in font");
        g_font = io.Fonts->AddFontDefault();
        baked = 13;  // the built-in face's size
    }
    // The font's own size is known only once the atlas is built: scale from the size asked for.
    g_fontScale = static_cast<float>(DefaultFontSize()) / baked;
    io.FontGlobalScale = g_fontScale;
    g_baseStyle = ImGui::GetStyle();
    g_appliedScale = 1;
    if (!GuiPlatform::Init(display)) {
        Log::Error("Gui: cannot start the immediate-mode GUI back ends");
        // g_active is still false here, so frame calls do nothing and a later Initialise can start
        // afresh.
        ImGui::DestroyContext();
        return false;
    }
    g_active = true;
    // The back ends hold GL objects, so they must be taken down while the display is closing, not
    // after.
    display.OnClose(Gui::Shutdown);
    return true;
}

void Gui::Shutdown() {
    if (!g_active) return;
    // The back ends keep their data in the ImGui context, so they go before it.
    GuiPlatform::Shutdown();
    ImGui::DestroyContext();
    g_active = false;
    g_inFrame = false;
    g_font = nullptr;
}

bool Gui::Active() {
    return g_active;
}
bool Gui::InFrame() {
    return g_inFrame;
}

void Gui::ProcessEvent(const PlatformEvent& event, bool& wantsMouse, bool& wantsKeys) {
    wantsMouse = wantsKeys = false;
    if (!g_active) return;
    GuiPlatform::ProcessEvent(event);
    // ImGui works these flags out in NewFrame, so they reflect the GUI as of the latest frame
    // rather than this event alone.
    wantsMouse = ImGui::GetIO().WantCaptureMouse;
    wantsKeys = ImGui::GetIO().WantCaptureKeyboard;
}

void Gui::BeginFrame() {
    if (!g_active || g_inFrame) return;
    GuiPlatform::NewFrame();
    // GUI coordinates are drawable pixels, whatever the window's point size.
    ImGuiIO& io = ImGui::GetIO();
    if (Display* d = Display::Current()) {
        const ImVec2 points = io.DisplaySize;
        // Pixels per point: a window 800 points wide with 1600 drawable pixels gives 2, so a mouse
        // at 100 moves to 200. A zero size, as with a minimised window, falls back to 1.
        const float sx = points.x > 0 ? static_cast<float>(d->DrawableWidth()) / points.x : 1.0f;
        const float sy = points.y > 0 ? static_cast<float>(d->DrawableHeight()) / points.y : 1.0f;
        io.DisplaySize =
            ImVec2(static_cast<float>(d->DrawableWidth()), static_cast<float>(d->DrawableHeight()));
        // DisplaySize is already in pixels, so any other value here would scale the drawing a
        // second time.
        io.DisplayFramebufferScale = ImVec2(1, 1);
        // ImGui marks "no mouse" with -FLT_MAX, which must not be scaled.
        if (io.MousePos.x > -FLT_MAX) io.MousePos = ImVec2(io.MousePos.x * sx, io.MousePos.y * sy);
    }
    if (const float scale = Scale(); scale != g_appliedScale) {
        ImGui::GetStyle() = g_baseStyle;
        ImGui::GetStyle().ScaleAllSizes(scale);
        io.FontGlobalScale = g_fontScale * scale;
        g_appliedScale = scale;
    }
    if (g_pointerOverride) {
        // Applied after the conversion from points, because the override is already in pixels, and
        // before NewFrame, which derives clicks and movement from it.
        io.MousePos = ImVec2(g_pointerOverride->first.x, g_pointerOverride->first.y);
        io.MouseDown[0] = g_pointerOverride->second;
    }
    ImGui::NewFrame();
    g_inFrame = true;
    g_color = Color::White();
}

void Gui::EndFrame() {
    if (!g_inFrame) return;
    g_inFrame = false;
    ImGui::Render();
    // Rendering goes to whichever framebuffer is bound, and that may still be an off-screen target
    // from the scene.
    if (Display* d = Display::Current()) GraphicsDevice::BindWindow(d->DrawableWidth(), d->DrawableHeight());
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Gui::SetPointerOverride(std::optional<std::pair<Vector2, bool>> pointer) {
    g_pointerOverride = pointer;
}

Color Gui::GetColor() {
    return g_color;
}
void Gui::SetColor(Color c) {
    g_color = c;
}

// Follows the shorter side, so turning the screen changes nothing: 1080 x 1920 gives 2, and
// anything below 540 stays at 1.
float Gui::Scale() {
    return std::max(1.0f, static_cast<float>(std::min(Screen::Width(), Screen::Height())) / 540.0f);
}

GuiStyle Gui::LabelStyle() {
    return GuiStyle{DefaultFontSize(), Color{0.9f, 0.9f, 0.9f, 1}, TextAnchor::UpperLeft};
}

void Gui::Label(Rect position, std::string_view text, const GuiStyle& style) {
    if (!g_inFrame || !g_font) return;
    // The size is passed straight to the draw list, so the global font scale does not touch labels
    // as it does buttons and titles.
    const float size = static_cast<float>(style.fontSize > 0 ? style.fontSize : DefaultFontSize());
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // ImGui takes a wrap width of 0 as no wrapping.
    const float wrap = style.wordWrap ? position.width : 0.0f;
    ImVec2 extent = g_font->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
    ImVec2 origin{position.x, position.y};
    // Outside a window, text goes on the foreground list, above all ImGui windows.
    ImDrawList* list = ImGui::GetForegroundDrawList();
    if (g_window) {
        origin = ImVec2(origin.x + g_window->rect.x, origin.y + g_window->rect.y);
        list = ImGui::GetWindowDrawList();
    }
    const int a = static_cast<int>(style.alignment);
    // The anchor counts along rows of three: 5 gives column 2 and row 1, right-aligned and in the
    // middle. The text is placed as one block, so its lines are not aligned one by one.
    const int col = a % 3, row = a / 3;
    float x = origin.x + (col == 0   ? 0
                          : col == 1 ? (position.width - extent.x) / 2
                                     : position.width - extent.x);
    float y = origin.y + (row == 0   ? 0
                          : row == 1 ? (position.height - extent.y) / 2
                                     : position.height - extent.y);
    // Text wider than its box overhangs and is cut here: 140 pixels centred in 100 start at -20.
    // Passing true also keeps the clip within the enclosing one.
    list->PushClipRect(origin, ImVec2(origin.x + position.width, origin.y + position.height), true);
    list->AddText(g_font, size, ImVec2(x, y), ToImColor(style.textColor), begin, end, wrap);
    list->PopClipRect();
}

// Uses the same size and wrapping as Label, so the height matches what will be drawn. Needs a
// frame in progress, otherwise it returns 0.
float Gui::LabelHeight(float width, std::string_view text, const GuiStyle& style) {
    if (!g_inFrame || !g_font) return 0;
    const float size = static_cast<float>(style.fontSize > 0 ? style.fontSize : DefaultFontSize());
    return g_font->CalcTextSizeA(size, FLT_MAX, style.wordWrap ? width : 0.0f, text.data(), text.data() + text.size()).y;
}

void Gui::Box(Rect position, Color color) {
    if (!g_inFrame) return;
    // The same list that Label uses, so within one window or on the bare screen, later calls paint
    // over earlier ones.
    ImDrawList* list = g_window ? ImGui::GetWindowDrawList() : ImGui::GetForegroundDrawList();
    ImVec2 origin{position.x, position.y};
    if (g_window) origin = ImVec2(origin.x + g_window->rect.x, origin.y + g_window->rect.y);
    list->AddRectFilled(origin, ImVec2(origin.x + position.width, origin.y + position.height), ToImColor(color));
}

bool Gui::Button(Rect position, std::string_view text) {
    if (!g_inFrame) return false;
    // ImGui buttons need a window around them, so a free-standing one gets an invisible window of
    // its own size, named after its text.
    if (!g_window) {
        ImGui::SetNextWindowPos(ImVec2(position.x, position.y));
        ImGui::SetNextWindowSize(ImVec2(position.width, position.height));
        ImGui::Begin(
            ("##button" + std::string(text)).c_str(), nullptr,
            ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings);
        // Cancels the window padding, so the button fills the given rectangle from its corner.
        ImGui::SetCursorPos(ImVec2(0, 0));
        bool pressed = ImGui::Button(std::string(text).c_str(), ImVec2(position.width, position.height));
        ImGui::End();
        return pressed;
    }
    ImGui::SetCursorPos(ImVec2(position.x, position.y));
    return ImGui::Button(std::string(text).c_str(), ImVec2(position.width, position.height));
}

Rect Gui::Window(int id, Rect rect, const std::function<void(int)>& draw, std::string_view title) {
    if (!g_inFrame) return rect;
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoCollapse;
    if (title.empty()) flags |= ImGuiWindowFlags_NoTitleBar;
    // Placed anew each frame: the caller's rectangle decides, not a position ImGui remembers.
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height), ImGuiCond_Always);
    ImVec4 bg = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    ImGui::PushStyleColor(ImGuiCol_WindowBg,
                          ImVec4(bg.x * g_color.r, bg.y * g_color.g, bg.z * g_color.b, bg.w * g_color.a));
    // ImGui hides what follows "##" but includes the whole string in the window's identity. The id
    // thus separates windows with equal titles, and a changed title makes a new window.
    std::string name = std::string(title) + "##GuiWindow" + std::to_string(id);
    ImGui::Begin(name.c_str(), nullptr, flags);
    // Saved so that a Window called inside another's callback hands the outer one back afterwards.
    auto outer = g_window;
    g_window = WindowFrame{id, rect};
    if (draw) draw(id);
    // Read before the outer frame is restored, as DragWindow changes the copy in g_window.
    Rect result = g_window->rect;
    g_window = outer;
    // ImGui wants End for every Begin, whatever Begin returned.
    ImGui::End();
    ImGui::PopStyleColor();
    return result;
}

// Meant for use inside a Window callback. It changes only the stored rectangle; the window moves
// once the caller passes Window's result back in.
void Gui::DragWindow(Rect dragArea) {
    if (!g_inFrame || !g_window) return;
    ImGuiIO& io = ImGui::GetIO();
    WindowFrame& w = *g_window;
    const ImVec2 m = io.MousePos;
    const Rect area{w.rect.x + dragArea.x, w.rect.y + dragArea.y, dragArea.width, dragArea.height};
    // The point must also lie in the window itself, so an oversized drag area simply means the
    // whole window. Right and bottom edges are excluded.
    const bool inside = m.x >= area.x && m.x < area.XMax() && m.y >= area.y && m.y < area.YMax() &&
                        m.x >= w.rect.x && m.x < w.rect.XMax() && m.y >= w.rect.y && m.y < w.rect.YMax();
    // The hover test stops a window lying underneath from catching a click meant for the one on
    // top.
    if (io.MouseClicked[0] && inside && ImGui::IsWindowHovered()) g_dragging = w.id;
    // No longer depends on `inside`: a fast pointer may leave the area and the drag goes on until
    // the button is released.
    if (g_dragging == w.id) {
        if (io.MouseDown[0]) {
            w.rect.x += io.MouseDelta.x;
            w.rect.y += io.MouseDelta.y;
        } else {
            g_dragging = -1;
        }
    }
}

}  // namespace engine
