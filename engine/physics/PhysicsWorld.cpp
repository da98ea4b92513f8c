/*
 * Keeps a Box2D world in step with the scene's Body and Collider components. Enabling a component
 * only marks it; Flush later creates the Box2D bodies, then the fixtures that hang on them. Each
 * Run carries moved transforms into the bodies, applies changed fields, steps the world, and
 * writes the resulting poses back before events and the bounds check. Change stamps link the two
 * directions: a transform whose stamp differs from the remembered one was moved from outside,
 * while Write stores the new stamp so that its own changes are not read back as such.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/detail/Box2D.h"
#include "engine/physics/detail/WorldParts.h"

namespace engine {

using detail::AngleOf;
using detail::ColliderOf;
using detail::FrameFor;
using detail::FromB2;
using detail::ToB2;
using detail::WrapAngle;

namespace {

constexpr float kTolerance = 1e-5f;

// The tolerance is absolute up to a magnitude of 1 and grows with `a` beyond it: 0.00001 around
// 0.5, but 0.005 around 500. A NaN on either side compares as not near, which in the callers leads
// to a rebuild.
bool Near(float a, float b) {
    return std::fabs(a - b) <= kTolerance * std::max(1.0f, std::fabs(a));
}
bool Near(Vector3 a, Vector3 b) {
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}
// Lets SyncCollider ignore the rounding noise of a recomputed frame; an exact comparison would
// rebuild fixtures, and lose their contacts, for nothing.
bool Near(const detail::ShapeFrame& a, const detail::ShapeFrame& b) {
    return Near(a.m00, b.m00) && Near(a.m01, b.m01) && Near(a.m10, b.m10) && Near(a.m11, b.m11) &&
           Near(a.t.x, b.t.x) && Near(a.t.y, b.t.y);
}

// A root object has depth 0 and its children 1. WriteBack sorts by this to write parents before
// children.
int Depth(const SceneObject& o) {
    int depth = 0;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++depth;
    return depth;
}

// Dynamic leaves the switch and shares the final return, so a value outside the enum also becomes
// a dynamic body.
b2BodyType ToB2(BodyType type) {
    switch (type) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

}  // namespace

// Collider space to the space of the body on `bodyObject` (the collider's own object for a
// static collider of its own): the local placements in between, then that object's scale.
detail::ShapeFrame detail::FrameFor(const Collider& collider, const SceneObject& bodyObject) {
    detail::ShapeFrame f;
    // The walk stops short of the body's object, because the Box2D body itself carries that
    // object's position and rotation. For a collider on the body's own object the loop does not
    // run at all, and only the scale below counts.
    for (const SceneObject* o = &collider.sceneObject(); o && o != &bodyObject; o = o->Parent()) {
        const Transform& t = o->transform();
        bool tilted = false;
        const float a = AngleOf(t.LocalRotation(), tilted);
        const float c = std::cos(a), s = std::sin(a);
        const Vector3 sc = t.LocalScale(), p = t.LocalPosition();
        // L = R(a) * S(sc), then f = L * f.
        const float l00 = c * sc.x, l01 = -s * sc.y, l10 = s * sc.x, l11 = c * sc.y;
        // Built in a separate frame because every entry of the product reads old entries of f;
        // writing into f directly would mix old and new values.
        detail::ShapeFrame n;
        n.m00 = l00 * f.m00 + l01 * f.m10;
        n.m01 = l00 * f.m01 + l01 * f.m11;
        n.m10 = l10 * f.m00 + l11 * f.m10;
        n.m11 = l10 * f.m01 + l11 * f.m11;
        n.t = {l00 * f.t.x + l01 * f.t.y + p.x, l10 * f.t.x + l11 * f.t.y + p.y};
        f = n;
    }
    // Box2D bodies have no scale, so it has to be baked into the shapes. It acts after everything
    // else, in the body's axes, and therefore multiplies rows: with a scale of (3, 1), a
    // translation of (2, 5) becomes (6, 5).
    const Vector3 s = bodyObject.transform().LossyScale();
    f.m00 *= s.x;
    f.m01 *= s.x;
    f.t.x *= s.x;
    f.m10 *= s.y;
    f.m11 *= s.y;
    f.t.y *= s.y;
    return f;
}

// The lengths of the matrix's two columns are how far the unit x and y axes get stretched; the
// larger one wins. A plain scale of (2, 3) gives 3, and rotation does not change that.
float detail::ShapeFrame::MaxScale() const {
    return std::max(std::sqrt(m00 * m00 + m10 * m10), std::sqrt(m01 * m01 + m11 * m11));
}

// --- the world ---

PhysicsWorld::PhysicsWorld() : PhysicsWorld(PhysicsSettings::FromProject()) {}

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : settings_(settings),
      world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))),
      listener_(std::make_unique<Listener>(*this)),
      filter_(std::make_unique<Filter>(settings_)),
      runtime_(Runtime::Current()) {
    // Box2D stores both as bare pointers and does not own them, so the listener and the filter
    // have to stay alive for as long as the world can call them.
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(filter_.get());
}

// Components that outlive the world are cut loose here: their Box2D pointers would dangle as soon
// as world_ is freed. Only those that belong to this world are touched, since the runtime's lists
// may hold others.
PhysicsWorld::~PhysicsWorld() {
    // The runtime frees its scenes before its modules, so normally nothing is left to forget.
    if (Runtime* rt = Owner()) {
        for (Body* b : rt->Tracked<Body>())
            if (b->world_ == this) {
                b->world_ = nullptr;
                b->b2_ = nullptr;
                b->colliders_.clear();
            }
        for (Collider* c : rt->Tracked<Collider>())
            if (c->world_ == this) {
                c->world_ = nullptr;
                c->body_ = nullptr;
                c->own_ = nullptr;
                c->fixtures_.clear();
            }
    }
    // The members are destroyed after this body ends, so the world must not be left pointing at a
    // listener that may go first.
    world_->SetContactListener(nullptr);
}

// Also refreshes runtime_, which is null if the world was constructed while no runtime was
// current. Returns null without a runtime or without a physics module in it.
PhysicsWorld* PhysicsWorld::Current() {
    Runtime* rt = Runtime::Current();
    PhysicsWorld* w = rt ? rt->Module<PhysicsWorld>() : nullptr;
    if (w) w->runtime_ = rt;
    return w;
}

// Can return null when no runtime was ever recorded and none is current; Flush, Sync and the
// destructor check for that. WriteBack and CheckBounds do not, and rely on Run having set runtime_
// first.
Runtime* PhysicsWorld::Owner() const {
    return runtime_ ? runtime_ : Runtime::Current();
}

Vector2 PhysicsWorld::Gravity() const {
    return FromB2(world_->GetGravity());
}

void PhysicsWorld::SetGravity(Vector2 gravity) {
    world_->SetGravity(ToB2(gravity));
}

// Pairs with a layer outside 0-31 are ignored.
void PhysicsWorld::SetLayersCollide(int layer1, int layer2, bool collide) {
    if (layer1 < 0 || layer1 >= PhysicsSettings::kLayers || layer2 < 0 || layer2 >= PhysicsSettings::kLayers)
        return;
    settings_.SetCollide(layer1, layer2, collide);
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext())
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            // layer_ is the layer the fixtures were last filtered with, which may lag behind the
            // object's until ApplyColliderChanges runs. Without Refilter, contacts that already
            // exist would keep the decision made under the old rule.
            const int layer = ColliderOf(f)->layer_;
            if (layer == layer1 || layer == layer2) f->Refilter();
        }
}

void PhysicsWorld::SetWorldBounds(Vector2 min, Vector2 max) {
    settings_.worldMin = min;
    settings_.worldMax = max;
}

std::size_t PhysicsWorld::BodyCount() const {
    return static_cast<std::size_t>(world_->GetBodyCount());
}

// Creates nothing yet: the Box2D body appears at the next Flush, so fields set between now and
// then still count.
void PhysicsWorld::Enlist(Body& body) {
    body.world_ = this;
    dirty_ = true;
}

void PhysicsWorld::Enlist(Collider& collider) {
    collider.world_ = this;
    // A collider gets its serial once, 0 meaning none yet, and keeps it when it is disabled and
    // enabled again.
    if (collider.serial_ == 0) collider.serial_ = ++nextSerial_;
    collider.pending_ = true;
    dirty_ = true;
}

// Takes the body out of the simulation and sets its colliders free. Their fixture lists are just
// cleared, not destroyed one by one, because DestroyBody frees the fixtures along with the body;
// the pointers must not be used after that.
void PhysicsWorld::Withdraw(Body& body) {
    if (body.b2_) {
        for (Collider* c : body.colliders_) {
            c->fixtures_.clear();
            c->body_ = nullptr;
            // Colliders that stay on find their next body, or stand alone, at the next step.
            if (c->IsActiveAndEnabled()) {
                c->pending_ = true;
                dirty_ = true;
            }
        }
        body.colliders_.clear();
        world_->DestroyBody(body.b2_);  // its contacts end here, unreported
        body.b2_ = nullptr;
    }
    // Velocities, forces and sleep requests held for this body are dropped too, so that they
    // cannot leak into its next life when it is enabled again.
    body.sweeping_ = body.carried_ = false;
    body.pendingVelocity_ = body.pendingForce_ = body.pendingImpulse_ = {};
    body.pendingAngular_ = body.pendingTorque_ = body.pendingAngularImpulse_ = 0;
    body.pendingSleep_ = false;
}

void PhysicsWorld::Withdraw(Collider& collider) {
    // Cleared so that a collider still waiting to join is not attached by a later Flush.
    collider.pending_ = false;
    DestroyFixtures(collider);
}

// --- joining the simulation ---

Body* PhysicsWorld::NearestBody(const Collider& collider) const {
    // Starts at the collider's own object and climbs. Disabled bodies and bodies of another world
    // are passed over, so the search can end at one further up; null means the collider stands
    // alone as static geometry.
    for (const SceneObject* o = &collider.sceneObject(); o; o = o->Parent()) {
        Body* b = o->GetComponent<Body>();
        if (b && b->world_ == this && b->IsActiveAndEnabled()) return b;
    }
    return nullptr;
}

void PhysicsWorld::Flush() {
    if (!dirty_) return;
    // Cleared before the work, not after, because Attach sets it again for a collider that has to
    // wait for its body.
    dirty_ = false;
    Runtime* rt = Owner();
    if (!rt) return;
    // Bodies first, in the order they were enabled, so that colliders find them.
    for (Body* b : rt->Tracked<Body>())
        if (!b->b2_ && b->world_ == this) CreateBody(*b);
    for (Collider* c : rt->Tracked<Collider>())
        if (c->pending_ && c->world_ == this) Attach(*c);
}

// Builds the Box2D body from the object's world pose and the authored fields, and notes the state
// it was built from, so that later syncs can tell what changed. Velocity and sleep asked for
// earlier go straight into the definition; forces and impulses wait for ApplyBodyChanges.
void PhysicsWorld::CreateBody(Body& b) {
    Transform& t = b.transform();
    const Vector3 p = t.Position();
    b2BodyDef def;
    def.type = ToB2(b.bodyType);
    def.position = {p.x, p.y};
    def.angle = AngleOf(t.Rotation(), b.tilted_);
    def.linearVelocity = ToB2(b.pendingVelocity_);
    def.angularVelocity = b.pendingAngular_;
    def.linearDamping = PhysicsLimits::Checked(b.linearDamping, PhysicsLimits::Damping(), b, "linearDamping", 0);
    def.angularDamping = PhysicsLimits::Checked(b.angularDamping, PhysicsLimits::Damping(), b, "angularDamping", 0);
    def.allowSleep = b.canSleep;
    def.awake = !b.pendingSleep_;
    def.fixedRotation = b.fixedRotation;
    def.bullet = b.bullet;
    def.gravityScale = PhysicsLimits::Checked(b.gravityScale, PhysicsLimits::GravityScale(), b, "gravityScale", 1);
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&b);
    b.b2_ = world_->CreateBody(&def);
    // The baseline for ApplyBodyChanges: only fields that differ from this snapshot count as
    // changed.
    b.applied_ = b.Wanted();
    b.userVelocity_ = b.pendingVelocity_;
    b.userAngular_ = b.pendingAngular_;
    b.pushes_ = true;  // forces asked for before: once the body has its mass
    // Stamp, local pose, parent and scale are what SyncBody compares against. Left unset, the
    // first sync would take the starting pose for a move.
    b.stamp_ = t.ChangeStamp();
    b.local_ = t.LocalPosition();
    b.localRotation_ = t.LocalRotation();
    b.parent_ = b.sceneObject().Parent();
    b.scale_ = t.LossyScale();
    b.z_ = p.z;
    b.Saw();
    // The body has no fixtures yet, so its mass cannot be worked out here; ApplyMass does it once
    // the colliders are attached.
    b.massDirty_ = true;
    Adopt(b);
}

void PhysicsWorld::Adopt(Body& b) {
    // Colliders below that stood alone, or belonged to a body further up, are this body's now.
    for (Collider* c : b.sceneObject().GetComponentsInChildren<Collider>()) {
        // Pending colliders are skipped because Attach will look up their body anyway. The
        // NearestBody test below leaves alone those that have a closer body between them and this
        // one.
        if (c->world_ != this || c->pending_ || c->body_ == &b || !c->IsActiveAndEnabled()) continue;
        if (NearestBody(*c) != &b) continue;
        DestroyFixtures(*c);
        // dirty_ need not be set: Adopt runs within Flush's loop over bodies, and the loop over
        // pending colliders comes right after.
        c->pending_ = true;
    }
}

// Ties a collider to its nearest body, or to a static Box2D body of its own if there is none, and
// builds its fixtures there. Expects the old fixtures to be gone already; Rebuild sees to that.
void PhysicsWorld::Attach(Collider& c) {
    c.pending_ = false;
    Body* b = NearestBody(c);
    if (b && !b->b2_) {  // enabled after this flush began: wait for the next one
        c.pending_ = true;
        dirty_ = true;
        return;
    }
    c.body_ = b;
    const int layer = c.sceneObject().Layer();
    // Layers index the 32-entry collision table, so anything outside 0-31 is treated as layer 0.
    c.layer_ = layer >= 0 && layer < PhysicsSettings::kLayers ? layer : 0;
    Transform& t = c.transform();
    if (b) {
        b->colliders_.push_back(&c);
        // Adding or removing fixtures makes Box2D recompute the body's mass from densities, which
        // would override an authored mass; the flag has ApplyMass set it again before the step.
        b->massDirty_ = true;
        c.frame_ = FrameFor(c, b->sceneObject());
    } else {
        const Vector3 p = t.Position();
        bool tilted = false;
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = {p.x, p.y};
        def.angle = AngleOf(t.Rotation(), tilted);
        c.own_ = world_->CreateBody(&def);
        // Measured against the collider's own object, so the frame holds only its scale; position
        // and rotation are in the static body's definition.
        c.frame_ = FrameFor(c, c.sceneObject());
    }
    c.stamp_ = t.ChangeStamp();
    BuildFixtures(c);
}

void PhysicsWorld::BuildFixtures(Collider& c) {
    b2Body* host = c.body_ ? c.body_->b2_ : c.own_;
    // Receives the shapes that BuildShapes produces, one Add per shape, so one collider can own
    // several fixtures. A refused shape is reported as an error on the collider and simply yields
    // no fixture.
    struct Sink final : detail::ShapeSink {
        Collider& c;
        b2Body* host;
        Sink(Collider& collider, b2Body* body) : c(collider), host(body) {}
        void Add(const b2Shape& shape) override {
            if (!detail::ShapeKeepsInertia(c, c.body_, shape)) {
                Refuse("offset", detail::FarForItsSize());
                return;
            }
            b2FixtureDef def;
            // CreateFixture clones the shape, so the caller's may be a temporary that ends after
            // Add.
            def.shape = &shape;
            def.friction = PhysicsLimits::Checked(c.friction, PhysicsLimits::Friction(), c, "friction", 0.4f);
            def.restitution = PhysicsLimits::Checked(c.bounciness, PhysicsLimits::Bounciness(), c, "bounciness", 0);
            // Triggers weigh nothing.
            def.density = c.isTrigger ? 0 : PhysicsLimits::Checked(c.density, PhysicsLimits::Density(), c, "density", 1);
            def.isSensor = c.isTrigger;
            // The way back from a fixture to its component, which ColliderOf needs.
            def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
            c.fixtures_.push_back(host->CreateFixture(&def));
        }
        void Refuse(const char* field, const std::string& problem) override { c.ShapeError(field, problem); }
    } sink(c, host);
    c.BuildShapes(c.frame_, sink);
    // Recorded even if shapes were refused. A faulty collider is therefore not rebuilt, and its
    // error not repeated, on every step, but only once one of its values changes.
    c.applied_ = {c.isTrigger, c.offset, c.friction, c.bounciness, c.density};
    c.RememberShape();
}

// Undoes Attach. A static body of the collider's own is destroyed whole and takes its fixtures
// with it; on a shared body they are removed one by one, and the collider leaves the body's list.
// Calling it on a collider that is not attached only clears the fields.
void PhysicsWorld::DestroyFixtures(Collider& c) {
    if (c.own_) {
        world_->DestroyBody(c.own_);
        c.own_ = nullptr;
    } else if (c.body_) {
        if (c.body_->b2_)
            for (b2Fixture* f : c.fixtures_) c.body_->b2_->DestroyFixture(f);
        auto& list = c.body_->colliders_;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        c.body_->massDirty_ = true;
    }
    c.fixtures_.clear();
    c.body_ = nullptr;
}

// Attach looks for the nearest body afresh, so this also serves colliders that changed bodies. If
// that body does not exist in Box2D yet, the collider stays pending until the next Flush.
void PhysicsWorld::Rebuild(Collider& c) {
    DestroyFixtures(c);
    Attach(c);
}

// --- transforms to bodies ---

void PhysicsWorld::SyncTransforms() {
    Sync();
}

void PhysicsWorld::Sync() {
    Flush();
    Runtime* rt = Owner();
    if (!rt) return;
    // Bodies go first: a changed scale rebuilds their colliders, which also refreshes those
    // colliders' stamps and frames before the loop below looks at them.
    for (Body* b : rt->Tracked<Body>())
        if (b->b2_ && b->world_ == this) SyncBody(*b);
    for (Collider* c : rt->Tracked<Collider>()) {
        if (c->world_ != this || c->pending_ || !c->Joined()) continue;
        // A collider on the same object as its body needs no check of its own: it moves with the
        // body, and SyncBody handles its scale.
        if (c->own_ || (c->body_ && &c->body_->sceneObject() != &c->sceneObject())) SyncCollider(*c);
    }
}

void PhysicsWorld::SyncBody(Body& b) {
    Transform& t = b.transform();
    const std::uint64_t stamp = t.ChangeStamp();
    // An equal stamp means that nothing but Write has touched the transform since the last look.
    if (stamp == b.stamp_) return;
    b.stamp_ = stamp;
    const Vector3 p = t.Position();
    const float angle = AngleOf(t.Rotation(), b.tilted_);
    SceneObject* parent = b.sceneObject().Parent();
    // Only something above moved it: it travels with its parent.
    const bool carried = parent && parent == b.parent_ && t.LocalPosition() == b.local_ &&
                         t.LocalRotation() == b.localRotation_;
    b.parent_ = parent;
    b.local_ = t.LocalPosition();
    b.localRotation_ = t.LocalRotation();
    b.z_ = p.z;
    const Vector3 scale = t.LossyScale();
    if (!Near(scale, b.scale_)) {
        b.scale_ = scale;
        // A copy, because Rebuild removes each collider from b.colliders_ and appends it again,
        // which would upset a loop over the list itself.
        const std::vector<Collider*> colliders = b.colliders_;
        for (Collider* c : colliders) Rebuild(*c);
    }

    b2Body* body = b.b2_;
    const b2Vec2 target{p.x, p.y};
    // Box2D angles are not limited to one turn, so the target is the equivalent angle nearest to
    // the current one. From 3.1 to -3.1 the plain difference is -6.2; wrapped it is about 0.083,
    // giving a target of 3.183 instead of nearly a full turn backwards.
    const float targetAngle = body->GetAngle() + WrapAngle(angle - body->GetAngle());
    switch (body->GetType()) {
        case b2_staticBody:
            Place(body, target, targetAngle);
            b.Saw();
            return;
        case b2_kinematicBody:
            // The body is swept there during the step, so that it pushes what stands in its way;
            // FinishMotion then lands it on this exact pose and restores its own velocity.
            b.sweeping_ = true;
            b.sweepPosition_ = FromB2(target);
            b.sweepAngle_ = targetAngle;
            Travel(b, target, targetAngle, false);
            return;
        case b2_dynamicBody:
            // A dynamic body moved by its parent is carried along and keeps its own velocity on
            // top; one that was moved directly is teleported.
            if (carried) {
                Travel(b, target, targetAngle, true);
            } else {
                if (b.carried_) {  // a carry asked for earlier no longer applies
                    body->SetLinearVelocity(body->GetLinearVelocity() - ToB2(b.carryVelocity_));
                    body->SetAngularVelocity(body->GetAngularVelocity() - b.carryAngular_);
                    b.carried_ = false;
                }
                Place(body, target, targetAngle);
                b.Saw();
            }
            return;
    }
}

// Teleports a body without sweeping. An unchanged pose returns early, so that it does not wake
// sleeping bodies for nothing.
void PhysicsWorld::Place(b2Body* body, b2Vec2 position, float angle) {
    const b2Vec2 p = body->GetPosition();
    if (p.x == position.x && p.y == position.y && body->GetAngle() == angle) return;
    body->SetTransform(position, angle);
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    // Whatever rested against it must notice.
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

void PhysicsWorld::Travel(Body& b, b2Vec2 target, float targetAngle, bool carry) {
    // The velocity that brings the body's centre of mass, and its angle, to the new pose in one
    // step: the simulation then sweeps it there and pushes (or carries) what is in the way.
    b2Body* body = b.b2_;
    const float dt = Time::FixedDeltaTime();
    if (!(dt > 0)) return;
    // Linear velocity in Box2D is that of the centre of mass, not of the origin. A body that turns
    // about an off-centre origin needs its centre moved too, hence the rotated local centre. For
    // example, 0.1 m in a step of 0.02 s takes 5 m/s.
    const b2Vec2 centre = target + b2Mul(b2Rot(targetAngle), body->GetLocalCenter());
    const b2Vec2 v = (1.0f / dt) * (centre - body->GetWorldCenter());
    const float w = (targetAngle - body->GetAngle()) / dt;
    if (!carry) {
        body->SetLinearVelocity(v);
        body->SetAngularVelocity(w);
        body->SetAwake(true);
        return;
    }
    b2Vec2 own = body->GetLinearVelocity();
    float ownAngular = body->GetAngularVelocity();
    // The previous carry is taken out before the new one goes in, so that two syncs before one
    // step do not add up. With an own speed of 1 and a carry of 5 the body moves at 6; a second
    // sync asking for 7 gives 6 - 5 + 7 = 8, not 13.
    if (b.carried_) {
        own -= ToB2(b.carryVelocity_);
        ownAngular -= b.carryAngular_;
    }
    b.carried_ = true;
    b.carryVelocity_ = FromB2(v);
    b.carryAngular_ = w;
    body->SetLinearVelocity(own + v);
    body->SetAngularVelocity(ownAngular + w);
    body->SetAwake(true);
}

void PhysicsWorld::SyncCollider(Collider& c) {
    Transform& t = c.transform();
    const std::uint64_t stamp = t.ChangeStamp();
    if (stamp == c.stamp_) return;
    c.stamp_ = stamp;
    Body* nearest = NearestBody(c);
    if (nearest != c.body_) {  // moved under another body, or out from under its own
        Rebuild(c);
        return;
    }
    const SceneObject& frameObject = c.body_ ? c.body_->sceneObject() : c.sceneObject();
    // The frame is relative to the body, so a collider that merely moved along with its body has a
    // new stamp but the same frame, and keeps its fixtures and contacts.
    if (!Near(FrameFor(c, frameObject), c.frame_)) {
        Rebuild(c);
        return;
    }
    if (c.own_) {
        const Vector3 p = t.Position();
        bool tilted = false;
        const float angle = AngleOf(t.Rotation(), tilted);
        Place(c.own_, {p.x, p.y}, c.own_->GetAngle() + WrapAngle(angle - c.own_->GetAngle()));
    }
}

// --- authored changes ---

void PhysicsWorld::ApplyBodyChanges(Body& b) {
    b2Body* body = b.b2_;
    const Body::Applied wanted = b.Wanted();
    if (!(wanted == b.applied_)) {
        if (wanted.bodyType != b.applied_.bodyType) {
            // On turning kinematic, the present speed becomes the body's own speed, which
            // FinishMotion returns to after each sweep.
            if (wanted.bodyType == BodyType::Kinematic) {
                b.userVelocity_ = FromB2(body->GetLinearVelocity());
                b.userAngular_ = body->GetAngularVelocity();
            }
            body->SetType(ToB2(wanted.bodyType));
            b.massDirty_ = true;
        }
        using namespace PhysicsLimits;
        body->SetGravityScale(Checked(wanted.gravityScale, GravityScale(), b, "gravityScale", 1));
        body->SetLinearDamping(Checked(wanted.linearDamping, Damping(), b, "linearDamping", 0));
        body->SetAngularDamping(Checked(wanted.angularDamping, Damping(), b, "angularDamping", 0));
        body->SetBullet(wanted.bullet);
        if (wanted.fixedRotation != b.applied_.fixedRotation) body->SetFixedRotation(wanted.fixedRotation);
        body->SetSleepingAllowed(wanted.canSleep);
        if (wanted.mass != b.applied_.mass || wanted.useAutoMass != b.applied_.useAutoMass)
            b.massDirty_ = true;
        b.applied_ = wanted;
    }
    if (b.massDirty_) ApplyMass(b);
    if (b.pushes_) {
        b.pushes_ = false;
        // Each push is tested for zero because these calls also wake the body; a body that was
        // asked to start asleep would otherwise be woken by nothing.
        if (b.pendingForce_ != Vector2{}) body->ApplyForceToCenter(ToB2(b.pendingForce_), true);
        if (b.pendingImpulse_ != Vector2{}) body->ApplyLinearImpulseToCenter(ToB2(b.pendingImpulse_), true);
        if (b.pendingTorque_ != 0) body->ApplyTorque(b.pendingTorque_, true);
        if (b.pendingAngularImpulse_ != 0) body->ApplyAngularImpulse(b.pendingAngularImpulse_, true);
        b.pendingForce_ = b.pendingImpulse_ = {};
        b.pendingTorque_ = b.pendingAngularImpulse_ = 0;
    }
}

// Starts from the mass the colliders' densities give, then scales it to the authored mass unless
// useAutoMass is set. Bodies that are not dynamic have no use for a mass; if one turns dynamic
// later, the type change sets massDirty_ again.
void PhysicsWorld::ApplyMass(Body& b) {
    b.massDirty_ = false;
    b2Body* body = b.b2_;
    if (body->GetType() != b2_dynamicBody) return;
    body->ResetMassData();
    if (b.useAutoMass) return;
    if (!std::isfinite(b.mass) || !PhysicsLimits::Mass().Holds(b.mass)) {
        Log::Error(PhysicsLimits::Where(b) + ", field 'mass': " + ToText(b.mass) + " is outside " +
                   PhysicsLimits::Mass().Describe() + "; the colliders' densities decide it instead");
        return;
    }
    b2MassData md;
    body->GetMassData(&md);
    // Scale what the densities give, keeping the centre of mass and the shape of the inertia.
    const float c2 = b2Dot(md.center, md.center);
    // Box2D gives the inertia about the body's origin, so the offset part, mass times squared
    // distance, is taken off before scaling and added back with the new mass. With mass 2, centre
    // (1, 0) and inertia 3, the centred part is 1; an authored mass of 4 gives k = 2 and an
    // inertia of 1 * 2 + 4 * 1 = 6.
    const float centred = md.I - md.mass * c2;
    // Without any mass from densities, as when all colliders are triggers, k is 0 rather than a
    // division by zero.
    const float k = md.mass > 0 ? b.mass / md.mass : 0;
    md.I = centred * k + b.mass * c2;
    md.mass = b.mass;
    body->SetMassData(&md);
}

// Picks the cheapest update that will do: a new layer only refilters, friction and bounciness are
// set in place so that contacts survive, and anything that affects shape, sensor state or mass
// rebuilds the fixtures.
void PhysicsWorld::ApplyColliderChanges(Collider& c) {
    const int objectLayer = c.sceneObject().Layer();
    const int layer = objectLayer >= 0 && objectLayer < PhysicsSettings::kLayers ? objectLayer : 0;
    if (layer != c.layer_) {
        c.layer_ = layer;
        for (b2Fixture* f : c.fixtures_) f->Refilter();
    }
    const Collider::Applied& a = c.applied_;
    if (c.isTrigger != a.isTrigger || c.offset != a.offset || c.density != a.density || c.ShapeChanged()) {
        Rebuild(c);
        return;
    }
    if (c.friction == a.friction && c.bounciness == a.bounciness) return;
    const float friction = PhysicsLimits::Checked(c.friction, PhysicsLimits::Friction(), c, "friction", 0.4f);
    const float bounciness = PhysicsLimits::Checked(c.bounciness, PhysicsLimits::Bounciness(), c, "bounciness", 0);
    for (b2Fixture* f : c.fixtures_) {
        f->SetFriction(friction);
        f->SetRestitution(bounciness);
        // Box2D mixes friction and restitution when a contact begins and keeps the result, so
        // contacts already touching must be reset to feel the change. The list covers the whole
        // body, hence the test for this fixture.
        for (b2ContactEdge* e = f->GetBody()->GetContactList(); e; e = e->next) {
            b2Contact* contact = e->contact;
            if (contact->GetFixtureA() != f && contact->GetFixtureB() != f) continue;
            contact->ResetFriction();
            contact->ResetRestitution();
        }
    }
    c.applied_.friction = c.friction;
    c.applied_.bounciness = c.bounciness;
}

// --- the step ---

void PhysicsWorld::Run(Runtime& runtime) {
    runtime_ = &runtime;
    const float dt = Time::DeltaTime();
    if (autoSyncTransforms) {
        Sync();
    } else {
        // Moved transforms then wait for SyncTransforms, but newly enabled bodies and colliders
        // still join.
        Flush();
    }
    // Colliders come before bodies, because a rebuild marks the body's mass as outdated and
    // ApplyBodyChanges must settle it before the step.
    for (Collider* c : runtime.Tracked<Collider>())
        if (c->world_ == this && !c->pending_ && c->Joined()) ApplyColliderChanges(*c);
    Flush();  // colliders rebuilt above that had to wait
    for (Body* b : runtime.Tracked<Body>())
        if (b->b2_ && b->world_ == this) ApplyBodyChanges(*b);

    stepping_ = true;
    world_->Step(dt, velocityIterations, positionIterations);
    stepping_ = false;
    ++steps_;

    // Poses are written first, so that whatever Deliver reaches finds transforms that match the
    // finished step. Switching off bodies comes last.
    WriteBack();
    Deliver();
    CheckBounds();
}

// Takes the velocities that Travel lent for one step away again; left in place, the body would
// drift on after its transform or parent had stopped.
void PhysicsWorld::FinishMotion(Body& b) {
    b2Body* body = b.b2_;
    if (b.sweeping_) {
        b.sweeping_ = false;
        // Land exactly where the transform says, and go on at the body's own speed.
        const b2Vec2 p = body->GetPosition();
        if (p.x != b.sweepPosition_.x || p.y != b.sweepPosition_.y || body->GetAngle() != b.sweepAngle_)
            body->SetTransform(ToB2(b.sweepPosition_), b.sweepAngle_);
        body->SetLinearVelocity(ToB2(b.userVelocity_));
        body->SetAngularVelocity(b.userAngular_);
    }
    if (b.carried_) {
        b.carried_ = false;
        // Subtracting the carry, instead of restoring a saved speed, keeps what gravity and
        // collisions did in the step. If 1 of its own plus 5 of carry came out as 4, the body goes
        // on at -1.
        body->SetLinearVelocity(body->GetLinearVelocity() - ToB2(b.carryVelocity_));
        body->SetAngularVelocity(body->GetAngularVelocity() - b.carryAngular_);
    }
}

void PhysicsWorld::WriteBack() {
    moved_.clear();
    // Tracks whether the moved bodies differ in depth; if they all share one, as in a flat scene,
    // the sort is skipped.
    int minDepth = 1 << 30, maxDepth = -1;
    for (Body* b : Owner()->Tracked<Body>()) {
        if (!b->b2_ || b->world_ != this) continue;
        // Read before FinishMotion, which clears the flag.
        const bool swept = b->sweeping_;
        FinishMotion(*b);
        // A swept body's transform already holds its pose; the others write what changed.
        if (swept) b->Saw();
        if (swept || b->b2_->GetType() == b2_staticBody || b->Unmoved()) continue;
        const int depth = Depth(b->sceneObject());
        minDepth = std::min(minDepth, depth);
        maxDepth = std::max(maxDepth, depth);
        moved_.push_back({depth, b});
    }
    // Parents first: a child's local pose is taken against its parent's new one.
    if (minDepth != maxDepth)
        std::stable_sort(moved_.begin(), moved_.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [depth, b] : moved_) Write(*b);
}

void PhysicsWorld::Write(Body& b) {
    Transform& t = b.transform();
    // A change that waits for a sync wins over the simulation.
    if (t.ChangeStamp() != b.stamp_) return;
    const b2Transform& xf = b.b2_->GetTransform();
    const float angle = b.b2_->GetAngle();
    const Vector3 now = t.Position();
    // Box2D knows no z, so the remembered one is put back. Values that did not change are not
    // written, which spares the transform a needless change.
    if (now.x != xf.p.x || now.y != xf.p.y) t.SetPosition({xf.p.x, xf.p.y, b.z_});
    if (angle != b.seenAngle_) t.SetRotation(detail::WithAngle(t.Rotation(), angle, b.tilted_));
    // Taken after the writes above; with the old stamp, the next Sync would mistake the
    // simulation's own result for a move by the game.
    b.stamp_ = t.ChangeStamp();
    b.local_ = t.LocalPosition();
    b.localRotation_ = t.LocalRotation();
    b.parent_ = b.sceneObject().Parent();
    b.Saw();
}

// Switches off bodies that ended the step outside the world bounds. Sleeping bodies are not looked
// at. The edges belong to the world: with the default bounds, x = 1000 stays and x = 1000.5 goes.
void PhysicsWorld::CheckBounds() {
    std::vector<Ref<Body>> gone;
    for (Body* b : Owner()->Tracked<Body>()) {
        if (!b->b2_ || b->world_ != this || !b->b2_->IsAwake()) continue;
        const b2Vec2 p = b->b2_->GetPosition();
        const bool inside = p.x >= settings_.worldMin.x && p.x <= settings_.worldMax.x &&
                            p.y >= settings_.worldMin.y && p.y <= settings_.worldMax.y;
        // Collected first and handled afterwards, since SetActive can change the list being
        // walked. A NaN position fails every comparison and so counts as outside.
        if (!inside) gone.emplace_back(b);
    }
    for (const Ref<Body>& ref : gone) {
        Body* b = ref.Get();
        // Switching off an earlier entry, such as a parent, may already have destroyed this body
        // or taken it out of the simulation.
        if (!b || !b->b2_) continue;
        const b2Vec2 p = b->b2_->GetPosition();
        Log::Warning("Physics: '" + b->sceneObject().Name() + "' left the world at (" + ToText(p.x) + ", " +
                     ToText(p.y) + ") and was switched off");
        ++leftTheWorld_;
        b->sceneObject().SetActive(false);
    }
}

}  // namespace engine
