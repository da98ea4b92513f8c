#include "debug/HUDFPS.h"

#include <algorithm>

#include "engine/core/NumberText.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

void HUDFPS::Start() {
    StartRoutine(FPS());
}

void HUDFPS::Update() {
    // A frame of no game time (time scale 0) has no rate: counting it would divide by zero.
    const float dt = engine::Time::DeltaTime();
    if (dt <= 0) return;
    accum += engine::Time::TimeScale() / dt;
    ++frames;
}

engine::Routine HUDFPS::FPS() {
    for (;;) {
        // An interval without a counted frame has no rate: the last one stays (none at first).
        if (frames > 0) {
            const float fps = accum / static_cast<float>(frames);
            sFPS = engine::ToFixed(fps, std::clamp(nbDecimal, 0, 10));
            color = RateColor(fps);
        }
        accum = 0;
        frames = 0;
        co_await engine::WaitForSeconds(frequency);
    }
}

engine::Color HUDFPS::RateColor(float fps) {
    if (fps >= 30) return {0, 1, 0, 1};
    if (fps > 10) return {1, 0, 0, 1};
    return {1, 0.92156863f, 0.015686275f, 1};
}

void HUDFPS::OnGUI() {
    if (!style) {
        engine::GuiStyle s = engine::Gui::LabelStyle();
        s.textColor = engine::Color::White();
        s.alignment = engine::TextAnchor::MiddleCenter;
        style = s;
    }
    // Sizes are those of a phone screen, scaled with the window (a high-DPI one included).
    style->fontSize = static_cast<int>(48 * engine::Gui::Scale() + 0.5f);
    if (sFPS.empty()) return;
    engine::Gui::SetColor(updateColor ? color : engine::Color::White());
    const engine::Rect at = ScreenRect();
    if (!allowDrag) {
        // A window takes the presses over it; the text alone lets them through to the game.
        engine::Gui::Label(at, sFPS + " FPS", *style);  // tinted like the window
        return;
    }
    const engine::Rect moved = engine::Gui::Window(
        0, at, [this](int id) { DoMyWindow(id); }, "");
    startRect.x += (moved.x - at.x) / engine::Gui::Scale();
    startRect.y += (moved.y - at.y) / engine::Gui::Scale();
}

engine::Rect HUDFPS::ScreenRect() const {
    const float s = engine::Gui::Scale();
    return {startRect.x * s + screenAnchor.x * static_cast<float>(engine::Screen::Width()),
            startRect.y * s + screenAnchor.y * static_cast<float>(engine::Screen::Height()), startRect.width * s,
            startRect.height * s};
}

void HUDFPS::DoMyWindow(int) {
    const engine::Rect at = ScreenRect();
    engine::Gui::Label({0, 0, at.width, at.height}, sFPS + " FPS", *style);
    if (allowDrag)
        engine::Gui::DragWindow({0, 0, static_cast<float>(engine::Screen::Width()),
                                 static_cast<float>(engine::Screen::Height())});
}
