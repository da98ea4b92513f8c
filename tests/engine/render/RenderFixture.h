#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/Display.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/SceneModule.h"
#include "engine/ui/EventSystem.h"

namespace fizz_test {

// One off-screen display for the whole test program: opening GL contexts is slow. It is never
// closed: Mesa's teardown unloads its driver and leaves allocations the leak checker cannot name.
inline engine::Display* SharedDisplay() {
    static engine::Display* display = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        engine::DisplayOptions o;
        o.width = 100;
        o.height = 200;
        o.headless = true;
        o.pace = false;
        display = engine::Display::Open(o).release();
    }
    return display;
}

struct Rgba {
    int r, g, b, a;
};

// A runtime with the modules a windowed run installs, a scene and an orthographic main camera
// showing x -0.5..0.5, y -1..1 on a 100 x 200 pixel surface.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        display = SharedDisplay();
        if (!display) {
            // CI sets FIZZ_REQUIRE_GL: there a drawing test that skips has checked nothing.
            if (std::getenv("FIZZ_REQUIRE_GL"))
                FAIL() << "no OpenGL 3.3 context could be created, and FIZZ_REQUIRE_GL is set";
            GTEST_SKIP() << "no OpenGL 3.3 context could be created (SDL offscreen driver)";
        }
        runtime = std::make_unique<engine::Runtime>();
        engine::Screen::SetSize(display->DrawableWidth(), display->DrawableHeight());
        auto& pump = runtime->Install<engine::EventPump>(*display);
        auto& input = runtime->Install<engine::InputModule>();
        runtime->Install<engine::EventSystem>();
        runtime->Install<engine::SceneModule>();
        runtime->Install<engine::AnimationModule>();
        render = &runtime->Install<engine::RenderModule>();
        gui = &runtime->Install<engine::GuiModule>();
        pump.Listen(*gui);
        pump.Listen(input);
        runtime->SetActiveScene(runtime->CreateScene("Test"));
        cameraObject = engine::SceneObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform().SetPosition({0, 0, -10});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 1;
        camera->backgroundColor = {0, 0, 1, 1};
    }
    void TearDown() override { runtime.reset(); }

    // Renders one frame and reads it back.
    void Frame() {
        runtime->Step(1.0f / 60);
        pixels = display->ReadPixels();
    }
    // Pixel at (x, y) from the bottom left.
    Rgba At(int x, int y) const {
        const int w = display->DrawableWidth(), h = display->DrawableHeight();
        const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(x)) *
                              4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    static bool Near(Rgba p, Rgba q, int tolerance = 8) {
        return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
               std::abs(p.b - q.b) <= tolerance;
    }
    // Pixels of the rectangle [x0, x1) x [y0, y1) that are within tolerance of `c`.
    int Count(int x0, int y0, int x1, int y1, Rgba c, int tolerance = 8) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Near(At(x, y), c, tolerance) ? 1 : 0;
        return n;
    }

    engine::Display* display = nullptr;
    std::unique_ptr<engine::Runtime> runtime;
    engine::RenderModule* render = nullptr;
    engine::GuiModule* gui = nullptr;
    engine::SceneObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
    std::vector<std::uint8_t> pixels;
};

inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};

}  // namespace fizz_test
