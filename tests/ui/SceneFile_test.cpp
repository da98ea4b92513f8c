// The HUD and a fail view authored in a scene file, with their fields and event wiring by name.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTypes.h"
#include "engine/ui/UiTestScene.h"
#include "engine/ui/UiTypes.h"
#include "support/Modules.h"
#include "toolkit/ToolkitTypes.h"
#include "ui/GamePlayView.h"
#include "ui/LevelFailView.h"
#include "ui/UISystem.h"
#include "ui/ViewTypes.h"

using namespace engine;
using namespace fizz::test;

namespace {
// One frame at 60 frames per second, in seconds.
constexpr float kFrame = 1.0f / 60.0f;

// log is declared ahead of rt, so capturing begins before the runtime is built and ends after it
// is torn down. scene and ui stay null until SetUp fills them.
struct HudScene : ::testing::Test {
    ScopedLogCapture log;
    fizz::test::HeadlessRuntime rt{std::string(FIZZ_TEST_DATA_DIR) + "/../ui/data"};
    Pointer pointer{rt};
    Scene* scene = nullptr;
    UISystem* ui = nullptr;

    // Types are registered before the load, so the scene file's components can be matched by name.
    // A failed load ends SetUp here, with the first captured log line as the reason if there is
    // one.
    void SetUp() override {
        RegisterSceneTypes();
        RegisterAnimTypes();
        RegisterUiTypes();
        RegisterToolkitTypes();
        RegisterViewTypes();
        scene = SceneManager::LoadSceneNow("Hud");
        ASSERT_NE(scene, nullptr) << (log->Lines().empty() ? "" : log->Lines().front().text);
        ui = scene->Find("UISystem")->GetComponent<UISystem>();
        rt.Step(kFrame);
    }
};
}  // namespace

TEST_F(HudScene, AuthoredViewsRegisterAndTheStartButtonReturnsWithEachShowing) {
    auto* hud = ui->Get<GamePlayView>();
    auto* fail = ui->Get<LevelFailView>();
    EXPECT_FALSE(hud->IsShown());
    int starts = 0, fails = 0;
    hud->onTap().AddListener([&] {
        ++starts;
        hud->HideHint();
    });
    fail->onTap().AddListener([&] { ++fails; });

    // The second pass matters: the tap in the first one hid the hint, so level 2 passes the checks
    // just if Show brings the button back.
    for (int level = 1; level <= 2; ++level) {
        hud->SetLevel(level);
        hud->Show();  // the authored Shown -> ShowHint brings the button back
        EXPECT_TRUE(hud->_buttonStart->sceneObject().ActiveInHierarchy());
        EXPECT_EQ(hud->_uiText->text, "Level " + std::to_string(level));
        rt.Step(kFrame);
        // This point is the centre of the start button, in canvas units from the canvas centre.
        pointer.QuickTouch(ScreenOf({0, -600}));
        EXPECT_EQ(starts, level);
        EXPECT_FALSE(hud->_startHint->ActiveSelf());
        hud->Hide();
    }

    fail->Show();
    rt.Step(kFrame);
    pointer.Click(ScreenOf({100, 100}));
    // The second click on the same showing must not raise another tap, hence one fail for two
    // clicks.
    pointer.Click(ScreenOf({100, 100}));
    EXPECT_EQ(fails, 1);
    // The empty text matches any line, which leaves the level as the sole filter. The message is
    // evaluated just on failure, when at least one line exists for front() to return.
    EXPECT_FALSE(log->AnyContaining("", LogLevel::Error)) << log->Lines().front().text;
}

TEST_F(HudScene, TheFillBarReportsItsPercentageToAnAuthoredLabel) {
    auto* hud = ui->Get<GamePlayView>();
    hud->Show();
    hud->SetFirstStarThreshold(0.1f);
    hud->ShowFillProgress();
    // 0.125 is above the 0.1 threshold, so the first star is reached, and its 12.5 percent must
    // read as 12, not 13.
    hud->FillProgress(0.125f);
    rt.Step(kFrame);
    auto* percent = scene->Find("Percent")->GetComponent<TextLabel>();
    EXPECT_EQ(percent->text, "12%");
    EXPECT_TRUE(log->Contains("Reached First Start!"));
    // The star mark sits at the threshold along the bar, in screen pixels too.
    Rect star = hud->_firstStart->GetComponent<RectTransform>()->ScreenRect();
    Rect bar = hud->_fillProgressBar->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(star.Center().x, bar.x + bar.width * 0.1f, 0.01f);
}
