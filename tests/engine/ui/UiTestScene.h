#pragma once
// A screen-space canvas built in code, and a pointer that taps it through the input queue.
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace fizz::test {

// The canvas covers 1080 x 1920 canvas units on a 540 x 960 screen: one unit is half a pixel.
inline engine::Canvas* MakeCanvas(const std::string& name = "Canvas") {
    engine::Screen::SetSize(540, 960);
    auto* o = engine::SceneObject::Create(name);
    o->SetLayer(5);
    o->AddComponent<engine::RectTransform>();
    return o->AddComponent<engine::Canvas>();
}

// A child rectangle at a canvas-unit position (of its centre) relative to the parent's centre.
inline engine::RectTransform* MakeRect(engine::SceneObject* parent, const std::string& name,
                                       engine::Vector2 center, engine::Vector2 size) {
    auto* o = engine::SceneObject::Create(name, parent);
    o->SetLayer(5);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchoredPosition = center;
    rt->sizeDelta = size;
    return rt;
}

inline engine::Image* MakeImage(engine::SceneObject* parent, const std::string& name, engine::Vector2 center,
                                engine::Vector2 size) {
    return MakeRect(parent, name, center, size)->sceneObject().AddComponent<engine::Image>();
}

// Screen pixel of a canvas-unit point measured from the canvas centre.
inline engine::Vector2 ScreenOf(engine::Vector2 canvasFromCenter) {
    return {270 + canvasFromCenter.x * 0.5f, 480 + canvasFromCenter.y * 0.5f};
}

struct Pointer {
    engine::Runtime& rt;
    float frame = 1.0f / 60.0f;

    void MouseDown(engine::Vector2 screen) {
        engine::Input::Module().QueueMouseButton(0, true, screen);
        rt.Step(frame);
    }
    void MouseUp(engine::Vector2 screen) {
        engine::Input::Module().QueueMouseButton(0, false, screen);
        rt.Step(frame);
    }
    void Click(engine::Vector2 screen) {
        MouseDown(screen);
        MouseUp(screen);
    }
    // A finger down and up between two frames.
    void QuickTouch(engine::Vector2 screen, int finger = 0) {
        engine::Input::Module().QueueTouch(finger, engine::TouchPhase::Began, screen);
        engine::Input::Module().QueueTouch(finger, engine::TouchPhase::Ended, screen);
        rt.Step(frame);
        rt.Step(frame);
    }
    void TouchBegin(engine::Vector2 screen, int finger = 0) {
        engine::Input::Module().QueueTouch(finger, engine::TouchPhase::Began, screen);
        rt.Step(frame);
    }
    void TouchEnd(engine::Vector2 screen, int finger = 0) {
        engine::Input::Module().QueueTouch(finger, engine::TouchPhase::Ended, screen);
        rt.Step(frame);
        rt.Step(frame);
    }
};

}  // namespace fizz::test
