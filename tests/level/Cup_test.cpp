// The cup: what it counts, the colour it blends and tints, how its liquid body grows, and the
// shake, the bubbles and the reaction of tapping.
#include "LevelScene.h"
#include "engine/math/Smoothing.h"

using namespace fizz::test;
using engine::Color;

namespace {

// Runs the cup on its own: there is no camera, tube or LevelControl here, so helpers that need
// them, such as Tap() and RunUntil(), must not be called.
class CupTest : public LevelTest {
protected:
    void SetUp() override {
        root = engine::SceneObject::Create("Level");
        root->SetActive(false);
        BuildCup();
        cup->LiquidEntered = [this] { ++entered; };
        // With both counts at 4, one counted piece is a quarter of the fill; the expected scales
        // below rely on it.
        cup->RequiredLiquidCount = cup->StageLiquidCount = 4;
        root->SetActive(true);
        Frames(1);  // before the first frame: the reaction object is picked and hidden
    }
    // The piece starts at x = 5 while the cup's walls end at x = 1.5, so it can't fall in by
    // itself; Enter() hands it to the trigger handler directly, without a physics step.
    engine::SceneObject* Piece(Color colour, const std::string& tag = "Liquid") {
        auto* p = MakePiece("Piece" + std::to_string(++made), root, {5, 5}, colour);
        p->SetTag(tag);
        return p;
    }
    void Enter(engine::SceneObject* piece) { cup->OnTriggerEnter(*piece->GetComponent<engine::Collider>()); }
    engine::Transform& Body() const { return reaction->transform(); }

    int entered = 0, made = 0;
};

struct Blend {
    Color piece;
    Color shown;  // the tinted running mean
};

}  // namespace

TEST_F(CupTest, TheColourIsTheRunningMeanOfThePiecesTintedByItsDistanceFromTheFinalColour) {
    cup->_realFinalColor = {0.5f, 0.5f, 0.5f, 1};
    cup->r = 0.5f;
    cup->g = 0;
    cup->b = -0.5f;
    // f = 1 - d / 0.6 with d the four-channel distance of the mean from the final colour.
    const Blend blends[] = {
        {{1, 0, 0, 1}, {0.7783122f, 0, 0.2216878f, 1}},  // the first piece alone: d 0.866, f -0.443
        {{0, 0, 1, 1}, {0.5833333f, 0, 0.4166667f, 1}},  // mean (0.5, 0, 0.5, 1): d 0.5, f 0.167
        {{0, 1, 0, 0.5f}, {0.5555556f, 0.3333333f, 0.1111111f, 1}},  // alpha is averaged too: d 1/3
    };
    // The pieces add up across the loop, so each row depends on the ones before it. Row one: d =
    // sqrt(3 * 0.25) = 0.866, f = 1 - 0.866 / 0.6 = -0.443, red 1 - 0.443 * 0.5 = 0.778, blue
    // 0.443 * 0.5 = 0.222.
    for (const Blend& b : blends) {
        Enter(Piece(b.piece));
        const Color shown = cup->Color();
        EXPECT_NEAR(shown.r, b.shown.r, 1e-5f);
        EXPECT_NEAR(shown.g, b.shown.g, 1e-5f);
        EXPECT_NEAR(shown.b, b.shown.b, 1e-5f);
        EXPECT_EQ(shown.a, 1);
        const engine::Material& m = *cup->skinMaterial;
        EXPECT_EQ(m.GetColor("_BaseColor"), shown);
        EXPECT_EQ(m.GetColor("_ColorGradient"), shown * 0.8f);
        EXPECT_EQ(m.GetColor("_ColorDim"), shown * 0.8f);
        EXPECT_EQ(m.GetColor("_FlatRimColor"), shown * 1.2f);
    }
    EXPECT_NEAR(cup->collectedColor.a, 2.5f / 3, 1e-6f);
    EXPECT_FALSE(liquidMaterial->HasColor("_BaseColor")) << "the cup colours its own copy only";
}

TEST_F(CupTest, CountsOrdinaryPiecesOnlyAndKeepsCountingOnceFull) {
    Enter(Piece({1, 1, 1}, "DarkLiquid"));
    Enter(Piece({1, 1, 1}, "Untagged"));
    EXPECT_EQ(cup->count, 0);
    EXPECT_EQ(entered, 0);
    // Goes two past the required 4: count and level run on to 6 while the fill stops at 1.
    for (int i = 1; i <= 6; ++i) {
        Enter(Piece({0, 0, 1}));
        EXPECT_EQ(cup->count, i);
        EXPECT_EQ(cup->liquidLevel, static_cast<float>(i));
    }
    EXPECT_EQ(entered, 6) << "every counted piece is reported";
    EXPECT_EQ(cup->Fill(), 1.0f);
    EXPECT_TRUE(cup->IsFull());
    EXPECT_EQ(cup->targetScale.y, 1.0f) << "the liquid body's height is the fill, at most 1";

    // Raising the requirement leaves room above the 6 counted pieces: 6 + 10 = 16, the seventh
    // piece gives 7, and 7 + 100 is cut to 20.
    cup->RequiredLiquidCount = 20;
    cup->AddLiquid(10);
    EXPECT_EQ(cup->liquidLevel, 16);
    Enter(Piece({0, 0, 1}));
    EXPECT_EQ(cup->liquidLevel, 7) << "a piece during the top-up sets the level back to the count";
    cup->AddLiquid(100);
    EXPECT_EQ(cup->liquidLevel, 20) << "the top-up stops at full";
}

TEST_F(CupTest, ACountedPieceIsHiddenATenthOfASecondLaterAndGoneAfterHalfOne) {
    engine::SceneObject* piece = Piece({0, 0, 1});
    // The raw pointer dangles once the piece is destroyed, so the last two checks ask the Ref.
    engine::Ref<engine::SceneObject> ref(piece);
    Enter(piece);
    Frames(5);  // 0.083 s
    EXPECT_TRUE(piece->ActiveSelf());
    Frames(2);  // 0.117 s
    EXPECT_FALSE(piece->ActiveSelf());
    Frames(21);  // 0.467 s
    EXPECT_TRUE(ref.IsAlive());
    Frames(5);  // 0.55 s
    EXPECT_FALSE(ref.IsAlive());
}

TEST_F(CupTest, TheLiquidBodyAppearsWithTheFirstPieceAndSpringsToItsFill) {
    EXPECT_FALSE(reaction->sceneObject().ActiveSelf());
    EXPECT_EQ(Body().LocalScale(), engine::Vector3());
    // The foam value springs toward 1 from the first frame on, piece or not: 0.25 s smooth time.
    EXPECT_NEAR(cup->skinMaterial->GetFloat("_TextureImpact"), 0.0079572f, 1e-6f);
    Frames(2);
    EXPECT_FALSE(reaction->sceneObject().ActiveSelf());

    Enter(Piece({0, 0, 1}));  // a quarter full
    Frames(1);
    EXPECT_TRUE(reaction->sceneObject().ActiveSelf());
    // One frame of a 0.5 s spring from rest: 0.0020605 of the way.
    const engine::Vector3 s = Body().LocalScale();
    // With x = 2 / 0.5 / 60 = 0.0667, one critically damped step from rest covers 1 - (1 + x) / (1
    // + x + 0.48x^2 + 0.235x^3) = 0.00206 of the distance. The height covers the same share of its
    // own target, 0.25.
    EXPECT_NEAR(s.x, 0.0020605f, 1e-6f);
    EXPECT_NEAR(s.y, 0.25f * 0.0020605f, 1e-6f);
    runtime.StepSeconds(4, kFrame);
    EXPECT_NEAR(Body().LocalScale().x, 1, 1e-3f);
    EXPECT_NEAR(Body().LocalScale().y, 0.25f, 1e-3f);
    EXPECT_NEAR(cup->skinMaterial->GetFloat("_TextureImpact"), 1, 1e-4f);
}

TEST_F(CupTest, TapsShakeAndPuffBubblesThatDrainByAFixedAmountPerFrame) {
    engine::ParticleEmitter& bubbles = *cup->bubbleFX;
    EXPECT_FALSE(bubbles.sceneObject().ActiveSelf());
    EXPECT_FALSE(cup->anim->Enabled());
    cup->EnableTapping();
    EXPECT_TRUE(bubbles.sceneObject().ActiveSelf());
    EXPECT_TRUE(cup->anim->Enabled());

    cup->ShakeDerecese = 0.15f;
    cup->Tap();
    EXPECT_TRUE(cup->anim->IsTriggerSet("Shake"));
    EXPECT_FLOAT_EQ(cup->ShakeAmount(), 0.2f);
    EXPECT_EQ(bubbles.rateOverTime, 5);
    Frames(1);
    EXPECT_NEAR(cup->ShakeAmount(), 0.05f, 1e-6f);
    // Of these three frames just the first drains, 0.05 - 0.15 = -0.1; the other two leave the
    // value alone.
    Frames(3);
    EXPECT_NEAR(cup->ShakeAmount(), -0.1f, 1e-6f) << "a drain past 0 stays below it until the next tap";

    // Fifty frames after the tap (1 + 3 + 46) the rate of 5 is almost used up, which puts the
    // drain near 0.1 a frame and the last value between -0.1 and 0.
    Frames(46);
    EXPECT_GT(bubbles.rateOverTime, 0);
    Frames(5);
    const float last = bubbles.rateOverTime;
    EXPECT_LE(last, 0.0f);
    EXPECT_GT(last, -0.1f);
    Frames(10);
    EXPECT_EQ(bubbles.rateOverTime, last) << "about 50 frames per tap, then nothing more is written";
}

TEST_F(CupTest, ReactingStartsTheReactionOnceAndTheEffectAndStopsTheBubbles) {
    // Tapping is enabled first so that the bubbles are on and the last check can see them go off.
    // The piece and the frame bring out the reaction object, which is hidden while the cup is
    // empty.
    cup->EnableTapping();
    Enter(Piece({0, 0, 1}));
    Frames(1);
    cup->React();
    EXPECT_TRUE(cup->anim->GetBool("React"));
    EXPECT_TRUE(reaction->reacted);
    EXPECT_TRUE(cup->reactionStartFX->ActiveSelf());
    EXPECT_FALSE(cup->bubbleFX->sceneObject().ActiveSelf());
    EXPECT_TRUE(cup->hasReacted());
}
