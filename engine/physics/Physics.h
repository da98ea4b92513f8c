#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

// The current runtime's physics world (see PhysicsWorld), as game code reaches it. Without a
// physics world installed, setters do nothing, getters return the defaults and queries find
// nothing.
class Physics {
public:
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

    // m/s², (0, -9.81) by default.
    static Vector2 Gravity();
    static void SetGravity(Vector2 gravity);

    // On (the default): every transform change reaches its body before the next physics step and
    // before a query. Off: changes reach bodies only at SyncTransforms(); until then a moved
    // transform's body stays where it was and does not write its pose over the change.
    static bool AutoSyncTransforms();
    static void SetAutoSyncTransforms(bool on);
    // Moves every body whose transform changed since the body last wrote or read it, including
    // bodies carried by a moved parent. Kinematic bodies travel to their new pose over the next
    // step, pushing what is in the way; dynamic bodies carried by a parent travel with it;
    // dynamic bodies moved themselves, and static colliders, are placed at once.
    static void SyncTransforms();

    // Ray casts: the nearest collider hit along `direction` (any length) from `origin`, within
    // `maxDistance` m (unlimited: 100 km), on the layers of `layerMask` (without: the project's
    // ray-castable layers). A ray that starts inside a collider does not hit it.
    static bool Raycast(Vector2 origin, Vector2 direction, RaycastHit& hit, float maxDistance = kUnlimited);
    static bool Raycast(Vector2 origin, Vector2 direction, RaycastHit& hit, float maxDistance,
                        std::uint32_t layerMask);
    // A ray in space (a camera's): the nearest collider whose shape it crosses at the collider's
    // own z.
    static bool GetRayIntersection(Vector3 origin, Vector3 direction, RaycastHit& hit,
                                   float maxDistance = kUnlimited);
    static bool GetRayIntersection(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                                   std::uint32_t layerMask);
    // The first collider (by creation) containing the point; nullptr if none. Transient.
    static Collider* OverlapPoint(Vector2 point);
    static Collider* OverlapPoint(Vector2 point, std::uint32_t layerMask);
    // Every collider overlapping the box (centre, full size, turned by `angle` degrees), by
    // creation. Transient: do not keep the pointers.
    static std::vector<Collider*> OverlapBox(Vector2 center, Vector2 size, float angle);
    static std::vector<Collider*> OverlapBox(Vector2 center, Vector2 size, float angle,
                                             std::uint32_t layerMask);
    // Whether queries report triggers (on by default).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);
    // The project's ray-castable layers, bit per layer.
    static std::uint32_t DefaultRaycastLayers();

    // Layer collision matrix (starts as content/project.json says).
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
};

}  // namespace engine
