#include "level/LiquidSplasher.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Resources.h"

namespace {

// One rate for the whole run: a burst of pieces over several surfaces still sounds as a few drops.
struct SplashSounds {
    float next = -std::numeric_limits<float>::infinity();  // game time the next splash may sound
    int last = -1;                                           // the sound it played, not played twice running
};

std::string Where(const LiquidSplasher& s) {
    return "LiquidSplasher on '" + s.sceneObject().Name() + "': ";
}

}  // namespace

// The authored material is cloned, so what this splasher draws with is apart from the asset.
// _ownMat keeps the clone alive while mat is pointed at it; from here on mat no longer names the
// authored material.
void LiquidSplasher::Awake() {
    if (engine::Material* authored = mat.Get()) {
        _ownMat = authored->Clone();
    } else {
        engine::Log::Error(Where(*this) + "mat is not set; its splashes draw with the plain sprite material");
        _ownMat = engine::SpriteRenderer::DefaultSpriteMaterial()->Clone();
    }
    mat = _ownMat.get();
    darkSmokeFX = engine::Resources::Load<engine::ObjectTemplate>(kSmokeResource);
}

// A piece with another tag is left as it is. The impact speed is the length of the relative
// velocity: (3, 4) gives 5.
void LiquidSplasher::OnCollisionEnter(const engine::Collision& collision) {
    engine::SceneObject* piece = collision.OtherObject();
    if (!piece) return;
    const std::string& tag = piece->Tag();
    const engine::Vector2 v = collision.relativeVelocity;
    if (tag == "Liquid")
        Splash(*piece, std::sqrt(v.x * v.x + v.y * v.y));
    else if (tag == "DarkLiquid")
        Smoke(*piece);
}

void LiquidSplasher::Splash(engine::SceneObject& piece, float impactSpeed) {
    // Counted before anything can fail, so a splash that is not made only leaves a gap; later ones
    // still get a higher sorting order.
    splashLayer += 1;
    piece.SetActive(false);
    const engine::Vector3 at = piece.transform().Position();
    const float y = transform().Position().y + kAboveSurface;
    const auto turn = static_cast<float>(engine::Random::Range(-180, 180));
    engine::SceneObject* made =
        engine::Instantiate(splash, {at.x, y, at.z}, engine::Quaternion::Euler(0, turn, 0));
    if (!made) return;  // the engine said why
    KeepInOwnScene(*made);
    engine::Color colour = engine::Color::White();
    if (const auto* look = piece.GetComponentInChildren<engine::SpriteRenderer>(true))
        colour = look->color;
    else
        engine::Log::Error(Where(*this) + "the piece '" + piece.Name() +
                           "' has no sprite, so its splash is white");
    auto* sprite = made->GetComponentInChildren<engine::SpriteRenderer>(true);
    if (!sprite) {
        engine::Log::Error(Where(*this) + "the splash template " + splash->Path() +
                           " has no sprite renderer");
        return;
    }
    sprite->SetSharedMaterial(mat.Get());
    // The shared material goes on before this, so the colour is written to the material the sprite
    // now draws with and not to the template's own.
    sprite->GetMaterial()->SetColor("_Color", colour);
    sprite->sortingOrder = splashLayer;
    PlaySound(impactSpeed);
}

void LiquidSplasher::Smoke(engine::SceneObject& piece) {
    piece.SetActive(false);
    if (!darkSmokeFX) return;  // the resource's absence was logged when this splasher was made
    engine::SceneObject* smoke =
        engine::Instantiate(darkSmokeFX, piece.transform().Position(), engine::Quaternion::Identity());
    if (!smoke) return;
    KeepInOwnScene(*smoke);
    engine::Destroy(smoke, kSmokeSeconds);
}

void LiquidSplasher::KeepInOwnScene(engine::SceneObject& created) const {
    engine::Scene* own = sceneObject().GetScene();
    // Nothing moves when this surface has no scene or the object is already in it.
    if (own && created.GetScene() != own) engine::Runtime::Current()->MoveToScene(&created, own);
}

void LiquidSplasher::PlaySound(float impactSpeed) const {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return;
    SplashSounds& sounds = rt->State<SplashSounds>();
    const float now = engine::Time::Seconds();
    if (now < sounds.next) return;
    sounds.next = now + engine::Random::Range(kSoundGapMin, kSoundGapMax);
    // Another of the splashes than the last, a little higher or lower, a little late or not: no two
    // in a row alike, and none locked to the physics step.
    const int count = static_cast<int>(std::size(kSounds));
    int pick = engine::Random::Range(0, sounds.last < 0 ? count : count - 1);
    if (sounds.last >= 0 && pick >= sounds.last) ++pick;
    sounds.last = pick;
    engine::VoiceParams params;
    // Harder hits sound louder.
    params.volume = std::clamp(impactSpeed / 10.0f, 0.2f, 0.7f) * engine::Random::Range(0.8f, 1.0f);
    params.pitch = engine::Random::Range(0.8f, 1.25f);
    params.delaySeconds = engine::Random::Range(0.0f, kSoundLateMax);
    engine::Audio::Play(kSounds[pick], params);
}

void LiquidSplasher::OnValidate() {
    const std::string where = Where(*this);
    if (!splash) engine::Log::Error(where + "splash (the splash template) is not set");
    if (!mat) engine::Log::Error(where + "mat (the splash material) is not set");
    // Dark pieces need the smoke; the resource loader names what is wrong with it.
    engine::Resources::Load<engine::ObjectTemplate>(kSmokeResource);
}
