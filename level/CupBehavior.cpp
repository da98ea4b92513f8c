/*
 * Turns trigger hits by liquid pieces into a rising, tinted liquid body, and later turns taps into
 * a shake value. A hit updates the count, the mean colour, the level and the target scale; Update
 * then eases the body toward that target. Start has to pick the reaction object and copy its
 * material before the body can be shown. Tapping begins with EnableTapping, each Tap adds shake
 * and bubbles that Update drains, and React switches the bubbles off and starts the reaction.
 */
#include "level/CupBehavior.h"

#include <cmath>
#include <string>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/core/Random.h"
#include "engine/math/Smoothing.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

using engine::Vector3;
using engine::Mathf::Clamp01;

namespace {
constexpr float kScaleSmoothTime = 0.5f;
constexpr float kFoamSmoothTime = 0.25f;
constexpr float kBubbleRatePerTap = 5;
constexpr float kBubbleDrainPerFrame = 0.1f;
constexpr float kHideAfter = 0.1f;     // game seconds until a counted piece disappears
constexpr float kDestroyAfter = 0.5f;  // ... and until it is gone
}  // namespace

// The share of RequiredLiquidCount reached, held to 0..1: 25 of 100 pieces give 0.25, and 130
// still give 1, the value IsFull tests for.
float CupBehavior::Fill() const {
    return Clamp01(liquidLevel / RequiredLiquidCount);
}

ReactionStarter& CupBehavior::Reaction() const {
    ReactionStarter* starter = reactionStarter.Get();
    if (!starter)
        throw engine::NullReferenceException(
            "CupBehavior on '" + sceneObject().Name() +
            "': no reaction object (reactions is empty or its entry is gone)");
    return *starter;
}

engine::ParticleEmitter& CupBehavior::Bubbles() const {
    engine::ParticleEmitter* fx = bubbleFX.Get();
    if (!fx)
        throw engine::NullReferenceException("CupBehavior on '" + sceneObject().Name() +
                                             "': bubbleFX is not set");
    return *fx;
}

engine::AnimationController& CupBehavior::Anim() const {
    engine::AnimationController* a = anim.Get();
    if (!a)
        throw engine::NullReferenceException("CupBehavior on '" + sceneObject().Name() +
                                             "': the cup has no animation controller");
    return *a;
}

void CupBehavior::Start() {
    if (!reactions.empty())
        reactionStarter = reactions[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<std::int32_t>(reactions.size())))];
    ReactionStarter& reaction = Reaction();
    engine::Transform& body = reaction.transform();
    // Read before the scale is zeroed below: its x and z are the width the body grows back to.
    initialScale = body.LocalScale();
    currentScale = targetScale = {};
    body.SetLocalScale({});
    reaction.sceneObject().SetActive(false);

    // The object was just switched off, so the search has to take in inactive objects.
    skin = reaction.sceneObject().GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    if (!skin)
        throw engine::NullReferenceException("CupBehavior on '" + sceneObject().Name() +
                                             "': the reaction object '" + reaction.sceneObject().Name() +
                                             "' has no skinned mesh");
    // Each cup colours its own copy, since changes to the shared material would show on everything
    // else drawn with it. A mesh without a material gets a new empty one, so skinMaterial is set
    // from here on.
    engine::Material* shared = skin->EffectiveMaterial();
    skinMaterial = shared ? shared->Clone() : std::make_shared<engine::Material>();
    skin->SetSharedMaterial(skinMaterial);
    skinMaterial->SetFloat("_TextureImpact", 0);

    pulseBehavior = GetComponent<PulseBehavior>();
    // The controller shakes what the cup shows; it may sit on a child that carries the visuals.
    anim = GetComponent<engine::AnimationController>();
    if (!anim) anim = sceneObject().GetComponentInChildren<engine::AnimationController>(true);
    Bubbles().sceneObject().SetActive(false);
    Anim().SetEnabled(false);
}

void CupBehavior::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& piece = other.sceneObject();
    if (piece.Tag() != "Liquid") return;
    const std::int32_t old = count;
    count += 1;
    if (const auto* sprite = piece.GetComponentInChildren<engine::SpriteRenderer>()) {
        const engine::Color p = sprite->color;
        if (old == 0) {
            collectedColor = p;
        } else {
            // Running mean without a stored sum: the old mean keeps (n - 1) / n of the weight. A
            // red of 0.4 over two pieces and a third piece of 1.0 give 0.4 / 3 * 2 + 1.0 / 3 =
            // 0.6.
            const float n = static_cast<float>(count);
            collectedColor = engine::Color(collectedColor.r / n * (n - 1), collectedColor.g / n * (n - 1),
                                           collectedColor.b / n * (n - 1), collectedColor.a / n * (n - 1)) +
                             engine::Color(p.r / n, p.g / n, p.b / n, p.a / n);
        }
        BlendIn(collectedColor);
    } else {
        engine::Log::Error("CupBehavior on '" + sceneObject().Name() + "': the piece '" + piece.Name() +
                           "' has no sprite renderer, so its colour is left out of the cup's");
    }
    LiquidEntered();
    liquidLevel = static_cast<float>(count);
    if (PulseBehavior* pulse = pulseBehavior.Get()) pulse->Pulse();
    // Destruction is delayed so that the piece can first be hidden: HideLiquid switches it off at
    // 0.1 seconds, ahead of its removal at 0.5.
    engine::Destroy(&piece, kDestroyAfter);
    AimScaleAtFill();
    StartRoutine(HideLiquid(engine::Ref<engine::SceneObject>(&piece)));
}

void CupBehavior::BlendIn(engine::Color mean) {
    const float dr = mean.r - _realFinalColor.r, dg = mean.g - _realFinalColor.g,
                db = mean.b - _realFinalColor.b, da = mean.a - _realFinalColor.a;
    const float d = std::sqrt(dr * dr + dg * dg + db * db + da * da);
    // 1 when the colours match, 0 at a distance of 0.6, negative beyond: the weights then push the
    // other way.
    const float f = (d - 0.6f) / (0 - 0.6f);
    // With a mean red of 0.5 and r at 0.2, a distance of 0.3 gives f = 0.5 and red 0.6; a distance
    // of 0.9 gives f = -0.5 and red 0.4. Alpha counts in the distance but is fixed at 1 in the
    // result.
    changeColor = engine::Color(Clamp01(mean.r + r * f), Clamp01(mean.g + g * f), Clamp01(mean.b + b * f), 1);
    if (!skinMaterial) return;  // before the first frame there is no material copy yet
    skinMaterial->SetColor("_BaseColor", changeColor);
    skinMaterial->SetColor("_ColorGradient", changeColor * 0.8f);
    skinMaterial->SetColor("_ColorDim", changeColor * 0.8f);
    skinMaterial->SetColor("_FlatRimColor", changeColor * 1.2f);
}

void CupBehavior::AimScaleAtFill() {
    // The height is the fill itself, not a share of initialScale.y: 25 of 100 pieces aim at a y of
    // 0.25, whatever height was authored. The time set below is what makes Update show and move
    // the body.
    targetScale = {initialScale.x, Fill(), initialScale.z};
    _lastChange = engine::Time::Seconds();
}

engine::Routine CupBehavior::HideLiquid(engine::Ref<engine::SceneObject> piece) {
    co_await engine::WaitForSeconds(kHideAfter);
    if (engine::SceneObject* p = piece.Get()) p->SetActive(false);
}

// Raises the level without touching count or the colour, and stops at RequiredLiquidCount: 95 plus
// 10 of 100 gives 100, so Fill comes to exactly 1 and a loop waiting for that can end.
void CupBehavior::AddLiquid(std::int32_t liquid) {
    liquidLevel = engine::Mathf::Clamp(liquidLevel + static_cast<float>(liquid), 0, RequiredLiquidCount);
    AimScaleAtFill();
}

void CupBehavior::Update() {
    const float dt = engine::Time::DeltaTime();
    if (_lastChange != 0) {
        ReactionStarter& reaction = Reaction();
        reaction.sceneObject().SetActive(true);
        engine::Transform& body = reaction.transform();
        currentScale = body.LocalScale();
        body.SetLocalScale(engine::SmoothDamp(currentScale, targetScale, velocity, kScaleSmoothTime, dt));
    }
    if (skinMaterial) {
        // Where the body stands (its scale grows it up from there): the shader rounds the body's
        // corners there, not those of the copy a reaction raises out of the cup.
        skinMaterial->SetFloat("_Floor", Reaction().transform().Position().y);
        const float impact = skinMaterial->GetFloat("_TextureImpact");
        skinMaterial->SetFloat("_TextureImpact",
                               engine::SmoothDamp(impact, 1, foamTextureVelocity, kFoamSmoothTime, dt));
    }
    // Drains per frame, not per second. The test comes before the subtraction, so the value can
    // end slightly below zero: 0.005 less 0.01 leaves -0.005, and draining stops there.
    if (shakeAmount > 0) shakeAmount -= ShakeDerecese;
    if (bubbleRate > 0) {
        // The 5 that one tap adds are gone after about 50 frames.
        bubbleRate -= kBubbleDrainPerFrame;
        Bubbles().rateOverTime = bubbleRate;
    }
}

// Has to come before the first Tap: Start left the bubbles and the animation controller off, and
// both are switched on here. Shake and bubble rate start again from zero.
void CupBehavior::EnableTapping() {
    shakeAmount = 0;
    bubbleRate = 0;
    Bubbles().sceneObject().SetActive(true);
    Anim().SetEnabled(true);
}

void CupBehavior::Tap() {
    Anim().SetTrigger("Shake");
    shakeAmount += shakePower;
    bubbleRate += kBubbleRatePerTap;
    Bubbles().rateOverTime = bubbleRate;
}

void CupBehavior::React() {
    Anim().SetBool("React", true);
    Reaction().StartReaction();
    if (engine::SceneObject* fx = reactionStartFX.Get()) fx->SetActive(true);
    Bubbles().sceneObject().SetActive(false);
    _hasReacted = true;
}

// Reports only and changes nothing. An empty list or a reaction without a skinned mesh would
// otherwise surface as an exception in Start, and the missing mesh only if that entry happened to
// be picked.
void CupBehavior::OnValidate() {
    const std::string where = "CupBehavior on '" + sceneObject().Name() + "': ";
    if (reactions.empty()) engine::Log::Error(where + "reactions lists no reaction object");
    for (std::size_t i = 0; i < reactions.size(); ++i) {
        if (!reactions[i]) {
            engine::Log::Error(where + "reactions[" + std::to_string(i) + "] is not set");
        } else if (!reactions[i]->sceneObject().GetComponentInChildren<engine::SkinnedMeshRenderer>(true)) {
            engine::Log::Error(where + "reactions[" + std::to_string(i) + "] ('" +
                               reactions[i]->sceneObject().Name() + "') has no skinned mesh for the liquid");
        }
    }
    if (!bubbleFX) engine::Log::Error(where + "bubbleFX is not set");
    if (!reactionStartFX) engine::Log::Error(where + "reactionStartFX is not set");
}
