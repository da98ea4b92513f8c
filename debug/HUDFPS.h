#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/math/Color.h"
#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/render/Gui.h"

// A small draggable window with the average frame rate of the last interval, coloured by
// thresholds and refreshed every `frequency` game seconds. Nothing shows until a frame has been
// counted. Without dragging it draws its text alone, which never takes a press from the game.
class HUDFPS : public engine::Component {
public:
    // Screen pixels from `screenAnchor`, a point of the screen as fractions of its size ((0, 0) the
    // top left, (1, 1) the bottom right), so that the window keeps its corner when the window is
    // resized or has more pixels. Dragging moves it.
    engine::Rect startRect{10, 10, 75, 50};
    engine::Vector2 screenAnchor{0, 0};
    bool updateColor = true;
    bool allowDrag = true;
    float frequency = 0.5f;  // game seconds between refreshes
    std::int32_t nbDecimal = 1;

    float accum = 0;  // per-frame rates summed since the last refresh
    std::int32_t frames = 0;
    engine::Color color = engine::Color::White();
    std::string sFPS;
    std::optional<engine::GuiStyle> style;

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void DoMyWindow(int windowID);
    // startRect on the current screen.
    engine::Rect ScreenRect() const;
    // Green from 30 frames per second, red above 10, yellow otherwise (and for not-a-number).
    static engine::Color RateColor(float fps);

private:
    engine::Routine FPS();
};
