#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Routine.h"
#include "engine/render/Gui.h"

// A small draggable window with the average frame rate of the last interval, coloured by
// thresholds and refreshed every `frequency` game seconds.
class HUDFPS : public engine::Component {
public:
    engine::Rect startRect{10, 10, 75, 50};  // screen pixels; dragging moves it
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
    // Green from 30 frames per second, red above 10, yellow otherwise (and for not-a-number).
    static engine::Color RateColor(float fps);

private:
    engine::Routine FPS();
};
