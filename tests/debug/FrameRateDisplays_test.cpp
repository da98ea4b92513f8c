#include <gtest/gtest.h>

#include <cmath>

#include "debug/FPSDisplay.h"
#include "debug/HUDFPS.h"
#include "engine/core/NumberText.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderModule.h"

using namespace engine;

namespace {

const Color kYellow{1, 0.92156863f, 0.015686275f, 1};

class FrameRateTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt.SetActiveScene(rt.CreateScene("Debug"));
        rt.Install<GuiModule>();  // the GUI pass, without a display
    }
    Runtime rt;
};

// The first refresh runs before any frame is counted: it has no rate to show, and shows none
// (not a "NaN FPS" in yellow) until the next refresh has one.
TEST_F(FrameRateTest, FirstRefreshCountsNoFrameAndShowsNothingYet) {
    auto* hud = SceneObject::Create("HUD")->AddComponent<HUDFPS>();
    rt.Step(1.0f / 64);
    EXPECT_EQ(hud->sFPS, "");
    EXPECT_EQ(hud->color, Color::White());
    ASSERT_TRUE(hud->style.has_value());  // made by the first GUI pass
    EXPECT_EQ(hud->style->fontSize, 48);
    EXPECT_EQ(hud->style->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(hud->style->textColor, Color::White());
}

TEST_F(FrameRateTest, SteadyRatesRefreshWithTheirColours) {
    struct Case {
        float frameSeconds;
        const char* text;
        Color color;
    };
    // Frame times exact in binary, so that the rates are exact too.
    const Case cases[] = {{1.0f / 64, "64.0", Color::Green()},
                          {1.0f / 32, "32.0", Color::Green()},
                          {1.0f / 16, "16.0", Color::Red()},
                          {1.0f / 8, "8.0", kYellow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto* hud = SceneObject::Create("HUD")->AddComponent<HUDFPS>();
        rt.StepSeconds(1.0f, c.frameSeconds);  // past the second refresh at 0.5 s
        EXPECT_EQ(hud->sFPS, c.text);
        EXPECT_EQ(hud->color, c.color);
        DestroyImmediate(&hud->sceneObject());
    }
}

TEST_F(FrameRateTest, ColourThresholdsAreInclusiveAtThirtyAndExclusiveAtTen) {
    EXPECT_EQ(HUDFPS::RateColor(30), Color::Green());
    EXPECT_EQ(HUDFPS::RateColor(29.99f), Color::Red());
    EXPECT_EQ(HUDFPS::RateColor(10.01f), Color::Red());
    EXPECT_EQ(HUDFPS::RateColor(10), kYellow);
    EXPECT_EQ(HUDFPS::RateColor(std::nanf("")), kYellow);
}

TEST_F(FrameRateTest, DecimalsAreClampedToZeroToTen) {
    auto* wide = SceneObject::Create("Wide")->AddComponent<HUDFPS>();
    wide->nbDecimal = 12;
    auto* none = SceneObject::Create("None")->AddComponent<HUDFPS>();
    none->nbDecimal = -1;
    rt.StepSeconds(0.75f, 1.0f / 64);
    EXPECT_EQ(wide->sFPS, "64.0000000000");
    EXPECT_EQ(none->sFPS, "64");
}

TEST_F(FrameRateTest, RefreshPeriodIsInGameTime) {
    Time::SetTimeScale(0.5f);
    auto* hud = SceneObject::Create("HUD")->AddComponent<HUDFPS>();
    rt.Step(1.0f / 64);
    rt.StepFrames(63, 1.0f / 64);  // 0.98 s of real time: no refresh yet
    EXPECT_EQ(hud->sFPS, "");
    rt.StepFrames(2, 1.0f / 64);
    EXPECT_EQ(hud->sFPS, "64.0");  // the rate stays the real one
}

TEST_F(FrameRateTest, PausedTimeDoesNotPoisonTheAverage) {
    auto* hud = SceneObject::Create("HUD")->AddComponent<HUDFPS>();
    rt.Step(1.0f / 64);
    Time::SetTimeScale(0);
    rt.StepFrames(10, 1.0f / 64);
    Time::SetTimeScale(1);
    rt.StepSeconds(0.6f, 1.0f / 64);
    EXPECT_EQ(hud->sFPS, "64.0");
}

// The display keeps its place against its screen corner and its size against the screen: a
// 1080 x 1920 window (or a high-DPI phone) shows it twice as large, a landscape one as on a phone.
TEST_F(FrameRateTest, TheRateDisplayFollowsTheScreenAndItsDensity) {
    struct Case {
        int w, h;
        Rect expected;
    };
    auto* hud = SceneObject::Create("HUD")->AddComponent<HUDFPS>();
    hud->startRect = {-240, 8, 230, 60};
    hud->screenAnchor = {1, 0};  // from the top-right corner
    for (const Case& c : {Case{540, 960, {300, 8, 230, 60}}, Case{1080, 1920, {600, 16, 460, 120}},
                          Case{960, 540, {720, 8, 230, 60}}, Case{2160, 1080, {1680, 16, 460, 120}}}) {
        Screen::SetSize(c.w, c.h);
        const Rect at = hud->ScreenRect();
        EXPECT_EQ(at, c.expected) << c.w << "x" << c.h << ": " << at.x << " " << at.y << " " << at.width;
    }
}

TEST_F(FrameRateTest, FpsDisplayStartsHighAndSettles) {
    auto* fps = SceneObject::Create("FPS")->AddComponent<Tovani::Debugging::FPSDisplay>();
    rt.Step(1.0f / 60);
    EXPECT_EQ(fps->_text, "(600 fps)");
    rt.StepFrames(39, 1.0f / 60);
    const float after40 = 1 / fps->_deltaTime;
    EXPECT_NEAR(after40, 60, 1.5f);
    rt.StepFrames(100, 1.0f / 60);
    EXPECT_EQ(fps->_text, "(60 fps)");
    EXPECT_EQ(fps->Style().fontSize, 24);  // the GUI pass applied the authored look
    EXPECT_EQ(fps->Style().textColor, Color::White());
}

}  // namespace
