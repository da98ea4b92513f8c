#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/physics/Collider.h"

namespace engine {

class Body;

// The nearest thing a ray cast met.
struct RaycastHit {
    Ref<Collider> collider;
    Vector2 point;       // world
    Vector2 normal;      // of the surface hit; zero for a ray along z (GetRayIntersection)
    float distance = 0;  // from the ray's origin, m
    float fraction = 0;  // of the cast's length

    Body* AttachedBody() const;
    explicit operator bool() const { return collider.IsAlive(); }
};

}  // namespace engine
