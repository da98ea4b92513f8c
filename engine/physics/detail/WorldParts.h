#pragma once
// The world's Box2D callbacks and its record of a contact, shared by its source files.
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Box2D.h"

namespace engine {

namespace detail {
// Collider space to the space of the body on `bodyObject` (the collider's own object for a
// static collider of its own).
ShapeFrame FrameFor(const Collider& collider, const SceneObject& bodyObject);
// Whether a shape leaves its spinning body an inertia Box2D can use, and what to say when not.
bool ShapeKeepsInertia(const Collider& c, const Body* host, const b2Shape& shape);
const char* FarForItsSize();
}  // namespace detail

// A contact or trigger overlap that began or ended during the step, kept until it is delivered.
struct PhysicsWorld::Event {
    Ref<Collider> a, b;
    bool begin = true;
    bool trigger = false;
    int pointCount = 0;
    Vector2 points[b2_maxManifoldPoints];
    Vector2 normal;            // from a toward b
    Vector2 relativeVelocity;  // b's minus a's, at the contact
};

struct PhysicsWorld::Listener final : b2ContactListener {
    explicit Listener(PhysicsWorld& w) : world(w) {}
    void BeginContact(b2Contact* contact) override { world.Record(contact, true); }
    void EndContact(b2Contact* contact) override { world.Record(contact, false); }
    PhysicsWorld& world;
};

// Layers decide which pairs meet; Box2D's own 16-bit categories are not used.
struct PhysicsWorld::Filter final : b2ContactFilter {
    explicit Filter(const PhysicsSettings& s) : settings(s) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return settings.Collide(detail::ColliderOf(a)->layer_, detail::ColliderOf(b)->layer_);
    }
    const PhysicsSettings& settings;
};

}  // namespace engine
