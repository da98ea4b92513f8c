#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/core/TrackedComponent.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class b2Body;

namespace engine {

class Collider;
class PhysicsWorld;
class SceneObject;

enum class BodyType { Dynamic, Kinematic, Static };
std::string_view ToString(BodyType type);

// How AddForce and AddTorque read their amount: a force (N, acting over the next step) or an
// impulse (N·s, changing the velocity at once).
enum class ForceMode { Force, Impulse };

// A rigid body in the x-y plane: its pose is its transform's world x, y and rotation about z (the
// transform's z and its other rotations stay as they are). Colliders on its object, and on
// children without a body of their own, make up its shape.
//
// The body enters the simulation at the next physics step (or sync) after it is enabled, placed
// where its transform is then; authored values changed later reach it at the next step. After
// each step it writes its pose back to its transform, unless that transform was changed since and
// waits for a sync (see Physics::SyncTransforms).
class Body : public TrackedComponent<Body> {
public:
    Body() { ExcludeFromFrameCalls(); }
    ~Body() override;

    BodyType bodyType = BodyType::Dynamic;
    bool useAutoMass = false;  // mass from the colliders' densities and areas
    float mass = 1;            // kg, unless useAutoMass
    float gravityScale = 1;
    float linearDamping = 0;  // 1/s
    float angularDamping = 0.05f;
    bool bullet = false;  // continuous collision against other dynamic bodies too: small, fast pieces
    bool fixedRotation = false;
    bool canSleep = true;  // may fall asleep when at rest

    // m/s and degrees per second (positive turns anticlockwise). Readable and writable before the
    // body enters the simulation; it starts with them.
    Vector2 Velocity() const;
    void SetVelocity(Vector2 velocity);
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // Velocity of the body's material at a world point.
    Vector2 GetPointVelocity(Vector2 worldPoint) const;

    // At the centre of mass, or at a world point (which also turns the body).
    void AddForce(Vector2 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // The simulated pose (the transform may differ while a change waits for a sync).
    Vector2 Position() const;
    float Rotation() const;  // degrees
    // Effective mass in kg (0 for static and kinematic bodies and before the first step).
    float Mass() const;
    Vector2 WorldCenterOfMass() const;
    // The colliders that make up the body (transient: do not keep).
    const std::vector<Collider*>& AttachedColliders() const { return colliders_; }
    // Whether the body takes part in the simulation yet.
    bool IsSimulated() const { return b2_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    // What was applied to the simulation, to notice authored changes.
    struct Applied {
        BodyType bodyType = BodyType::Dynamic;
        bool useAutoMass = false;
        float mass = 1, gravityScale = 1, linearDamping = 0, angularDamping = 0;
        bool bullet = false, fixedRotation = false, canSleep = true;
        bool operator==(const Applied&) const = default;
    };
    Applied Wanted() const {
        return {bodyType,       useAutoMass, mass,          gravityScale, linearDamping,
                angularDamping, bullet,      fixedRotation, canSleep};
    }

    PhysicsWorld* world_ = nullptr;
    b2Body* b2_ = nullptr;
    std::vector<Collider*> colliders_;
    Applied applied_;
    bool massDirty_ = false;
    // The transform as the body last saw it: a different stamp means someone moved it.
    std::uint64_t stamp_ = 0;
    Vector3 local_;
    Quaternion localRotation_;
    SceneObject* parent_ = nullptr;
    Vector3 scale_{1, 1, 1};
    float z_ = 0;
    bool tilted_ = false;  // the world rotation has parts about x or y, kept on write-back
    // Motion toward the transform over the coming step: kinematic sweeps, carried bodies.
    bool sweeping_ = false, carried_ = false;
    Vector2 sweepPosition_;
    float sweepAngle_ = 0;    // radians
    Vector2 carryVelocity_;   // m/s
    float carryAngular_ = 0;  // rad/s
    Vector2 userVelocity_;    // a kinematic body's own velocity, restored after a sweep
    float userAngular_ = 0;
    // Until the body is simulated.
    Vector2 pendingVelocity_;
    float pendingAngular_ = 0;  // rad/s
    Vector2 pendingForce_, pendingImpulse_;
    float pendingTorque_ = 0, pendingAngularImpulse_ = 0;
    bool pendingSleep_ = false;
    bool pushes_ = false;  // pending forces to apply at the first step
    // The simulated pose the transform shows.
    Vector2 seenPosition_;
    float seenAngle_ = 0;
    void Saw();
    bool Unmoved() const;
};

}  // namespace engine
