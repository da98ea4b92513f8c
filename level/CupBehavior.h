#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/math/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "level/PulseBehavior.h"
#include "level/ReactionStarter.h"

// The cup: its trigger counts the liquid pieces that fall in, blends their colours into the cup's
// liquid and raises it; after the pour, taps shake it until it reacts.
//
// The liquid body is a reaction object picked from `reactions`: hidden and flat until the first
// piece lands, then grown toward (x, fill, z) every frame, coloured through this cup's own copy of
// its material ("_BaseColor", "_ColorGradient", "_ColorDim", "_FlatRimColor", "_TextureImpact", and
// "_Floor": the world height it stands on).
class CupBehavior : public engine::Component {
public:
    engine::Color _realFinalColor;  // the colour the blend is compared with
    float r = 0, g = 0, b = 0;      // tint weights, -1 to 1
    std::vector<engine::Ref<ReactionStarter>> reactions;
    engine::Ref<ReactionStarter> reactionStarter;  // the variant in use, picked before the first frame
    engine::Delegate<void()> LiquidEntered;        // once per counted piece

    std::int32_t count = 0;
    float liquidLevel = 0;  // in pieces
    engine::Vector3 initialScale;
    engine::Vector3 velocity;
    float foamTextureVelocity = 0;
    engine::Vector3 currentScale, targetScale;
    engine::Ref<engine::SkinnedMeshRenderer> skin;
    std::shared_ptr<engine::Material> skinMaterial;
    float _lastChange = 0;  // game time of the last change of the level; 0: never
    engine::Ref<PulseBehavior> pulseBehavior;
    engine::Ref<engine::AnimationController> anim;
    engine::Color collectedColor = engine::Color::White();  // running mean of the pieces' colours
    engine::Color changeColor;                              // the tinted colour shown
    engine::Ref<engine::ParticleEmitter> bubbleFX;
    float bubbleRate = 0;
    float shakeAmount = 0;
    static constexpr float shakePower = 0.2f;
    float ShakeDerecese = 0.01f;  // lost per frame while positive
    engine::Ref<engine::SceneObject> reactionStartFX;

    float StageLiquidCount = 100;
    float RequiredLiquidCount = 100;

    float Fill() const;
    bool IsFull() const { return Fill() == 1; }
    engine::Color Color() const { return changeColor; }
    float ShakeAmount() const { return shakeAmount; }
    bool hasReacted() const { return _hasReacted; }
    void SethasReacted(bool value) { _hasReacted = value; }

    void EnableTapping();
    void Tap();
    void AddLiquid(std::int32_t liquid);
    void React();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnValidate() override;

private:
    ReactionStarter& Reaction() const;
    engine::ParticleEmitter& Bubbles() const;
    engine::AnimationController& Anim() const;
    void BlendIn(engine::Color piece);
    void AimScaleAtFill();
    engine::Routine HideLiquid(engine::Ref<engine::SceneObject> piece);

    bool _hasReacted = false;
};
