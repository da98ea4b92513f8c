#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TrackedComponent.h"
#include "engine/render/Material.h"
#include "engine/scene/ObjectTemplate.h"

namespace engine {
class SceneObject;
struct Collision;
}  // namespace engine

// On a surface the liquid can hit (the floor, a table top, the cup's rim), with its collider. An
// ordinary piece ("Liquid") that hits it becomes a flat splash of the piece's colour lying on the
// surface; a dark piece ("DarkLiquid") becomes a puff of the "DarkSmokeFX" resource for a second.
// The piece itself is switched off. Each splash draws over the ones before it.
class LiquidSplasher : public engine::TrackedComponent<LiquidSplasher> {
public:
    static constexpr float kSmokeSeconds = 1;       // game seconds the dark smoke lasts
    static constexpr float kAboveSurface = 0.01f;   // metres a splash lies above the splasher
    // Game seconds between two splash sounds: drawn afresh each time, so a stream of spilt pieces
    // patters rather than ticks.
    static constexpr float kSoundGapMin = 0.05f, kSoundGapMax = 0.17f;
    static constexpr float kSoundLateMax = 0.03f;  // real seconds a splash may sound late, off the physics step
    static constexpr const char* kSmokeResource = "DarkSmokeFX";
    static constexpr const char* kSounds[] = {"Splash", "Splash2", "Splash3"};

    engine::Ref<engine::ObjectTemplate> splash;  // the splash template (a sprite renderer in it)
    engine::Ref<engine::Material> mat;           // authored; this splasher's own copy once created
    std::int32_t splashLayer = 0;                // splashes made so far; the latest draws on top
    engine::Ref<engine::ObjectTemplate> darkSmokeFX;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnValidate() override;

private:
    void Splash(engine::SceneObject& piece, float impactSpeed);
    void Smoke(engine::SceneObject& piece);
    // New objects join this surface's scene, whichever scene is active.
    void KeepInOwnScene(engine::SceneObject& created) const;
    void PlaySound(float impactSpeed) const;

    std::shared_ptr<engine::Material> _ownMat;
};
