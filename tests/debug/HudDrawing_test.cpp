#include <SDL.h>
#include <gtest/gtest.h>

#include "debug/DebugOptions.h"
#include "debug/HUDFPS.h"
#include "engine/debug/DebugOptionsPanel.h"
#include "engine/render/RenderFixture.h"

// Mesa's llvmpipe ends its worker threads while the leak check runs at exit; following their
// dynamic TLS then crashes the checker. Leaks are still checked, without that one root source.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

namespace {

// The frame-rate window drawn through the GUI pass on the off-screen display.
class HudDrawingTest : public fizz_test::RenderTest {};

TEST_F(HudDrawingTest, WindowShowsTheRateInItsColourAtItsRectangle) {
    auto* hud = engine::SceneObject::Create("HUD")->AddComponent<HUDFPS>();
    hud->startRect = {10, 10, 80, 50};  // top-left origin: pixel rows 140..190 from the bottom
    hud->style = engine::GuiStyle{20, engine::Color::White(), engine::TextAnchor::MiddleCenter};
    runtime->StepSeconds(0.6f, 1.0f / 64);  // refreshed: "64.0 FPS" in green
    ASSERT_EQ(hud->color, engine::Color::Green());
    Frame();
    const fizz_test::Rgba green{0, 255, 0, 255};
    EXPECT_GT(Count(10, 140, 90, 190, green, 90), 30);
    EXPECT_EQ(Count(0, 0, 100, 135, green, 90), 0);
    // The window's dark background replaces the camera's blue inside the rectangle.
    EXPECT_FALSE(Near(At(12, 188), fizz_test::kBlue, 60));
    EXPECT_TRUE(Near(At(95, 195), fizz_test::kBlue));
    hud->updateColor = false;  // white text
    Frame();
    EXPECT_EQ(Count(10, 140, 90, 190, green, 90), 0);
    EXPECT_GT(Count(10, 140, 90, 190, {255, 255, 255, 255}, 90), 30);
}

TEST_F(HudDrawingTest, DraggingMovesTheWindowUnlessDragIsOff) {
    auto* hud = engine::SceneObject::Create("HUD")->AddComponent<HUDFPS>();
    auto drag = [&](engine::Vector2 from, engine::Vector2 to) {
        engine::Gui::SetPointerOverride(std::pair{from, false});
        Frame();
        engine::Gui::SetPointerOverride(std::pair{from, true});
        Frame();
        engine::Gui::SetPointerOverride(std::pair{to, true});
        Frame();
        engine::Gui::SetPointerOverride(std::pair{to, false});
        Frame();
        engine::Gui::SetPointerOverride(std::nullopt);
    };
    runtime->StepSeconds(0.6f, 1.0f / 64);  // a measured rate: the window shows
    Frame();
    drag({20, 20}, {40, 60});
    EXPECT_EQ(hud->startRect, (engine::Rect{30, 50, 75, 50}));
    drag({5, 150}, {25, 170});  // pressed outside the window: nothing moves
    EXPECT_EQ(hud->startRect, (engine::Rect{30, 50, 75, 50}));
    hud->allowDrag = false;
    drag({40, 60}, {60, 90});
    EXPECT_EQ(hud->startRect, (engine::Rect{30, 50, 75, 50}));
}

// Without dragging there is no window to catch presses: the text alone, placed from a corner of
// the screen, and the game below still gets the pointer.
TEST_F(HudDrawingTest, WithoutDraggingItIsTextThatLetsPressesThrough) {
    auto* hud = engine::SceneObject::Create("HUD")->AddComponent<HUDFPS>();
    hud->startRect = {-90, -60, 80, 50};  // from the bottom right: pixel rows 10..60 from the bottom
    hud->screenAnchor = {1, 1};
    hud->style = engine::GuiStyle{20, engine::Color::White(), engine::TextAnchor::MiddleCenter};
    runtime->StepSeconds(0.6f, 1.0f / 64);
    auto wantsMouseAt = [&](engine::Vector2 at) {
        engine::Gui::SetPointerOverride(std::pair{at, false});
        Frame();
        Frame();
        engine::Gui::SetPointerOverride(std::nullopt);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        bool mouse = false, keys = false;
        engine::Gui::ProcessEvent(motion, mouse, keys);
        return mouse;
    };
    hud->allowDrag = false;
    EXPECT_FALSE(wantsMouseAt({50, 165}));
    const fizz_test::Rgba green{0, 255, 0, 255};
    EXPECT_GT(Count(10, 10, 90, 60, green, 90), 30);
    EXPECT_TRUE(Near(At(12, 58), fizz_test::kBlue)) << "no window behind the text";
    hud->allowDrag = true;
    EXPECT_TRUE(wantsMouseAt({50, 165})) << "a draggable window takes the pointer over it";
}

TEST_F(HudDrawingTest, OpenDebugPanelIsDrawnOverTheGame) {
    InstallDebugOptions();
    gui->AddOverlay(engine::DebugOptionsPanel::Draw);
    engine::DebugOptionsPanel::SetOpen(true);
    Frame();  // a new window measures itself in its first frame and shows from the second
    Frame();
    const int covered = Count(20, 0, 100, 120, fizz_test::kBlue);  // the panel opens at (20, 80) from the top
    engine::DebugOptionsPanel::SetOpen(false);
    Frame();
    EXPECT_LT(covered, 80 * 120 / 2);
    EXPECT_EQ(Count(20, 0, 100, 120, fizz_test::kBlue), 80 * 120);
}

}  // namespace
