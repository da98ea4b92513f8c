// The views the game flow drives, worked through real presses routed by the canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "support/Modules.h"
#include "toolkit/CoroutineExtension.h"
#include "ui/ViewScene.h"

using namespace engine;
using namespace fizz::test;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// The set of views, pressed by a Pointer that works on the runtime. Each tap that a view accepts
// adds its name to taps, so a test can compare which views answered and in what order.
struct Flow : ::testing::Test {
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime rt;
    Pointer pointer{rt};
    ViewScene s;
    std::vector<std::string> taps;

    Flow() {
        // As the flow subscribes before its first frame.
        s.hud->onTap().AddListener([this] {
            taps.push_back("start");
            // Hiding the hint on the tap takes the start button away, so further presses find
            // nothing there.
            s.hud->HideHint();
        });
        s.win->onTap().AddListener([this] { taps.push_back("win"); });
        s.fail->onTap().AddListener([this] { taps.push_back("fail"); });
        // The authored wiring that brings the start button back for every level.
        s.hud->Shown.AddListener([this] { s.hud->ShowHint(); });
        rt.Step(kFrame);
    }
};
}  // namespace

TEST_F(Flow, AStartPressBeginsPlayOnceAndTheButtonComesBackNextLevel) {
    // Starting from a hidden hint, the button has to come back through the Shown listener when
    // Show() runs.
    s.hud->HideHint();
    s.hud->SetLevel(1);
    s.hud->Show();
    rt.Step(kFrame);
    pointer.QuickTouch(ScreenOf(ViewScene::kAnywhere));  // beside the button
    EXPECT_TRUE(taps.empty());
    pointer.MouseDown(ScreenOf(ViewScene::kStartButton));
    EXPECT_EQ(taps, (std::vector<std::string>{"start"}));  // on the press, not the release
    pointer.MouseUp(ScreenOf(ViewScene::kStartButton));
    pointer.Click(ScreenOf(ViewScene::kStartButton));
    EXPECT_EQ(taps.size(), 1u);

    s.hud->Hide();
    s.hud->Show();  // the next level starting
    rt.Step(kFrame);
    pointer.QuickTouch(ScreenOf(ViewScene::kStartButton));
    EXPECT_EQ(taps, (std::vector<std::string>{"start", "start"}));
    EXPECT_FALSE(log->AnyContaining("", LogLevel::Error));
}

TEST_F(Flow, TheFillBarAndItsStarsWorkWhilePlaying) {
    s.hud->Show();
    s.hud->SetFirstStarThreshold(0.3f);
    s.hud->SetSecondStarThreshold(0.6f);
    s.hud->SetThirdStarThreshold(0.9f);
    s.hud->ShowFillProgress();
    rt.Step(kFrame);  // the start button has been seen before it is pressed
    int stars = 0;
    s.hud->FirstStarTriggered.AddListener([&] { ++stars; });
    s.hud->SecondStarTriggered.AddListener([&] { ++stars; });
    pointer.TouchBegin(ScreenOf(ViewScene::kStartButton));
    // The fill climbs by 0.01 a frame to 0.70 while the finger stays down, passing 0.3 and 0.6 but
    // not 0.9. The drawn fill trails its target, hence the loose bound of 0.5 at the end.
    for (int i = 1; i <= 70; ++i) {
        s.hud->FillProgress(i * 0.01f);
        rt.Step(kFrame);
    }
    pointer.TouchEnd(ScreenOf(ViewScene::kStartButton));
    EXPECT_EQ(taps, (std::vector<std::string>{"start"}));
    EXPECT_EQ(stars, 2);
    EXPECT_TRUE(log->Contains("Reached Second Start!"));
    EXPECT_FALSE(log->Contains("Reached Third Start!"));
    EXPECT_GT(s.fillImage->FillAmount(), 0.5f);
}

TEST_F(Flow, AnOutcomeViewTakesOneTapPerShowing) {
    s.win->SetStars(3);
    s.win->Show();
    rt.Step(kFrame);
    pointer.QuickTouch(ScreenOf(ViewScene::kAnywhere));
    // The view is still shown, yet a second tap in the same showing is not counted.
    pointer.QuickTouch(ScreenOf(ViewScene::kAnywhere));
    EXPECT_EQ(taps, (std::vector<std::string>{"win"}));
    EXPECT_EQ(s.WinAnimator()->GetInteger("Stars"), 3);
    s.win->Hide();

    s.fail->Show();
    rt.Step(kFrame);
    pointer.Click(ScreenOf(ViewScene::kAnywhere));
    pointer.Click(ScreenOf({-200, 100}));
    EXPECT_EQ(taps, (std::vector<std::string>{"win", "fail"}));
    // Hiding and showing again is what lets the view take another tap.
    s.fail->Hide();
    s.fail->Show();
    rt.Step(kFrame);
    pointer.Click(ScreenOf(ViewScene::kAnywhere));
    EXPECT_EQ(taps, (std::vector<std::string>{"win", "fail", "fail"}));
}

TEST_F(Flow, TheCoverSwallowsPressesUntilItIsSwitchedOff) {
    // Continue after a win: the cover comes up, and 0.3 s later the next level starts.
    s.win->onTap().AddListener([this] {
        s.cover->Show();
        // The wait is started on s.ui, not on the win view that its own callback hides.
        Tovani::Coroutines::Extension::WaitSecondsToExecute(*s.ui, 0.3f, [this] {
            s.win->Hide();
            s.hud->Show();
            s.cover->Hide();
        });
    });
    s.win->Show();
    rt.Step(kFrame);
    pointer.QuickTouch(ScreenOf(ViewScene::kAnywhere));
    EXPECT_TRUE(s.cover->IsShown());
    // 0.35 s covers the 0.3 s wait, so the callback has run, but Hide() has only begun the cover's
    // fade. The HUD is already shown underneath, and the press must still not reach its start
    // button.
    rt.StepSeconds(0.35f, kFrame);
    EXPECT_TRUE(s.hud->IsShown());
    EXPECT_TRUE(s.cover->IsShown());  // fading out
    pointer.Click(ScreenOf(ViewScene::kStartButton));
    EXPECT_EQ(taps, (std::vector<std::string>{"win"}));
    // Another 0.5 s lets the fade finish; the same press now gets through.
    rt.StepSeconds(0.5f, kFrame);
    EXPECT_FALSE(s.cover->IsShown());
    pointer.Click(ScreenOf(ViewScene::kStartButton));
    EXPECT_EQ(taps, (std::vector<std::string>{"win", "start"}));
}
