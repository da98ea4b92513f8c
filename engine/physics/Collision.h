#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Vector2.h"

namespace engine {

class Collider;
class SceneObject;

struct ContactPoint {
    Vector2 point;
    Vector2 normal;
};

// What a collision callback receives: the other collider, where they touched and how fast.
struct Collision {
    Ref<Collider> collider;       // the other collider
    Ref<Collider> otherCollider;  // this object's collider
    Vector2 relativeVelocity;
    std::vector<ContactPoint> contacts;
};

}  // namespace engine
