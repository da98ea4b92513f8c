/*
 * Checks the draw lists that a canvas hands to a renderer, and the fill geometry of images. Small
 * scenes are built in canvas units and the results compared in screen pixels, at half a pixel per
 * unit with the canvas centre at (270, 480). The first two tests step the runtime once before they
 * build a list.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiQuads.h"
#include "engine/ui/UiTestScene.h"
#include "support/Modules.h"

using namespace engine;
using namespace fizz::test;

TEST(CanvasDrawList, HoldsWhatARendererNeedsInDrawingOrder) {
    fizz::test::HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    SceneObject* root = &canvas->sceneObject();
    Image* panel = MakeImage(root, "panel", {0, 0}, {400, 200});
    panel->shape = ImageShape::RoundedRectangle;
    panel->cornerRadius = 20;
    panel->color = {0, 0, 1, 1};
    // The group's alpha applies to the panel and to the bar inside it, so both are expected at
    // 0.5. The label lies outside the group.
    panel->sceneObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    panel->sceneObject().AddComponent<Mask>();
    Image* bar = MakeImage(&panel->sceneObject(), "bar", {0, 0}, {800, 100});  // wider than the mask
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->SetFillAmount(0.25f);
    auto* label = MakeRect(root, "label", {0, 300}, {400, 80})->sceneObject().AddComponent<TextLabel>();
    label->text = "Level 5";
    label->fontSize = 40;
    MakeImage(root, "hidden", {0, 0}, {10, 10})->sceneObject().SetActive(false);
    rt.Step(0.016f);

    auto items = Canvas::BuildAllDrawLists();
    // Panel, bar and label. The inactive image adds no item.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, UiDrawItem::Kind::Image);
    EXPECT_EQ(items[0].shape, ImageShape::RoundedRectangle);
    EXPECT_FLOAT_EQ(items[0].cornerRadius, 10);  // pixels
    EXPECT_EQ(items[0].color, (Color{0, 0, 1, 0.5f}));
    EXPECT_FALSE(items[0].clipped);
    // 400 by 200 units become 200 by 100 pixels, centred on (270, 480): the left edge is 270 - 100
    // = 170 and the lower one 480 - 50 = 430.
    EXPECT_EQ(items[0].rect, (Rect{170, 430, 200, 100}));

    EXPECT_TRUE(items[1].clipped);
    EXPECT_EQ(items[1].clipRect, (Rect{170, 430, 200, 100}));
    EXPECT_FLOAT_EQ(items[1].color.a, 0.5f);
    EXPECT_FLOAT_EQ(items[1].fillAmount, 0.25f);
    // The bar is 400 pixels wide from x = 70, and a quarter of it is 100. That part ends at 170,
    // just where the clip rectangle begins, so the fill is reported uncut and clipping is left to
    // the renderer.
    EXPECT_EQ(items[1].filledRect, (Rect{70, 455, 100, 50}));

    EXPECT_EQ(items[2].kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(items[2].text, "Level 5");
    EXPECT_FLOAT_EQ(items[2].fontSize, 20);
    EXPECT_LT(items[0].order, items[2].order);

    // A hidden mask graphic still clips, but is not drawn.
    panel->GetComponent<Mask>()->showMaskGraphic = false;
    // The panel's item is gone while the bar remains. No step is run in between, so the list
    // follows the current state of the components.
    EXPECT_EQ(Canvas::BuildAllDrawLists().size(), 2u);
}

TEST(CanvasDrawList, QuadsComeInScreenPixelsAboutTheirRectanglesCentre) {
    fizz::test::HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    auto* quads = MakeRect(&canvas->sceneObject(), "confetti", {100, 0}, {200, 200})
                      ->sceneObject()
                      .AddComponent<UiQuads>();
    quads->color = {1, 1, 1, 0.5f};
    quads->sprite = "Strip";
    // Offsets are measured from the centre of the rectangle, in canvas units. The first quad sits
    // on the centre.
    quads->quads = {{{0, 0}, {40, 20}, 30, {1, 0, 0, 1}}, {{-60, 80}, {10, 10}, 0, {0, 1, 0, 0.5f}}};
    rt.Step(0.016f);

    const auto items = Canvas::BuildAllDrawLists();
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0].kind, UiDrawItem::Kind::Quads);
    EXPECT_EQ(items[0].sprite, "Strip");
    ASSERT_EQ(items[0].quads.size(), 2u);
    const Vector2 centre = items[0].rect.Center();
    EXPECT_EQ(items[0].quads[0].center, centre);
    EXPECT_EQ(items[0].quads[0].size, (Vector2{20, 10}));  // half a pixel per canvas unit
    // Angles aren't scaled, unlike positions and sizes.
    EXPECT_FLOAT_EQ(items[0].quads[0].degrees, 30);
    EXPECT_EQ(items[0].quads[0].color, (Color{1, 0, 0, 0.5f}));
    // The offset (-60, 80) is halved to (-30, 40).
    EXPECT_EQ(items[0].quads[1].center, (centre + Vector2{-30, 40}));
    // The alpha of the quad is multiplied by that of the component: 0.5 times 0.5 gives 0.25.
    EXPECT_EQ(items[0].quads[1].color, (Color{0, 1, 0, 0.25f}));
    // They are pictures only: a press goes through them.
    EXPECT_FALSE(quads->raycastTarget);
}

TEST(ImageFill, AmountIsClampedAndRadialWedgesFollowTheOrigin) {
    fizz::test::HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage(&canvas->sceneObject(), "dial", {0, 0}, {200, 200});
    img->type = ImageType::Filled;
    img->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(img->FillAmount(), 1);
    // Writes the field directly, past the setter, so the getter has to clamp as well.
    img->fillAmount = -1;  // authored out of range
    EXPECT_FLOAT_EQ(img->FillAmount(), 0);

    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = 2;  // top
    img->SetFillAmount(0.25f);
    auto arc = img->FillArc();
    EXPECT_FLOAT_EQ(arc.startDegrees, 90);
    // A quarter of 360 degrees, negative because positive angles run counter-clockwise from the
    // right, where the top is 90.
    EXPECT_FLOAT_EQ(arc.sweepDegrees, -90);  // clockwise
    EXPECT_EQ(arc.center, (Vector2{270, 480}));

    img->fillMethod = FillMethod::Vertical;
    img->fillOrigin = 1;  // from the top down
    img->SetFillAmount(0.5f);
    // The image covers y from 430 to 530 and y grows upwards, so the upper half starts at 480 and
    // is 50 high.
    EXPECT_EQ(img->FilledScreenRect(), (Rect{220, 480, 100, 50}));
}
