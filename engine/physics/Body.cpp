/*
 * Gives game code one interface to a body both before and during simulation. While b2_ is null,
 * writes are parked in the pending fields; once it is set, calls go to the Box2D body. Box2D's
 * velocity can also contain motion that follows the transform, from a sweep or a carrying parent,
 * so the velocity getters and setters keep that part apart from the caller's own. Angles and
 * angular velocities are degrees outside and radians inside.
 */
#include "engine/physics/Body.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Box2D.h"

namespace engine {

using detail::FromB2;
using detail::ToB2;

std::string_view ToString(BodyType type) {
    switch (type) {
        case BodyType::Dynamic:
            return "Dynamic";
        case BodyType::Kinematic:
            return "Kinematic";
        case BodyType::Static:
            return "Static";
    }
    // Reached only by a value outside the enumerators.
    return "Dynamic";
}

Body::~Body() {
    if (world_) world_->Withdraw(*this);
}

// Without a current world nothing happens, and the body goes on using its pending values.
void Body::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Enlist(*this);
}

void Body::OnDisable() {
    if (world_) world_->Withdraw(*this);
    // Cleared so that the destructor does not withdraw the body a second time.
    world_ = nullptr;
}

// Notes the simulated pose for Unmoved to compare with. Both need a non-null b2_.
void Body::Saw() {
    seenPosition_ = FromB2(b2_->GetPosition());
    seenAngle_ = b2_->GetAngle();
}

// Compares exactly, without a tolerance, so even the smallest drift counts as movement.
bool Body::Unmoved() const {
    const b2Vec2 p = b2_->GetPosition();
    return p.x == seenPosition_.x && p.y == seenPosition_.y && b2_->GetAngle() == seenAngle_;
}

Vector2 Body::Velocity() const {
    if (!b2_) return pendingVelocity_;
    // During a sweep Box2D holds the speed of the sweep, so the caller's own value is kept
    // separately and returned here.
    if (b2_->GetType() == b2_kinematicBody) return userVelocity_;
    Vector2 v = FromB2(b2_->GetLinearVelocity());
    return carried_ ? v - carryVelocity_ : v;
}

void Body::SetVelocity(Vector2 velocity) {
    if (!b2_) {
        pendingVelocity_ = velocity;
        return;
    }
    if (b2_->GetType() == b2_kinematicBody) {
        userVelocity_ = velocity;
        // In a sweep the new value is only remembered; writing it through would turn the body off
        // its way to the target pose.
        if (!sweeping_) b2_->SetLinearVelocity(ToB2(velocity));
        return;
    }
    // The inverse of Velocity: with a carry of 3 m/s, setting 2 stores 5 in Box2D, and reading
    // takes the 3 off again to give 2.
    b2_->SetLinearVelocity(ToB2(carried_ ? velocity + carryVelocity_ : velocity));
}

float Body::AngularVelocity() const {
    if (!b2_) return pendingAngular_ * detail::kRadToDeg;
    if (b2_->GetType() == b2_kinematicBody) return userAngular_ * detail::kRadToDeg;
    const float w = b2_->GetAngularVelocity();
    return (carried_ ? w - carryAngular_ : w) * detail::kRadToDeg;
}

void Body::SetAngularVelocity(float degreesPerSecond) {
    const float w = degreesPerSecond * detail::kDegToRad;
    if (!b2_) {
        pendingAngular_ = w;
        return;
    }
    if (b2_->GetType() == b2_kinematicBody) {
        userAngular_ = w;
        if (!sweeping_) b2_->SetAngularVelocity(w);
        return;
    }
    b2_->SetAngularVelocity(carried_ ? w + carryAngular_ : w);
}

// Unlike Velocity, this includes motion from a sweep or a carrying parent. Before simulation the
// spin is left out, and every point gets the pending velocity.
Vector2 Body::GetPointVelocity(Vector2 worldPoint) const {
    if (!b2_) return pendingVelocity_;
    return FromB2(b2_->GetLinearVelocityFromWorldPoint(ToB2(worldPoint)));
}

void Body::AddForce(Vector2 force, ForceMode mode) {
    // Calls add up: forces of 2 and 3 leave 5 pending. Impulses have their own sum, since they
    // change the velocity at once rather than over a step.
    if (!b2_) {
        (mode == ForceMode::Force ? pendingForce_ : pendingImpulse_) += force;
        return;
    }
    // The final true wakes a sleeping body; Box2D would otherwise drop the push.
    if (mode == ForceMode::Force)
        b2_->ApplyForceToCenter(ToB2(force), true);
    else
        b2_->ApplyLinearImpulseToCenter(ToB2(force), true);
}

void Body::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode mode) {
    if (!b2_) {  // no shape yet to turn about: the centre takes it
        AddForce(force, mode);
        return;
    }
    if (mode == ForceMode::Force)
        b2_->ApplyForce(ToB2(force), ToB2(worldPoint), true);
    else
        b2_->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
}

void Body::AddTorque(float torque, ForceMode mode) {
    if (!b2_) {
        (mode == ForceMode::Force ? pendingTorque_ : pendingAngularImpulse_) += torque;
        return;
    }
    if (mode == ForceMode::Force)
        b2_->ApplyTorque(torque, true);
    else
        b2_->ApplyAngularImpulse(torque, true);
}

bool Body::IsSleeping() const {
    return b2_ ? !b2_->IsAwake() : pendingSleep_;
}

void Body::Sleep() {
    // Box2D also zeroes the velocities and gathered forces of a body it puts to sleep.
    if (b2_)
        b2_->SetAwake(false);
    else
        pendingSleep_ = true;
}

void Body::WakeUp() {
    if (b2_)
        b2_->SetAwake(true);
    else
        pendingSleep_ = false;
}

Vector2 Body::Position() const {
    if (b2_) return FromB2(b2_->GetPosition());
    const Vector3 p = transform().Position();
    return {p.x, p.y};
}

float Body::Rotation() const {
    if (b2_) return b2_->GetAngle() * detail::kRadToDeg;
    // AngleOf also reports tilt about the other axes, which is of no use here.
    bool tilted = false;
    return detail::AngleOf(transform().Rotation(), tilted) * detail::kRadToDeg;
}

float Body::Mass() const {
    return b2_ ? b2_->GetMass() : 0;
}

Vector2 Body::WorldCenterOfMass() const {
    return b2_ ? FromB2(b2_->GetWorldCenter()) : Position();
}

}  // namespace engine
