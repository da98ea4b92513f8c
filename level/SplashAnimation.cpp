/*
 * Drives a grow-then-fade effect from one progress counter, which Update raises and FadeOut resets
 * between the two phases. The fade needs both isFading and a material; if FadeOut finds no sprite,
 * mat stays unset and the splash remains visible.
 */
#include "level/SplashAnimation.h"

#include "engine/math/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

void SplashAnimation::Awake() {
    transform().SetLocalScale({0, 0, 0});
}

void SplashAnimation::Start() {
    StartRoutine(FadeOut());
}

engine::Routine SplashAnimation::FadeOut() {
    co_await engine::WaitForSeconds(kFadeAfter);
    if (auto* sprite = sceneObject().GetComponentInChildren<engine::SpriteRenderer>(true))
        mat = sprite->SharedMaterial();
    animDuration = 0;
    isFading = true;
}

void SplashAnimation::Update() {
    if (transform().LocalScale().x < 1) {
        animDuration += scaleSpeed;
        const float s = engine::Mathf::Clamp01(animDuration);
        transform().SetLocalScale({s, s, s});
    }
    engine::Material* m = mat.Get();
    if (isFading && m && m->GetColor("_Color").a > 0) {
        animDuration += fadeSpeed;
        const engine::Color c = m->GetColor("_Color");
        // Only alpha changes: progress 0.25 gives 0.75. At progress 1 alpha is 0, so the test
        // above ends the fade.
        m->SetColor("_Color", engine::Color(c.r, c.g, c.b, 1 - engine::Mathf::Clamp01(animDuration)));
    }
}
