/*
 * Draws one point in Start() and, while isReacting is set, moves the target a random fraction of
 * the remaining way to it each frame.
 */
#include "level/ReactionTargetRandomizer.h"

#include "engine/core/Exceptions.h"
#include "engine/math/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

void ReactionTargetRandomizer::Start() {
    const float x = engine::Random::Range(-targetRadius, targetRadius);
    const float z = engine::Random::Range(-targetRadius, targetRadius);
    rPoint = {x, 0, z};
}

void ReactionTargetRandomizer::Update() {
    if (!isReacting) return;
    engine::Transform* t = target.Get();
    if (!t)
        throw engine::NullReferenceException("ReactionTargetRandomizer on '" + sceneObject().Name() +
                                             "': target is not set");
    const float s = engine::Random::Range(0.1f, 1.0f);
    // A share of the distance left, so steps shrink with it: s of 0.5 and a 0.02 s frame give
    // 0.01, and a height of 2 becomes 1.98.
    const float fraction = engine::Mathf::Clamp01(s * engine::Time::SmoothDeltaTime());
    const engine::Vector3 p = t->LocalPosition();
    t->SetLocalPosition(p + (rPoint - p) * fraction);
    // Tested after the move, so a target that starts at or below 0 still takes one step.
    if (t->LocalPosition().y <= 0) isReacting = false;
}
