#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"

// On the splash template: the splash grows from nothing, lies still, then fades out. Both phases
// advance by a fixed amount per frame (20 frames each with the defaults); the fade starts 1.5 game
// seconds after the splash appeared. The faded splash stays, invisible, until its scene goes.
class SplashAnimation : public engine::Component {
public:
    static constexpr float kFadeAfter = 1.5f;  // game seconds

    float animDuration = 0;    // progress of the current phase
    float scaleSpeed = 0.05f;  // growth per frame
    float fadeSpeed = 0.05f;   // fade per frame
    bool isFading = false;
    engine::Ref<engine::Material> mat;  // the material faded: the splash's own, once the fade begins

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine FadeOut();
};
