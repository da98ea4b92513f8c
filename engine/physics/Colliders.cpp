/*
 * Turns authored collider values into Box2D shapes and ties a collider's enabling, disabling and
 * destruction to the physics world. BuildShapes carries points through the frame into body space,
 * checks them against Reach and ShortestEdge, and hands the sink either shapes or the field at
 * fault; a refusal returns before any shape is added. The two functions at the end resolve
 * references to colliders that may be gone by then.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/detail/Box2D.h"

namespace engine {

using detail::ToB2;

namespace {

using PhysicsLimits::Reach;
using PhysicsLimits::ShortestEdge;

// NaN fails both comparisons, so a broken coordinate counts as out of reach.
bool Within(b2Vec2 p) {
    return std::fabs(p.x) <= Reach() && std::fabs(p.y) <= Reach();
}

std::string Metres(float v) {
    return ToText(v) + " m";  // float digits: "41943.04 m"
}

const char* const kTooFar = "places the shape farther than the physics reaches from its body";

}  // namespace

// OnDisable clears world_, so a collider disabled before its destruction is not withdrawn twice.
Collider::~Collider() {
    if (world_) world_->Withdraw(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Enlist(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Withdraw(*this);
    world_ = nullptr;
}

// Box2D's edge shapes have no inside, so an EdgeCollider answers false for every point, as does a
// collider without fixtures.
bool Collider::OverlapPoint(Vector2 point) const {
    for (const b2Fixture* f : fixtures_)
        if (f->TestPoint(ToB2(point))) return true;
    return false;
}

void Collider::ShapeError(const char* field, const std::string& problem) const {
    Log::Error(PhysicsLimits::Where(*this) + ", field '" + field + "': " + problem +
               "; the collider is left out of the simulation");
}

void BoxCollider::BuildShapes(const detail::ShapeFrame& frame, detail::ShapeSink& out) const {
    const float hx = size.x / 2, hy = size.y / 2;
    const Vector2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    b2Vec2 points[4];
    for (int i = 0; i < 4; ++i) points[i] = ToB2(frame.Apply(offset + corners[i]));
    // Area of the placed parallelogram, from two of its sides.
    const b2Vec2 u = points[1] - points[0], v = points[3] - points[0];
    // A size of 2 by 1 in an unscaled frame gives 2. A shear can lay both sides along one line:
    // they keep a length, but the area is 0. A mirrored frame makes the cross product negative,
    // hence the absolute value.
    const float area = std::fabs(b2Cross(u, v));
    const float rounding = std::max(0.0f, edgeRadius) * frame.MaxScale();
    if (u.Length() > Reach() || v.Length() > Reach() || std::isinf(area)) {
        out.Refuse("size", "is larger (as scaled) than the physics reaches, " + Metres(Reach()));
        return;
    }
    // Negated comparisons, so that NaN, which slips through the test above, is refused here.
    if (!(u.Length() >= ShortestEdge()) || !(v.Length() >= ShortestEdge()) || !(area > 0)) {
        out.Refuse("size", "is too small (or scaled to nothing): each side needs at least " + Metres(ShortestEdge()));
        return;
    }
    for (const b2Vec2& p : points)
        if (!Within(p)) {
            out.Refuse("offset", kTooFar);
            return;
        }
    if (!(rounding <= Reach())) {
        out.Refuse("edgeRadius", "is larger (as scaled) than the physics reaches, " + Metres(Reach()));
        return;
    }
    b2PolygonShape shape;
    shape.Set(points, 4);
    shape.m_radius = b2_polygonRadius + rounding;
    out.Add(shape);
}

void CircleCollider::BuildShapes(const detail::ShapeFrame& frame, detail::ShapeSink& out) const {
    const float r = radius * frame.MaxScale();
    if (r > Reach()) {
        out.Refuse("radius", "is larger (as scaled) than the physics reaches, " + Metres(Reach()));
        return;
    }
    // A negative radius and NaN end here too.
    if (!(r >= ShortestEdge() / 2)) {
        out.Refuse("radius", "is too small (or scaled to nothing): it needs at least " + Metres(ShortestEdge() / 2));
        return;
    }
    const b2Vec2 centre = ToB2(frame.Apply(offset));
    if (!Within(centre)) {
        out.Refuse("offset", kTooFar);
        return;
    }
    b2CircleShape shape;
    shape.m_p = centre;
    shape.m_radius = r;
    out.Add(shape);
}

void EdgeCollider::BuildShapes(const detail::ShapeFrame& frame, detail::ShapeSink& out) const {
    if (points.size() < 2) {
        out.Refuse("points", "needs at least two points");
        return;
    }
    const std::size_t n = points.size();
    for (const Vector2& p : points)
        if (!Within(ToB2(frame.Apply(offset + p)))) {
            out.Refuse("points", kTooFar);
            return;
        }
    // With loop, four points give four segments, the last running from index 3 back to 0; without
    // it, three. Two points give one segment either way, since closing them would lay the same
    // edge twice.
    const std::size_t segments = loop && n > 2 ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        const b2Vec2 a = ToB2(frame.Apply(offset + points[i]));
        const b2Vec2 b = ToB2(frame.Apply(offset + points[(i + 1) % n]));
        if (!((b - a).Length() >= ShortestEdge())) continue;  // a repeated point: nothing to collide with
        b2EdgeShape shape;
        shape.SetTwoSided(a, b);
        out.Add(shape);
    }
}

SceneObject* Collision::OtherObject() const {
    Collider* c = collider.Get();
    return c ? &c->sceneObject() : nullptr;
}

Body* RaycastHit::AttachedBody() const {
    Collider* c = collider.Get();
    // nullptr means either that the collider is gone or that it has no body.
    return c ? c->AttachedBody() : nullptr;
}

}  // namespace engine
