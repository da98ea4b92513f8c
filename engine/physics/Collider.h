#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/TrackedComponent.h"
#include "engine/math/Vector2.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class Body;
class PhysicsWorld;
class SceneObject;

namespace detail {
// Collider space to body space: p' = m * p + t (columns (m00, m10) and (m01, m11)).
struct ShapeFrame {
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
    Vector2 t;
    Vector2 Apply(Vector2 p) const { return {m00 * p.x + m01 * p.y + t.x, m10 * p.x + m11 * p.y + t.y}; }
    // The larger stretch of the two axes, for round things.
    float MaxScale() const;
    bool operator==(const ShapeFrame&) const = default;
};
// Receives the Box2D shapes a collider is made of (copied at once: transient).
class ShapeSink {
public:
    virtual void Add(const b2Shape& shape) = 0;
    // A shape the simulation cannot take: the field at fault and why. Nothing is added for it.
    virtual void Refuse(const char* field, const std::string& problem) = 0;

protected:
    ~ShapeSink() = default;
};
}  // namespace detail

// Base of the 2-D colliders. A collider belongs to the nearest enabled Body on its object or
// above it (a compound body); with none it is a static collider of its own. Its layer is its scene
// object's. A trigger reports overlaps (OnTriggerEnter/Exit) instead of colliding.
//
// Changes of the authored values reach the simulation at the next step. A change of shape,
// offset, trigger flag or density rebuilds the collider: overlaps and contacts it had end without
// exit callbacks and start afresh, so that a trigger turned solid reports nothing more.
class Collider : public TrackedComponent<Collider> {
public:
    Collider() { ExcludeFromFrameCalls(); }
    ~Collider() override;

    bool isTrigger = false;
    Vector2 offset;         // in the object's own space, before its scale
    float friction = 0.4f;  // 0 and up; two colliders mix as the square root of the product
    float bounciness = 0;   // 0..1; two colliders use the larger
    float density = 1;      // kg/m², for bodies with useAutoMass

    // The body it moves with, or nullptr when static on its own (or not simulated yet).
    Body* AttachedBody() const { return body_; }
    // Whether the collider is in the simulation yet.
    bool IsSimulated() const { return !fixtures_.empty(); }
    // Whether the world point lies inside it (as simulated).
    bool OverlapPoint(Vector2 point) const;
    // Order of creation: ties between colliders are broken by it, everywhere.
    std::uint64_t Serial() const { return serial_; }

    void OnEnable() override;
    void OnDisable() override;

    // Adds the shapes, placed through `frame` into the body's space. Shapes the simulation cannot
    // take (too small, too large, too far out) are refused to `out` instead.
    virtual void BuildShapes(const detail::ShapeFrame& frame, detail::ShapeSink& out) const = 0;

protected:
    // Whether the shape's own values differ from what was built; RememberShape notes them.
    virtual bool ShapeChanged() const = 0;
    virtual void RememberShape() = 0;
    // Logs an error about this collider's shape once per rebuild.
    void ShapeError(const char* field, const std::string& problem) const;

private:
    friend class PhysicsWorld;

    struct Applied {
        bool isTrigger = false;
        Vector2 offset;
        float friction = 0, bounciness = 0, density = 0;
        bool operator==(const Applied&) const = default;
    };

    bool Joined() const { return body_ || own_; }

    PhysicsWorld* world_ = nullptr;
    Body* body_ = nullptr;
    b2Body* own_ = nullptr;  // the static body of a collider without a Body
    std::vector<b2Fixture*> fixtures_;
    Applied applied_;
    int layer_ = 0;
    std::uint64_t serial_ = 0;
    bool pending_ = false;  // waits to join the simulation
    // For colliders below their body's object: the placement they were built with.
    std::uint64_t stamp_ = 0;
    detail::ShapeFrame frame_;
};

}  // namespace engine
