/*
 * Recolours the sprite and the particle start and end colours on its own object from a given cup
 * colour; either component may be absent.
 */
#include "level/CupTint.h"

#include "engine/fx/ParticleEmitter.h"
#include "engine/math/Mathf.h"
#include "engine/render/SpriteRenderer.h"

namespace {
engine::Color Tinted(engine::Color cup, float toWhite, float alpha) {
    const float k = engine::Mathf::Clamp01(toWhite);
    // Each channel covers k of its gap to 1: red 0.2 with k at 0.5 gives 0.6.
    return {cup.r + (1 - cup.r) * k, cup.g + (1 - cup.g) * k, cup.b + (1 - cup.b) * k, alpha};
}
}  // namespace

void CupTint::Apply(engine::Color cup) {
    if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->color = Tinted(cup, toWhite, sprite->color.a);
    if (auto* fx = GetComponent<engine::ParticleEmitter>()) {
        fx->startColor = Tinted(cup, toWhite, fx->startColor.a);
        fx->endColor = Tinted(cup, toWhite, fx->endColor.a);
    }
}
