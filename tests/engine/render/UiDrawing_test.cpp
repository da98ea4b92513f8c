#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/core/ContentService.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiQuads.h"

using namespace engine;
using fizz_test::kBlue;
using fizz_test::kGreen;
using fizz_test::kRed;
using fizz_test::Rgba;

namespace {

// One canvas unit is one pixel of the 100 x 200 surface; positions are from its centre (50, 100).
class UiDrawingTest : public fizz_test::RenderTest {
protected:
    void SetUp() override {
        fizz_test::RenderTest::SetUp();
        if (IsSkipped()) return;
        auto* o = SceneObject::Create("Canvas");
        o->AddComponent<RectTransform>();
        canvas = o->AddComponent<Canvas>();
        canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
        canvas->constantScaleFactor = 1;
    }
    RectTransform* Rect(SceneObject* parent, const char* name, Vector2 centre, Vector2 size) {
        auto* o = SceneObject::Create(name, parent ? parent : &canvas->sceneObject());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return rt;
    }
    Image* Img(SceneObject* parent, const char* name, Vector2 centre, Vector2 size, Color c) {
        auto* i = Rect(parent, name, centre, size)->sceneObject().AddComponent<Image>();
        i->color = c;
        return i;
    }
    // A red panel over x 20..80, y 70..130; rounded when `radius` is above 0.
    Image* Panel(float alpha, float radius) {
        Image* panel = Img(nullptr, "Panel", {0, 0}, {60, 60}, {1, 0, 0, alpha});
        if (radius > 0) {
            panel->shape = ImageShape::RoundedRectangle;
            panel->cornerRadius = radius;
        }
        return panel;
    }
    Image* Filled(FillMethod method, int origin, float amount) {
        Image* bar = Img(nullptr, "Bar", {0, 0}, {80, 80}, Color::Red());
        bar->type = ImageType::Filled;
        bar->fillMethod = method;
        bar->fillOrigin = origin;
        bar->SetFillAmount(amount);
        return bar;
    }
    Canvas* canvas = nullptr;
};

TEST_F(UiDrawingTest, HorizontalFillBarAtHalfShowsItsLeftHalf) {
    Image* bar = Img(nullptr, "Bar", {0, 0}, {80, 20}, Color::Red());  // x 10..90
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->SetFillAmount(0.5f);
    Frame();
    EXPECT_EQ(Count(10, 90, 50, 110, kRed), 40 * 20);
    EXPECT_EQ(Count(50, 90, 90, 110, kBlue), 40 * 20);
    bar->fillOrigin = 1;  // from the right
    Frame();
    EXPECT_EQ(Count(50, 90, 90, 110, kRed), 40 * 20);
    EXPECT_EQ(Count(10, 90, 50, 110, kBlue), 40 * 20);
}

TEST_F(UiDrawingTest, FillsByMethodAndOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Vector2 filledPoint, emptyPoint;  // pixels
    };
    // The image covers x 10..90, y 60..140.
    const Case cases[] = {
        {FillMethod::Vertical, 0, 0.25f, {50, 65}, {50, 90}},
        {FillMethod::Vertical, 1, 0.25f, {50, 135}, {50, 110}},
        {FillMethod::Radial360, 0, 0.5f, {30, 100}, {70, 100}},  // clockwise from the bottom: the left half
        {FillMethod::Radial360,
         2,
         0.25f,
         {70, 130},
         {30, 130}},  // clockwise from the top: the top right quarter
        {FillMethod::Radial90,
         0,
         0.5f,
         {20, 130},
         {80, 70}},  // about the bottom-left corner, from the top edge
        {FillMethod::Radial180,
         0,
         0.5f,
         {20, 70},
         {80, 70}},  // about the bottom edge's middle, from the left
    };
    for (const Case& c : cases) {
        Image* bar = Filled(c.method, c.origin, c.amount);
        Frame();
        SCOPED_TRACE(static_cast<int>(c.method) * 10 + c.origin);
        EXPECT_TRUE(Near(At(static_cast<int>(c.filledPoint.x), static_cast<int>(c.filledPoint.y)), kRed));
        EXPECT_TRUE(Near(At(static_cast<int>(c.emptyPoint.x), static_cast<int>(c.emptyPoint.y)), kBlue));
        DestroyImmediate(&bar->sceneObject());
    }
}

TEST_F(UiDrawingTest, EmptyFillDrawsNothingAndFullFillEverything) {
    Image* bar = Filled(FillMethod::Radial360, 0, 0);
    Frame();
    EXPECT_EQ(Count(10, 60, 90, 140, kRed), 0);
    bar->SetFillAmount(1);
    Frame();
    EXPECT_EQ(Count(10, 60, 90, 140, kRed), 80 * 80);
}

TEST_F(UiDrawingTest, MaskClipsItsChildrenToItsRectangle) {
    Image* panel = Img(nullptr, "Panel", {0, 0}, {40, 40}, Color::Red());  // x 30..70, y 80..120
    panel->sceneObject().AddComponent<Mask>();
    Img(&panel->sceneObject(), "Content", {20, 0}, {80, 80}, Color::Green());  // would cover x 30..110
    Frame();
    EXPECT_EQ(Count(30, 80, 70, 120, kGreen), 40 * 40);
    EXPECT_EQ(Count(70, 60, 100, 140, kGreen), 0);
    EXPECT_TRUE(Near(At(80, 100), kBlue));
    // Without the mask the content spills over.
    DestroyImmediate(panel->GetComponent<Mask>());
    Frame();
    EXPECT_TRUE(Near(At(80, 100), kGreen));
}

// A picture that is clear over most of it is drawn only where it is not, in the same place: its
// see-through parts, drawn in pieces, show no seam twice or not at all, and a fill still cuts it.
TEST_F(UiDrawingTest, APictureShowsWhereItIsNotClearAndOnlyThere) {
    // 64 x 64: an L of half see-through red (the right 24 columns, the top 24 rows) with a clear
    // notch in its top row (columns 16..23), an opaque red dot of 8 x 8 in the bottom left corner,
    // clear elsewhere.
    std::vector<std::uint8_t> rgba(64 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * 64 + x) * 4;
            const bool dot = x < 8 && y < 8, l = (x >= 40 || y >= 40) && !(x >= 16 && x < 24);
            rgba[i] = dot || l ? 255 : 0;
            rgba[i + 3] = dot ? 255 : l ? 128 : 0;
        }
    ContentService::Current().Store("sprites/Ell.png",
                                    std::shared_ptr<Texture>(Texture::FromPixels(64, 64, rgba)));
    Image* picture = Img(nullptr, "Picture", {0, 0}, {80, 80}, Color::White());  // x 10..90, y 60..140
    picture->sprite = "Ell";
    Frame();
    const Rgba half{128, 0, 127, 255};
    EXPECT_EQ(Count(63, 61, 89, 139, half, 2), 26 * 78) << "the L's right column";
    EXPECT_EQ(Count(11, 113, 28, 139, half, 2) + Count(42, 113, 89, 139, half, 2), (17 + 47) * 26)
        << "the L's top row";
    EXPECT_EQ(Count(32, 113, 38, 139, kBlue), 6 * 26) << "the notch";
    EXPECT_EQ(Count(11, 61, 18, 68, kRed), 7 * 7) << "the dot, bottom left";
    EXPECT_EQ(Count(30, 75, 55, 105, kBlue), 25 * 30) << "the clear middle";
    picture->type = ImageType::Filled;
    picture->fillMethod = FillMethod::Horizontal;
    picture->SetFillAmount(0.5f);
    Frame();
    EXPECT_EQ(Count(50, 60, 90, 140, kBlue), 40 * 80) << "the right half is cut";
    EXPECT_EQ(Count(11, 113, 28, 139, half, 2) + Count(42, 113, 49, 139, half, 2), (17 + 7) * 26);
    EXPECT_EQ(Count(32, 113, 38, 139, kBlue), 6 * 26);
    EXPECT_EQ(Count(11, 61, 18, 68, kRed), 7 * 7);
}

// Items of one kind share a draw when nothing between them overlaps them, in whatever order they
// come; one that something drawn since overlaps stays on top of it.
TEST_F(UiDrawingTest, ItemsOfAKindShareADrawAndOverlapsKeepTheirOrder) {
    // Four rows, each a see-through square, a rounded panel and a label, side by side.
    for (int row = 0; row < 4; ++row) {
        const float y = -75.0f + 50.0f * static_cast<float>(row);
        Img(nullptr, "Square", {-35, y}, {20, 20}, {1, 0, 0, 0.5f});
        Image* round = Img(nullptr, "Round", {0, y}, {30, 30}, {0, 1, 0, 0.5f});
        round->shape = ImageShape::RoundedRectangle;
        round->cornerRadius = 6;
        auto* label = Rect(nullptr, "Label", {35, y}, {28, 20})->sceneObject().AddComponent<TextLabel>();
        label->text = "ab";
        label->fontSize = 14;
    }
    Frame();
    EXPECT_EQ(GraphicsDevice::DrawCalls(), 3)
        << "squares and the panels' insides, the panels' rims, the labels";

    // Red, a green picture over it, red again over both: the second red cannot join the first.
    ContentService::Current().Store(
        "sprites/White.png", std::shared_ptr<Texture>(Texture::FromPixels(1, 1, {255, 255, 255, 255})));
    Img(nullptr, "Under", {-35, -75}, {20, 20}, {1, 0, 0, 0.5f});
    Img(nullptr, "Between", {-35, -75}, {20, 20}, {0, 1, 0, 0.5f})->sprite = "White";
    Img(nullptr, "Over", {-35, -75}, {20, 20}, {1, 0, 0, 0.5f});
    Frame();
    // Blue, then four halves in order: the square below, red, green, red.
    const Rgba layered{175, 64, 16, 255};
    EXPECT_EQ(Count(7, 17, 23, 33, layered, 2), 16 * 16);
    const Rgba square{128, 0, 127, 255};
    EXPECT_EQ(Count(7, 67, 23, 83, square, 2), 16 * 16) << "the rows above, untouched";
}

TEST_F(UiDrawingTest, RoundedRectangleCutsItsCorners) {
    Image* i = Img(nullptr, "Round", {0, 0}, {60, 60}, Color::Red());  // x 20..80
    i->shape = ImageShape::RoundedRectangle;
    i->cornerRadius = 20;
    Frame();
    EXPECT_TRUE(Near(At(50, 100), kRed));
    EXPECT_TRUE(Near(At(21, 100), kRed));  // edge middle
    EXPECT_TRUE(Near(At(21, 71), kBlue));  // corner
    // See-through, drawn in parts (flat inside, the shape's code on the rim): no seam shows twice
    // or not at all, inside the sides' band and the middle column.
    i->color = {1, 0, 0, 0.5f};
    Frame();
    const Rgba half{128, 0, 127, 255};
    EXPECT_EQ(Count(21, 90, 79, 110, half, 3), 58 * 20);
    EXPECT_EQ(Count(40, 71, 60, 129, half, 3), 20 * 58);
    EXPECT_TRUE(Near(At(21, 71), kBlue));
}

// A see-through dim behind a panel is drawn only where the panel does not paint over it: the
// result is the same as drawing both whole, for an opaque panel, a see-through one (which hides
// nothing) and a rounded opaque one (whose corners show the dim).
TEST_F(UiDrawingTest, ADimBehindAPanelLooksTheSameWhereverThePanelIsOpaque) {
    struct Case {
        const char* name;
        float alpha, radius;
        Rgba centre;
    };
    const Rgba dimmed{0, 0, 128, 255}, half{128, 0, 64, 255};
    const Case cases[] = {{"opaque", 1, 0, kRed}, {"see-through", 0.5f, 0, half}, {"rounded", 1, 20, kRed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image* dim = Img(nullptr, "Dim", {0, 0}, {100, 200}, {0, 0, 0, 0.5f});
        Image* panel = Panel(c.alpha, c.radius);
        Frame();
        EXPECT_TRUE(Near(At(50, 100), c.centre));
        EXPECT_TRUE(Near(At(10, 100), dimmed));
        EXPECT_TRUE(Near(At(50, 150), dimmed));
        EXPECT_TRUE(Near(At(21, 71), c.radius > 0 ? dimmed : c.centre));
        DestroyImmediate(&panel->sceneObject());
        DestroyImmediate(&dim->sceneObject());
    }
}

// The scene is not drawn where an opaque panel will cover it, and the picture stays the same: the
// scene shows around the panel, through a see-through one and in a rounded one's corners.
TEST_F(UiDrawingTest, TheSceneShowsWhereverNoOpaquePanelCoversIt) {
    struct Case {
        const char* name;
        float alpha, radius;
        Rgba centre;
    };
    const Rgba mixed{128, 128, 0, 255};
    const Case cases[] = {{"opaque", 1, 0, kRed}, {"see-through", 0.5f, 0, mixed}, {"rounded", 1, 20, kRed}};
    auto* scene = SceneObject::Create("Scene");
    auto* sprite = scene->AddComponent<SpriteRenderer>();
    sprite->size = {3, 3};
    sprite->color = Color::Green();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image* panel = Panel(c.alpha, c.radius);
        Frame();
        EXPECT_TRUE(Near(At(50, 100), c.centre));
        EXPECT_TRUE(Near(At(18, 100), kGreen));
        EXPECT_TRUE(Near(At(50, 132), kGreen));
        EXPECT_TRUE(Near(At(21, 71), c.radius > 0 ? kGreen : c.centre));
        DestroyImmediate(&panel->sceneObject());
    }
}

TEST_F(UiDrawingTest, TurnedQuadsAreDrawnWhereAndHowTheListSays) {
    auto* quads = Rect(nullptr, "Quads", {0, 0}, {100, 200})->sceneObject().AddComponent<UiQuads>();
    // A red bar 40 x 10 stood upright (x 45..55, y 80..120) and a green square to its left.
    quads->quads = {{{0, 0}, {40, 10}, 90, Color::Red()}, {{-30, 0}, {10, 10}, 0, Color::Green()}};
    Frame();
    EXPECT_EQ(Count(46, 81, 54, 119, kRed), 8 * 38);
    EXPECT_EQ(Count(30, 96, 44, 104, kRed), 0);  // where it would lie unturned
    EXPECT_EQ(Count(16, 96, 24, 104, kGreen), 64);
    // The list is what shows: emptied, nothing is drawn.
    quads->quads.clear();
    Frame();
    EXPECT_EQ(Count(0, 0, 100, 200, kRed) + Count(0, 0, 100, 200, kGreen), 0);
}

TEST_F(UiDrawingTest, TextLabelPutsGlyphsInsideItsRectangle) {
    auto* label =
        Rect(nullptr, "Label", {0, 0}, {100, 40})->sceneObject().AddComponent<TextLabel>();  // y 80..120
    label->text = "Level 1";
    label->fontSize = 24;
    label->color = Color::White();
    Frame();
    const Rgba white{255, 255, 255, 255};
    const int inside = Count(0, 80, 100, 120, white, 60);
    EXPECT_GT(inside, 60);
    EXPECT_EQ(Count(0, 0, 100, 78, white, 60) + Count(0, 122, 100, 200, white, 60), 0);
    // Centred: ink on both sides of the middle.
    EXPECT_GT(Count(0, 80, 50, 120, white, 60), 20);
    EXPECT_GT(Count(50, 80, 100, 120, white, 60), 20);
    label->text = "   ";
    Frame();
    EXPECT_EQ(Count(0, 80, 100, 120, white, 60), 0);
}

}  // namespace

// An outcome card over a dimmed level: the level and the dim are drawn once and shown again while
// nothing under the dim changes; the card over it is drawn every frame.
TEST_F(UiDrawingTest, ADimmedLevelIsDrawnOnceWhileItStaysStillAndAgainWhenItMoves) {
    // The level: a green square at x 40..60, y 40..60 of the 100 x 200 pixels, on blue.
    auto* square = SceneObject::Create("Square");
    square->transform().SetPosition({0, -0.5f, 0});
    auto* sprite = square->AddComponent<SpriteRenderer>();
    sprite->size = {0.2f, 0.2f};
    sprite->color = Color::Green();
    Image* dim = Img(nullptr, "Dim", {0, 0}, {100, 200}, {0, 0, 0, 0.5f});
    Image* card = Img(nullptr, "Card", {0, 50}, {40, 40}, Color::Red());  // x 30..70, y 130..170
    const Rgba dimGreen{0, 128, 0, 255}, dimBlue{0, 0, 128, 255};

    Frame();
    const std::vector<std::uint8_t> first = pixels;
    EXPECT_TRUE(Near(At(50, 50), dimGreen, 2));
    EXPECT_TRUE(Near(At(50, 150), kRed, 2));
    for (int frame = 2; frame <= 4; ++frame) {
        // Whatever the window held before, the kept picture and the card cover all of it.
        GraphicsDevice::BindWindow(100, 200);
        GraphicsDevice::ClearWindow({1, 0, 1, 1});
        Frame();
        EXPECT_EQ(pixels, first) << "frame " << frame << " shows the same picture";
    }
    EXPECT_EQ(render->StillFramesShown(), 2u) << "drawn in frame 1, kept in frame 2, shown again in 3 and 4";

    // The card moves: the still level shows where it was, and the card is drawn where it is now.
    card->sceneObject().GetComponent<RectTransform>()->anchoredPosition = {0, -60};  // y 20..60
    Frame();
    EXPECT_EQ(render->StillFramesShown(), 3u);
    EXPECT_TRUE(Near(At(50, 150), dimBlue, 2)) << "the level under the card's old place";
    EXPECT_TRUE(Near(At(50, 50), kRed, 2));

    // The level moves: it is drawn again, and shown from a kept picture only once it is still.
    square->transform().SetPosition({0, 0.5f, 0});  // y 140..160
    Frame();
    EXPECT_EQ(render->StillFramesShown(), 3u);
    EXPECT_TRUE(Near(At(50, 150), dimGreen, 2)) << "the square where it went";
    EXPECT_TRUE(Near(At(50, 70), dimBlue, 2)) << "and not where it was";
    sprite->color = Color::White();
    Frame();
    EXPECT_TRUE(Near(At(50, 150), {128, 128, 128, 255}, 2)) << "a new colour is a change too";
    Frame();
    Frame();
    EXPECT_EQ(render->StillFramesShown(), 4u);
    EXPECT_TRUE(Near(At(50, 150), {128, 128, 128, 255}, 2));

    // No dim, no kept picture.
    dim->sceneObject().SetActive(false);
    Frame();
    Frame();
    EXPECT_EQ(render->StillFramesShown(), 4u);
    EXPECT_TRUE(Near(At(50, 150), fizz_test::Rgba{255, 255, 255, 255}, 2));
}
