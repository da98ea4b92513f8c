// The reaction effects: the starter and its C key, the drifting target, the material handed over,
// and the cup's pulse.
#include "LevelScene.h"
#include "engine/core/Random.h"
#include "engine/render/VirtualCamera.h"
#include "level/CupTint.h"
#include "level/ReactionEffect.h"

using namespace fizz::test;

namespace {

// Only the last test here calls Build() for a whole level. The others put the component under test
// on bare objects and advance it with Frames.
class ReactionTest : public LevelTest {
protected:
    engine::SceneObject* Object(const char* name, engine::SceneObject* parent = nullptr) {
        return engine::SceneObject::Create(name, parent);
    }
    // Press and release each get a frame of their own, so one call takes two frames and leaves the
    // key up. A second call is then a new press, not a key still held.
    void KeyC() {
        engine::Input::Module().QueueKey(engine::KeyCode::C, true);
        Frames(1);
        engine::Input::Module().QueueKey(engine::KeyCode::C, false);
        Frames(1);
    }
};

}  // namespace

TEST_F(ReactionTest, StartingTwiceReactsOnceAndTheCKeyReactsAgainEachTime) {
    auto* body = Object("Reaction");
    body->SetActive(false);  // the controller loads its file when it wakes
    auto* controller = body->AddComponent<engine::AnimationController>();
    controller->controller = "Reaction";
    auto* starter = body->AddComponent<ReactionStarter>();
    body->SetActive(true);
    Frames(1);
    // The test puts nothing into anims, so this entry is the controller the starter found by
    // itself on its own object.
    ASSERT_EQ(starter->anims.size(), 1u);

    starter->StartReaction();
    Frames(20);
    ASSERT_EQ(controller->CurrentStateName(), "React");
    const float first = controller->CurrentStateTime();
    starter->StartReaction();
    Frames(20);
    // Both readings come 20 frames after a StartReaction call. A restart would give about the same
    // time as the first reading, so only a reaction left running reads later.
    EXPECT_GT(controller->CurrentStateTime(), first) << "the second start did not restart it";

    for (int press = 0; press < 2; ++press) {
        // Lets the state's time build up first. KeyC itself runs two frames, so right after an
        // earlier restart the times before and after a press would be too close to tell apart.
        Frames(10);
        const float before = controller->CurrentStateTime();
        KeyC();
        EXPECT_LT(controller->CurrentStateTime(), before) << "press " << press << " restarted the reaction";
    }
}

TEST_F(ReactionTest, TheTargetDriftsTowardARandomPointOfThePlaneUntilItsHeightReachesZero) {
    // A fixed seed, set before the component exists, makes the drawn point the same on every run.
    engine::Random::InitState(7);
    auto* parent = Object("Body");
    auto* target = Object("Fizz", parent);
    target->transform().SetLocalPosition({0, 0.5f, 0});
    auto* drift = parent->AddComponent<ReactionTargetRandomizer>();
    drift->target = &target->transform();
    drift->targetRadius = 0.4f;
    Frames(3);
    EXPECT_EQ(target->transform().LocalPosition(), (engine::Vector3{0, 0.5f, 0})) << "still until SetTarget";
    // The point is already drawn while the target still rests. x and z are bounded separately, so
    // a corner of the square, about 0.57 from the centre, would pass too.
    EXPECT_LE(std::fabs(drift->rPoint.x), 0.4f);
    EXPECT_LE(std::fabs(drift->rPoint.z), 0.4f);
    EXPECT_EQ(drift->rPoint.y, 0);
    EXPECT_NE(drift->rPoint.x, drift->rPoint.z) << "two draws";

    drift->SetTarget();
    for (int i = 0; i < 60; ++i) {
        const engine::Vector3 before = target->transform().LocalPosition();
        const float gap = engine::Vector3::Distance(before, drift->rPoint);
        Frames(1);
        const float after = engine::Vector3::Distance(target->transform().LocalPosition(), drift->rPoint);
        // Each frame closes between 0.1 and 1 times the smoothed frame time of the gap.
        const float dt = engine::Time::SmoothDeltaTime();
        // With a frame time of 1/60 and a gap of 0.5, the new gap must lie between about 0.4917
        // and 0.4992. The frame time is read after the frame so that it belongs to the step just
        // measured, and 1e-6 allows for rounding.
        EXPECT_LE(after, gap * (1 - 0.1f * dt) + 1e-6f);
        EXPECT_GE(after, gap * (1 - dt) - 1e-6f);
    }
    // Even at the fastest rate, 60 frames of 1/60 s leave about 0.5 * (59/60)^60 = 0.18 of the
    // height.
    EXPECT_TRUE(drift->isReacting) << "its height stays above 0 on the way down";

    // Closing a share of the gap each frame only approaches height 0 from above, so the target is
    // put below it by hand to reach the stop.
    target->transform().SetLocalPosition({0, -0.2f, 0});
    Frames(1);
    EXPECT_FALSE(drift->isReacting) << "a target at or below 0 stops after one step";
    const engine::Vector3 stopped = target->transform().LocalPosition();
    Frames(5);
    EXPECT_EQ(target->transform().LocalPosition(), stopped);
}

TEST_F(ReactionTest, TheReactionLiquidGetsItsOwnCopyOfTheMainLiquidsMaterial) {
    auto* body = Object("Reaction");
    auto* main = Object("Liquid", body)->AddComponent<engine::SkinnedMeshRenderer>();
    auto* foam = Object("Foam", body)->AddComponent<engine::SkinnedMeshRenderer>();
    auto shared = std::make_shared<engine::Material>();
    shared->SetColor("_BaseColor", {1, 0, 0, 1});
    main->SetSharedMaterial(shared);
    auto* copier = body->AddComponent<MaterialCopier>();
    copier->mainLiquid = main;
    copier->reactionLiquid = foam;

    copier->GetMaterial();
    ASSERT_NE(foam->SharedMaterial(), nullptr);
    EXPECT_NE(foam->SharedMaterial(), main->SharedMaterial());
    EXPECT_EQ(foam->SharedMaterial()->GetColor("_BaseColor"), (engine::Color{1, 0, 0, 1}));
    // Changing the original after the copy tells a real copy from a second reference to the same
    // material, which would turn green as well.
    shared->SetColor("_BaseColor", {0, 1, 0, 1});
    EXPECT_EQ(foam->SharedMaterial()->GetColor("_BaseColor"), (engine::Color{1, 0, 0, 1}))
        << "later changes stay";
    EXPECT_EQ(main->SharedMaterial(), shared.get()) << "the main liquid keeps the cup's material";

    copier->reactionLiquid = nullptr;
    EXPECT_THROW(copier->GetMaterial(), engine::NullReferenceException);
}

TEST_F(ReactionTest, PiecesFasterThanAPulseGiveOnePulseAndOneTickPerPulse) {
    auto* cupObject = Object("Cup");
    auto* visual = Object("Visual", cupObject);
    // Three different sizes show how the pulse is applied: 0.5 is added to x and y, giving 1.5 and
    // 2.5, where a factor of 1.5 would make y 3.
    visual->transform().SetLocalScale({1, 2, 3});
    auto* pulse = cupObject->AddComponent<PulseBehavior>();
    pulse->_object = &visual->transform();
    pulse->_duration = 0.2f;
    pulse->_scalar = 0.5f;
    Frames(1);

    // Drops whatever was played during setup, so the count below is of these pulses alone.
    haptics->Clear();
    for (int frame = 0; frame < 36; ++frame) {  // a piece every frame for 0.6 s
        // A call during a running pulse must be ignored. If each one restarted it, the scale would
        // never get to its peak. At 60 frames a second a pulse lasts 12 frames, so 36 frames hold
        // three.
        pulse->Pulse();
        Frames(1);
        if (frame == 5) {  // half way through the first pulse: the peak
            EXPECT_NEAR(visual->transform().LocalScale().x, 1.5f, 0.03f);
            EXPECT_NEAR(visual->transform().LocalScale().y, 2.5f, 0.03f);
            EXPECT_EQ(visual->transform().LocalScale().z, 3) << "z does not pulse";
        }
    }
    EXPECT_EQ(haptics->Played().size(), 3u) << "three pulses of 0.2 s, one tick each";
    // Longer than the 12 frames of one pulse, so one started by the last call has ended. The scale
    // is then compared exactly, which leaves no room for drift built up over repeated pulses.
    Frames(15);
    EXPECT_EQ(pulse->t, 1.0f);
    EXPECT_EQ(visual->transform().LocalScale(), (engine::Vector3{1, 2, 3})) << "back exactly where it was";
}

// The cup reacts: its variant's effect comes beside the reaction object, fitted to the cup and in
// its colour, shakes the view and is heard; the C key makes a fresh one in its place; it goes.
TEST_F(ReactionTest, AReactionMakesItsVariantsEffectFittedToTheCupInItsColour) {
    Build();
    Frames(2);
    const engine::Color red{0.9f, 0.1f, 0.2f, 1};
    cup->changeColor = red;
    cup->AddLiquid(1000);  // topped up: the liquid body shows
    // What the reaction raises over the rim, as levels have it.
    auto* risen = Object("RiseFoam", &reaction->sceneObject())->AddComponent<engine::SkinnedMeshRenderer>();
    auto* copier = reaction->sceneObject().AddComponent<MaterialCopier>();
    copier->mainLiquid = liquidMesh;
    copier->reactionLiquid = risen;
    Frames(1);
    cup->React();
    Frames(2);
    engine::SceneObject* effect = reaction->effect.Get();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Name(), "ReactionRiseFX");
    EXPECT_EQ(effect->Parent(), reaction->sceneObject().Parent()) << "beside it, so it moves with the cup";
    const auto* fx = effect->GetComponent<ReactionEffect>();
    ASSERT_NE(fx, nullptr);
    ASSERT_GE(effect->ChildCount(), 1u);
    // The fit is on the effect's first child, not on its root, and width and height are scaled
    // independently.
    const engine::Vector3 fit = effect->Child(0)->transform().LocalScale();
    EXPECT_NEAR(fit.x, kCupWidth / fx->referenceWidth, 1e-4f);
    EXPECT_NEAR(fit.y, kCupHeight / fx->referenceHeight, 1e-4f);
    int tinted = 0;
    for (const CupTint* tint : effect->GetComponentsInChildren<CupTint>(true)) {
        const auto* sprite = tint->GetComponent<engine::SpriteRenderer>();
        const auto* emitter = tint->GetComponent<engine::ParticleEmitter>();
        // A tint sits beside either a sprite or an emitter. The emitter is read only when there is
        // no sprite, so one of the two must be present.
        const engine::Color c = sprite ? sprite->color : emitter->startColor;
        const float k = tint->toWhite;
        // toWhite blends from the cup's colour at 0 to white at 1. At 0.5 this red (0.9, 0.1, 0.2)
        // would become (0.95, 0.55, 0.6).
        EXPECT_NEAR(c.r, red.r + (1 - red.r) * k, 1e-4f) << tint->sceneObject().Name();
        EXPECT_NEAR(c.g, red.g + (1 - red.g) * k, 1e-4f) << tint->sceneObject().Name();
        EXPECT_NEAR(c.b, red.b + (1 - red.b) * k, 1e-4f) << tint->sceneObject().Name();
        ++tinted;
    }
    // Without this the loop could find no tints and the colour checks would pass unrun.
    EXPECT_GT(tinted, 5);
    auto* brain = camera->GetComponent<engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_GT(brain->ShakeOffset().Magnitude(), 0) << "the view shakes";
    Frames(60);
    // Exactly zero after a second, so the shake has to end and not merely fade.
    EXPECT_EQ(brain->ShakeOffset().Magnitude(), 0) << "briefly";

    KeyC();
    Frames(1);
    // The old pointer is only compared, never read, because its object may already be gone.
    EXPECT_NE(reaction->effect.Get(), effect) << "a fresh one";
    int effects = 0;
    engine::SceneObject* visual = reaction->sceneObject().Parent();
    // Counts by name among the reaction object's siblings, since that is where the effect is
    // parented.
    for (std::size_t i = 0; i < visual->ChildCount(); ++i) effects += visual->Child(i)->Name() == "ReactionRiseFX";
    EXPECT_EQ(effects, 1) << "the new one in place of the old";
    // The effect is the head: the raised liquid would stand over the rim as a block, and outlast it.
    EXPECT_FALSE(risen->Enabled());
    EXPECT_TRUE(liquidMesh->Enabled()) << "the cup's own liquid stays";
    // It stays on the cup while the card shows the level, until the level goes.
    EXPECT_LE(reaction->effect->GetComponent<ReactionEffect>()->lifetime, 0);
    // Five seconds in steps of 1/60 show that a lifetime of 0 or less does not expire.
    runtime.StepSeconds(5, 1.0f / 60);
    EXPECT_TRUE(reaction->effect.IsAlive());
}
