// The cover with the game's own fade controller: the alpha the renderer draws follows the fades.
#include <gtest/gtest.h>

#include "engine/anim/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTestScene.h"
#include "engine/ui/UiTypes.h"
#include "support/Modules.h"
#include "ui/CoverView.h"

using namespace engine;
using namespace fizz::test;

TEST(CoverFade, TheCoverImageFadesInAndIsGoneAfterTheFadeOut) {
    ScopedLogCapture log;
    RegisterUiTypes();  // the Image colour binding the clips animate
    fizz::test::HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage(&canvas->sceneObject(), "Cover", {0, 0}, {1080, 1920});
    SceneObject* o = &img->sceneObject();
    // Switched off before the controller and the view are added, so that Show is what brings the
    // object to life.
    o->SetActive(false);
    img->color = Color::Black();
    o->AddComponent<AnimationController>()->controller = "Cover";
    auto* cover = o->AddComponent<CoverView>();

    cover->Show();
    rt.StepSeconds(0.5f, 1.0f / 60.0f);
    // Reads the alpha from what would be drawn, not from the image, so the animated colour must
    // have reached the draw list.
    auto items = Canvas::BuildAllDrawLists();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(items[0].color.a, 1, 1e-3f);

    cover->Hide();
    // 0.2 s is inside the fade-out, so the alpha must be between its ends; a jump to either one
    // would fail.
    rt.StepSeconds(0.2f, 1.0f / 60.0f);
    EXPECT_GT(img->color.a, 0.05f);
    EXPECT_LT(img->color.a, 0.95f);
    // At 0.55 s in total the fade has ended, and the cover must then switch itself off without
    // another call.
    rt.StepSeconds(0.35f, 1.0f / 60.0f);
    EXPECT_FALSE(cover->IsShown());
    EXPECT_TRUE(Canvas::BuildAllDrawLists().empty());
    EXPECT_FALSE(log->AnyContaining("", LogLevel::Error)) << log->Lines().front().text;
}
