#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestScene.h"
#include "support/Modules.h"

using namespace engine;
using namespace fizz::test;

namespace {
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}
}  // namespace

TEST(CanvasScale, BlendsWidthAndHeightRatiosByTheMatch) {
    fizz::test::HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    struct Case {
        int w, h;
        float match, scale;
    };
    const Case cases[] = {
        {540, 960, 0.5f, 0.5f},                                  // same aspect as the reference
        {1080, 1920, 0.0f, 1.0f},   {720, 1920, 0.0f, 0.6667f},  // follows the width
        {720, 1920, 1.0f, 1.0f},                                 // follows the height
        {720, 1920, 0.5f, 0.8165f},                              // geometric mean of 2/3 and 1
    };
    for (const auto& c : cases) {
        Screen::SetSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-3f) << c.w << "x" << c.h << " match " << c.match;
        EXPECT_NEAR(canvas->Size().x * canvas->ScaleFactor(), static_cast<float>(c.w), 1e-2f);
    }
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->constantScaleFactor = 2;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
}

TEST(RectTransformLayout, AnchorsPivotAndSizeGiveTheRectangles) {
    fizz::test::HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    ExpectRect(canvas->GetComponent<RectTransform>()->CanvasRect(), 0, 0, 1080, 1920);

    // A panel stretched over the top half with a 20-unit margin.
    RectTransform* panel = MakeRect(&canvas->sceneObject(), "panel", {0, 0}, {-40, -40});
    panel->anchorMin = {0, 0.5f};
    panel->anchorMax = {1, 1};
    ExpectRect(panel->CanvasRect(), 20, 980, 1040, 920);
    ExpectRect(panel->ScreenRect(), 10, 490, 520, 460);

    // A 200 x 100 child pinned to the panel's top right corner, pivot at its own top right.
    RectTransform* corner = MakeRect(&panel->sceneObject(), "corner", {-10, -10}, {200, 100});
    corner->anchorMin = corner->anchorMax = {1, 1};
    corner->pivot = {1, 1};
    ExpectRect(corner->CanvasRect(), 1060 - 10 - 200, 1900 - 10 - 100, 200, 100);

    // Scaling the panel about its pivot (its centre) scales the child with it.
    panel->SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(panel->CanvasRect(), 280, 1210, 520, 460);
    ExpectRect(corner->CanvasRect(), 540 + 255 - 100, 1440 + 225 - 50, 100, 50);
}

TEST(RectTransformLayout, LocalPositionAndAnchoredPositionStayInStep) {
    fizz::test::HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    RectTransform* bar = MakeRect(&canvas->sceneObject(), "bar", {0, 0}, {600, 40});
    RectTransform* mark = MakeRect(&bar->sceneObject(), "mark", {0, 0}, {20, 20});
    mark->anchorMin = mark->anchorMax = {0, 0.5f};  // left edge of the bar

    // The anchored position counts from the anchor, the local position from the bar's pivot.
    mark->SetAnchoredPosition({150, 0});
    EXPECT_FLOAT_EQ(mark->LocalPosition().x, -150);
    // Moving the mark through its plain transform moves its rectangle.
    mark->SetLocalPosition({200, 0, 0});
    EXPECT_FLOAT_EQ(mark->AnchoredPosition().x, 500);
    ExpectRect(mark->CanvasRect(), 540 + 200 - 10, 960 - 10, 20, 20);

    // Sizes keep the anchors: a stretched child grows by sizeDelta.
    RectTransform* fill = MakeRect(&bar->sceneObject(), "fill", {0, 0}, {0, 0});
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    EXPECT_FLOAT_EQ(fill->Size().x, 600);
    fill->SetSize({150, 40});
    EXPECT_FLOAT_EQ(fill->sizeDelta.x, -450);
    EXPECT_FLOAT_EQ(fill->Size().x, 150);
}
