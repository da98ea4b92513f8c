/*
 * Answers ray, point and box queries against the Box2D world, and draws that world as debug lines.
 * Each query first brings waiting changes in, through Sync when autoSyncTransforms is set and
 * through Flush otherwise, then drops the fixtures that Wanted refuses and answers with colliders,
 * not fixtures. Ties and list order are settled by the collider's serial. AppendDebugLines does
 * not sync, so it shows bodies where Box2D last had them.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldParts.h"

namespace engine {

using detail::ColliderOf;
using detail::FromB2;
using detail::ToB2;

namespace {

// "Unlimited" rays stop here, far beyond any level.
constexpr float kLongestRay = 100000;

// The shift needs a layer from 0 to 31, which holds because Attach and ApplyColliderChanges store
// 0 for a layer outside that range. With the mask 5 (binary 101), layers 0 and 2 pass and layer 1
// does not.
bool Wanted(const b2Fixture* f, std::uint32_t layerMask, bool hitTriggers, int layer) {
    if (f->IsSensor() && !hitTriggers) return false;
    return (layerMask & (1u << static_cast<unsigned>(layer))) != 0;
}

// The lower creation serial wins a tie, so that results never depend on Box2D's tree layout.
bool Better(float distance, const Collider* c, float bestDistance, const Collider* best) {
    return !best || distance < bestDistance || (distance == bestDistance && c->Serial() < best->Serial());
}

}  // namespace

bool PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float maxDistance, std::uint32_t layerMask,
                           RaycastHit& hit) {
    autoSyncTransforms ? Sync() : Flush();
    const float length = direction.Magnitude();
    // The comparisons are negated so that NaN is turned away too: it fails every comparison. An
    // infinite maxDistance passes and is capped below.
    if (!(length > 0) || !std::isfinite(length) || !(maxDistance > 0)) return false;
    const float reach = std::isinf(maxDistance) ? kLongestRay : maxDistance;
    const Vector2 d = direction / length;

    struct Callback final : b2RayCastCallback {
        std::uint32_t mask;
        bool triggers;
        const Collider* best = nullptr;
        float bestFraction = 2;
        b2Vec2 point, normal;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
            const Collider* c = ColliderOf(f);
            // To Box2D, -1 means: ignore this fixture and go on with the ray as long as it was.
            if (!Wanted(f, mask, triggers, c->layer_)) return -1;
            if (Better(fraction, c, bestFraction, best)) {
                best = c;
                bestFraction = fraction;
                point = p;
                normal = n;
            }
            // Clips the ray to this hit. Fixtures farther away drop out, while one at the same
            // fraction can still be reported and go through the tie rule in Better.
            return fraction;
        }
    } cb;
    cb.mask = layerMask;
    cb.triggers = queriesHitTriggers;
    world_->RayCast(&cb, ToB2(origin), ToB2(origin + d * reach));
    if (!cb.best) return false;
    hit.collider = const_cast<Collider*>(cb.best);
    hit.point = FromB2(cb.point);
    hit.normal = FromB2(cb.normal);
    hit.fraction = cb.bestFraction;
    // The fraction counts along the ray as cast. From (0, 0) in direction (0, 2) with maxDistance
    // 10, d is (0, 1); a hit at y = 4 gives fraction 0.4 and distance 4. For an unlimited ray the
    // fraction is a share of kLongestRay.
    hit.distance = cb.bestFraction * reach;
    return true;
}

// Treats each collider as a flat figure lying at its transform's z: finds where the ray crosses
// that plane, then tests the crossing point in 2D. Box2D's tree knows no z, so this walks every
// fixture of every body, and its cost grows with the world.
bool PhysicsWorld::GetRayIntersection(Vector3 origin, Vector3 direction, float maxDistance,
                                      std::uint32_t layerMask, RaycastHit& hit) {
    autoSyncTransforms ? Sync() : Flush();
    const float length = direction.Magnitude();
    if (!(length > 0) || !std::isfinite(length) || !(maxDistance > 0)) return false;
    const Vector3 d = direction / length;
    if (d.z == 0) return false;  // along the plane: it meets no collider's own plane
    const float reach = std::isinf(maxDistance) ? kLongestRay : maxDistance;
    const Collider* best = nullptr;
    float bestDistance = 0;
    Vector2 bestPoint;
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            const Collider* c = ColliderOf(f);
            if (!Wanted(f, layerMask, queriesHitTriggers, c->layer_)) continue;
            // From z = -10 with d = (0.6, 0, 0.8), a collider at z = 0 gives t = 10 / 0.8 = 12.5
            // and a crossing 7.5 to the right of the origin. A negative t lies behind the origin.
            const float t = (c->transform().Position().z - origin.z) / d.z;
            if (t < 0 || t > reach) continue;
            const Vector3 p = origin + d * t;
            // Box2D's TestPoint is false for edge shapes, which have no inside, so they are not
            // found here or by OverlapPoint.
            if (!f->TestPoint({p.x, p.y}) || !Better(t, c, bestDistance, best)) continue;
            best = c;
            bestDistance = t;
            bestPoint = {p.x, p.y};
        }
    }
    if (!best) return false;
    hit.collider = const_cast<Collider*>(best);
    hit.point = bestPoint;
    // The ray goes through the collider's face and not its outline, so there is no 2D normal to
    // give.
    hit.normal = {};
    hit.distance = bestDistance;
    hit.fraction = bestDistance / reach;
    return true;
}

namespace {

// Fixtures whose boxes touch an area, then tested exactly by the caller.
struct AreaQuery final : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
        found.push_back(f);
        // True keeps the query going. The tree's boxes are larger than the shapes, so a fixture
        // found here need not touch the area.
        return true;
    }
};

void SortUnique(std::vector<Collider*>& colliders) {
    std::sort(colliders.begin(), colliders.end(),
              [](const Collider* x, const Collider* y) { return x->Serial() < y->Serial(); });
    // std::unique drops only neighbours. Sorting by serial puts repeats of one collider, such as
    // one with several fixtures, next to each other first.
    colliders.erase(std::unique(colliders.begin(), colliders.end()), colliders.end());
}

}  // namespace

Collider* PhysicsWorld::OverlapPoint(Vector2 point, std::uint32_t layerMask) {
    autoSyncTransforms ? Sync() : Flush();
    AreaQuery q;
    // This small box only picks candidates; TestPoint below decides on the exact point. Of several
    // hits, the collider with the lowest serial wins.
    b2AABB box;
    box.lowerBound = {point.x - b2_linearSlop, point.y - b2_linearSlop};
    box.upperBound = {point.x + b2_linearSlop, point.y + b2_linearSlop};
    world_->QueryAABB(&q, box);
    Collider* best = nullptr;
    for (b2Fixture* f : q.found) {
        Collider* c = ColliderOf(f);
        if (!Wanted(f, layerMask, queriesHitTriggers, c->layer_) || !f->TestPoint(ToB2(point))) continue;
        if (!best || c->Serial() < best->Serial()) best = c;
    }
    return best;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vector2 center, Vector2 size, float angle,
                                                std::uint32_t layerMask) {
    autoSyncTransforms ? Sync() : Flush();
    std::vector<Collider*> out;
    if (!(size.x > 0) || !(size.y > 0)) return out;
    b2PolygonShape area;
    // SetAsBox takes half sizes, so a size of (4, 2) becomes 2 and 1. Centre and turn go into the
    // shape's own vertices, which is why the identity serves as its transform from here on.
    area.SetAsBox(size.x / 2, size.y / 2, ToB2(center), angle * detail::kDegToRad);
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    area.ComputeAABB(&box, identity, 0);
    AreaQuery q;
    world_->QueryAABB(&q, box);
    for (b2Fixture* f : q.found) {
        Collider* c = ColliderOf(f);
        if (!Wanted(f, layerMask, queriesHitTriggers, c->layer_)) continue;
        const b2Shape* shape = f->GetShape();
        for (int child = 0; child < shape->GetChildCount(); ++child)
            if (b2TestOverlap(shape, child, &area, 0, f->GetBody()->GetTransform(), identity)) {
                out.push_back(c);
                // One overlapping child is enough to count the collider.
                break;
            }
    }
    SortUnique(out);
    return out;
}

// --- the debug view ---

namespace {

void Outline(const b2Shape& shape, const b2Transform& xf, Color color, std::vector<DebugLine>& out) {
    auto world = [&xf](b2Vec2 p) { return FromB2(b2Mul(xf, p)); };
    switch (shape.GetType()) {
        case b2Shape::e_circle: {
            const auto& circle = static_cast<const b2CircleShape&>(shape);
            constexpr int kSegments = 16;
            const float r = circle.m_radius;
            b2Vec2 prev = circle.m_p + b2Vec2(r, 0);
            for (int i = 1; i <= kSegments; ++i) {
                // Each segment spans 22.5 degrees. At i = 4 the angle is a quarter turn and the
                // point lies r above the centre; i = 16 comes back to the start and closes the
                // circle.
                const float a = 2 * detail::kPi * static_cast<float>(i) / kSegments;
                const b2Vec2 next = circle.m_p + b2Vec2(r * std::cos(a), r * std::sin(a));
                out.push_back({world(prev), world(next), color});
                prev = next;
            }
            out.push_back({world(circle.m_p), world(circle.m_p + b2Vec2(r, 0)), color});  // shows the turn
            break;
        }
        case b2Shape::e_polygon: {
            const auto& polygon = static_cast<const b2PolygonShape&>(shape);
            // The remainder closes the outline: with 4 vertices, i = 3 joins vertex 3 to vertex 0.
            for (int i = 0; i < polygon.m_count; ++i)
                out.push_back({world(polygon.m_vertices[i]),
                               world(polygon.m_vertices[(i + 1) % polygon.m_count]), color});
            break;
        }
        case b2Shape::e_edge: {
            const auto& edge = static_cast<const b2EdgeShape&>(shape);
            out.push_back({world(edge.m_vertex1), world(edge.m_vertex2), color});
            break;
        }
        default:
            break;
    }
}

}  // namespace

void PhysicsWorld::AppendDebugLines(std::vector<DebugLine>& out) const {
    for (const b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
        Color color = kStaticColor;
        if (body->GetType() == b2_kinematicBody) color = kKinematicColor;
        if (body->GetType() == b2_dynamicBody) color = body->IsAwake() ? kDynamicColor : kSleepingColor;
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            Outline(*f->GetShape(), body->GetTransform(), f->IsSensor() ? kTriggerColor : color, out);
    }
    constexpr float kMark = 0.05f, kNormal = 0.25f;
    for (const b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
        // Box2D's list also holds pairs whose boxes overlap while the shapes do not meet, hence
        // the IsTouching test.
        if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        for (int i = 0; i < c->GetManifold()->pointCount; ++i) {
            const Vector2 p = FromB2(wm.points[i]);
            // Two crossing diagonals mark the point, and a third line runs from it along the
            // normal.
            out.push_back({p - Vector2{kMark, kMark}, p + Vector2{kMark, kMark}, kContactColor});
            out.push_back({p - Vector2{kMark, -kMark}, p + Vector2{kMark, -kMark}, kContactColor});
            out.push_back({p, p + FromB2(wm.normal) * kNormal, kContactColor});
        }
    }
}

}  // namespace engine
