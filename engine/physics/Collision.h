#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector2.h"

namespace engine {

class Body;
class Collider;
class SceneObject;

struct ContactPoint {
    Vector2 point;   // world
    Vector2 normal;  // unit; out of this object's collider, toward the other one
};

// What OnCollisionEnter/Exit receive, seen from the object being told.
struct Collision {
    Ref<Collider> collider;              // the other collider
    Ref<Collider> otherCollider;         // this object's collider
    Ref<Body> body;                      // the other collider's body; empty for a static collider
    Vector2 relativeVelocity;            // the other's velocity minus this one's at the contact, m/s
    std::vector<ContactPoint> contacts;  // where they touch (on enter); empty on exit

    // The other collider's object; nullptr once it is gone.
    SceneObject* OtherObject() const;
};

}  // namespace engine
