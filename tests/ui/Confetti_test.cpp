// The level-complete card's confetti: bursts from the stars in the level's colours, gone soon after.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/UiQuads.h"
#include "engine/ui/UiTestScene.h"
#include "support/Modules.h"
#include "ui/Confetti.h"

using namespace engine;
using namespace fizz::test;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// A canvas with one star, a layer stretched over it and a Confetti that draws into the layer's
// quads. Members are built in order, so the runtime exists before the canvas and is destroyed
// last.
struct ConfettiTest : ::testing::Test {
    HeadlessRuntime rt;
    Canvas* canvas = MakeCanvas();
    UiQuads* quads = nullptr;
    Confetti* confetti = nullptr;
    SceneObject* star = nullptr;

    ConfettiTest() {
        auto* layer = MakeRect(&canvas->sceneObject(), "Layer", {0, 0}, {0, 0});
        layer->anchorMin = {0, 0};
        layer->anchorMax = {1, 1};
        quads = layer->sceneObject().AddComponent<UiQuads>();
        star = &MakeRect(&canvas->sceneObject(), "Star", {-270, -100}, {250, 250})->sceneObject();
        confetti = canvas->sceneObject().AddComponent<Confetti>();
        confetti->_quads = quads;
        confetti->_origins = {star};
        rt.Step(kFrame);
    }
    // The huge start value loses to the first piece; with no quads it is returned as it is.
    float LowestY() const {
        float y = 1e9f;
        for (const UiQuad& q : quads->quads) y = std::min(y, q.center.y);
        return y;
    }
    float HighestY() const {
        float y = -1e9f;
        for (const UiQuad& q : quads->quads) y = std::max(y, q.center.y);
        return y;
    }
};

TEST_F(ConfettiTest, ABurstLeavesItsStarUpwardsFallsAndIsGoneWithinItsLifetime) {
    EXPECT_FALSE(confetti->IsPlaying());
    EXPECT_TRUE(quads->quads.empty());
    confetti->Burst();
    // No frame has run since the burst, so the quads must be filled by Burst() itself.
    ASSERT_EQ(quads->quads.size(), static_cast<std::size_t>(confetti->_piecesPerBurst));
    for (const UiQuad& q : quads->quads) {
        EXPECT_NEAR(q.center.x, -270, 31);
        EXPECT_NEAR(q.center.y, -100, 31);
    }
    rt.StepSeconds(0.25f, kFrame);
    EXPECT_GT(LowestY(), -100) << "thrown up first";
    rt.StepSeconds(1.5f, kFrame);
    // An empty list would pass here, since HighestY() then gives -1e9; the check after it makes
    // sure that the confetti is still playing.
    EXPECT_LT(HighestY(), -100) << "then all fall below the star";
    EXPECT_TRUE(confetti->IsPlaying());
    // Not for ever: one lifetime after the burst the air is clear, and nothing is drawn.
    rt.StepSeconds(confetti->_lifetime - 1.75f + kFrame, kFrame);
    EXPECT_FALSE(confetti->IsPlaying());
    EXPECT_TRUE(quads->quads.empty());
}

TEST_F(ConfettiTest, PiecesTakeTheLevelsColoursAndFadeBeforeTheyGo) {
    const Color red{0.9f, 0.1f, 0.2f, 1}, blue{0.1f, 0.3f, 0.9f, 1};
    confetti->SetColors({red, blue});
    confetti->Burst();
    confetti->Burst();  // the second from the last origin again
    ASSERT_EQ(confetti->PieceCount(), 2u * static_cast<std::size_t>(confetti->_piecesPerBurst));
    int reds = 0, blues = 0;
    for (const UiQuad& q : quads->quads) {
        // A colour of the level, at most partly paler, a little darker on a strip's back.
        const bool isRed = q.color.r > q.color.b;
        // Red has more r than b and blue the reverse, and paling towards white keeps that order,
        // so the comparison tells the source colour.
        const Color c = isRed ? red : blue;
        (isRed ? reds : blues)++;
        // Each channel may rise freely but drop to no less than 0.8 of its source: red's 0.9 may
        // go down to 0.72. The small negative bound allows for rounding.
        for (float channel : {q.color.r - c.r * 0.8f, q.color.g - c.g * 0.8f, q.color.b - c.b * 0.8f})
            EXPECT_GE(channel, -0.001f);
        EXPECT_FLOAT_EQ(q.color.a, 1);
    }
    EXPECT_GT(reds, 10);
    EXPECT_GT(blues, 10);
    // With 0.2 s left the pieces are still there but more than half faded.
    rt.StepSeconds(confetti->_lifetime - 0.2f, kFrame);
    ASSERT_TRUE(confetti->IsPlaying());
    for (const UiQuad& q : quads->quads) EXPECT_LT(q.color.a, 0.5f);
    // No colours given keeps the ones it has.
    confetti->SetColors({});
    EXPECT_EQ(confetti->Colors().size(), 2u);
}

TEST_F(ConfettiTest, EachShowingStartsClearAndHidingClearsTheAir) {
    confetti->Burst();
    rt.Step(kFrame);
    canvas->sceneObject().SetActive(false);
    EXPECT_FALSE(confetti->IsPlaying());
    EXPECT_TRUE(quads->quads.empty());
    canvas->sceneObject().SetActive(true);
    rt.Step(kFrame);
    EXPECT_FALSE(confetti->IsPlaying());
    // The showing's first burst leaves from the first origin again.
    auto* second = &MakeRect(&canvas->sceneObject(), "Star2", {270, -100}, {250, 250})->sceneObject();
    confetti->_origins = {star, second};
    confetti->Burst();
    confetti->Burst();
    confetti->Burst();
    int left = 0, right = 0;
    // Pieces start close to x = -270 or 270, so the sign of x names the star. Origins are taken in
    // turn and the last one repeats: star, second, second. A turn count kept from before the
    // hiding would have put nothing on the left.
    for (const UiQuad& q : quads->quads) (q.center.x < 0 ? left : right)++;
    EXPECT_EQ(left, confetti->_piecesPerBurst);
    EXPECT_EQ(right, 2 * confetti->_piecesPerBurst);
}

}  // namespace
