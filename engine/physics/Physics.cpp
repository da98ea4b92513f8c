/*
 * Forwards static calls from game code to the current PhysicsWorld, which holds all the state. The
 * world is looked up on each call and no pointer is kept here. Query overloads without a layer
 * mask fetch the default mask and pass it to the overload that takes one, so both forms share one
 * path.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
PhysicsWorld* World() {
    return PhysicsWorld::Current();
}
}  // namespace

Vector2 Physics::Gravity() {
    PhysicsWorld* w = World();
    // The fallback repeats the documented default, so callers get a usable value before a world is
    // installed.
    return w ? w->Gravity() : Vector2{0, -9.81f};
}

void Physics::SetGravity(Vector2 gravity) {
    // Without a world the value is dropped, not saved for a world installed later; the other
    // setters here do the same.
    if (PhysicsWorld* w = World()) w->SetGravity(gravity);
}

bool Physics::AutoSyncTransforms() {
    PhysicsWorld* w = World();
    return w ? w->autoSyncTransforms : true;
}

void Physics::SetAutoSyncTransforms(bool on) {
    if (PhysicsWorld* w = World()) w->autoSyncTransforms = on;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = World()) w->SyncTransforms();
}

std::uint32_t Physics::DefaultRaycastLayers() {
    PhysicsWorld* w = World();
    // With no world, the mask comes from default-constructed settings rather than from the
    // project's.
    return w ? w->Settings().raycastLayers : PhysicsSettings{}.raycastLayers;
}

bool Physics::Raycast(Vector2 origin, Vector2 direction, RaycastHit& hit, float maxDistance) {
    // The mask is read at the time of the call, so it follows the world that is current then.
    return Raycast(origin, direction, hit, maxDistance, DefaultRaycastLayers());
}

bool Physics::Raycast(Vector2 origin, Vector2 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
    PhysicsWorld* w = World();
    // Without a world the && stops early: the result is false and hit keeps what the caller had in
    // it, so read it only after true.
    return w && w->Raycast(origin, direction, maxDistance, layerMask, hit);
}

bool Physics::GetRayIntersection(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) {
    return GetRayIntersection(origin, direction, hit, maxDistance, DefaultRaycastLayers());
}

bool Physics::GetRayIntersection(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                                 std::uint32_t layerMask) {
    PhysicsWorld* w = World();
    return w && w->GetRayIntersection(origin, direction, maxDistance, layerMask, hit);
}

Collider* Physics::OverlapPoint(Vector2 point) {
    return OverlapPoint(point, DefaultRaycastLayers());
}

// A null result can mean that no collider contains the point or that there is no world.
Collider* Physics::OverlapPoint(Vector2 point, std::uint32_t layerMask) {
    PhysicsWorld* w = World();
    return w ? w->OverlapPoint(point, layerMask) : nullptr;
}

std::vector<Collider*> Physics::OverlapBox(Vector2 center, Vector2 size, float angle) {
    return OverlapBox(center, size, angle, DefaultRaycastLayers());
}

std::vector<Collider*> Physics::OverlapBox(Vector2 center, Vector2 size, float angle,
                                           std::uint32_t layerMask) {
    PhysicsWorld* w = World();
    // An empty list stands for no world too, so callers can loop over the result without a check.
    return w ? w->OverlapBox(center, size, angle, layerMask) : std::vector<Collider*>{};
}

bool Physics::QueriesHitTriggers() {
    PhysicsWorld* w = World();
    return w ? w->queriesHitTriggers : true;
}

void Physics::SetQueriesHitTriggers(bool on) {
    if (PhysicsWorld* w = World()) w->queriesHitTriggers = on;
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* w = World();
    // The settings store which layers do collide, so the answer is turned round. With no world, no
    // pair counts as ignored.
    return w ? !w->Settings().Collide(layer1, layer2) : false;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // Turned round the same way: ignore = true stores "do not collide", and false lets the pair
    // collide again.
    if (PhysicsWorld* w = World()) w->SetLayersCollide(layer1, layer2, !ignore);
}

}  // namespace engine
