/*
 * Switches a mark between its lit and unlit sprites and plays a sparkle on lighting. sparkleAge_
 * is the sparkle's clock: -1 means none is running, otherwise it is the age that Update advances
 * and ShowSparkle turns into scale and alpha.
 */
#include "ui/StarMark.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

engine::Image* StarMark::Picture() {
    // Looked up on first use, so Light and Unlight do not depend on Awake having run.
    if (!_image) _image = GetComponent<engine::Image>();
    return _image.Get();
}

void StarMark::Awake() {
    // The look follows the state from the start, whatever sprite the scene gave it.
    if (lit_)
        Light();
    else
        Unlight();
}

// Lighting a mark that is already lit starts its sparkle over.
void StarMark::Light() {
    lit_ = true;
    if (engine::Image* image = Picture()) image->sprite = _litSprite;
    sparkleAge_ = 0;
    ShowSparkle(0);
}

void StarMark::Unlight() {
    lit_ = false;
    if (engine::Image* image = Picture()) image->sprite = _unlitSprite;
    sparkleAge_ = -1;
    if (engine::Image* sparkle = _sparkle.Get()) sparkle->sceneObject().SetActive(false);
}

void StarMark::Update() {
    if (sparkleAge_ < 0) return;
    sparkleAge_ += engine::Time::DeltaTime();
    if (sparkleAge_ >= _sparkleTime) {
        sparkleAge_ = -1;
        if (engine::Image* sparkle = _sparkle.Get()) sparkle->sceneObject().SetActive(false);
        return;
    }
    ShowSparkle(sparkleAge_);
}

void StarMark::ShowSparkle(float age) {
    engine::Image* sparkle = _sparkle.Get();
    if (!sparkle) return;
    const float t = _sparkleTime > 0 ? std::clamp(age / _sparkleTime, 0.0f, 1.0f) : 1;
    const float grow = 1 - (1 - t) * (1 - t);  // fast out, soft landing
    // Halfway through, t = 0.5 gives a grow of 0.75: with a _sparkleScale of 1.3 the scale is
    // 1.05, and the alpha below is 0.75.
    const float scale = 0.3f + (_sparkleScale - 0.3f) * grow;
    engine::Transform& tr = sparkle->transform();
    tr.SetLocalScale({scale, scale, 1});
    sparkle->color.a = 1 - t * t;
    sparkle->sceneObject().SetActive(true);
}
