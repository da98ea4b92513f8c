/*
 * Collects the contacts that begin and end during a step and turns them into component callbacks
 * once the step is over. Record copies what it needs out of the Box2D contact into events_,
 * because that contact may be gone by the time of delivery. Deliver then takes the whole queue and
 * calls Tell twice per event, once from each side. Record works only while stepping_ is set, and
 * Tell reuses receivers_ and collision_ as scratch space, which holds up only because delivering_
 * keeps a second delivery from starting inside the first.
 */
#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldParts.h"

namespace engine {

using detail::ColliderOf;
using detail::FromB2;

void PhysicsWorld::Record(b2Contact* contact, bool begin) {
    // Contacts also end when a body or collider leaves outside the step: those go unreported.
    if (!stepping_) return;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Event e;
    e.a = ColliderOf(fa);
    e.b = ColliderOf(fb);
    e.begin = begin;
    e.trigger = fa->IsSensor() || fb->IsSensor();
    // The midpoint between the two centres of mass stands in for a contact point where there is
    // none: for triggers, for ends and for a manifold without points.
    b2Vec2 at = 0.5f * (fa->GetBody()->GetWorldCenter() + fb->GetBody()->GetWorldCenter());
    if (begin && !e.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.pointCount = contact->GetManifold()->pointCount;
        for (int i = 0; i < e.pointCount; ++i) e.points[i] = FromB2(wm.points[i]);
        e.normal = FromB2(wm.normal);
        if (e.pointCount > 0) at = wm.points[0];
    }
    // B's velocity seen from A, spin included. Tell keeps the sign for A and flips it, with the
    // normal, for B, so either side gets the other's motion relative to itself.
    e.relativeVelocity = FromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(at) -
                                fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
    events_.push_back(std::move(e));
}

void PhysicsWorld::Deliver() {
    if (events_.empty() || delivering_) return;
    delivering_ = true;
    // Moved out before the loop, so that an event queued by a callback would land in events_ for a
    // later delivery and not in the vector being walked.
    std::vector<Event> events = std::move(events_);
    events_.clear();
    for (const Event& e : events) {
        // Each side's callbacks may switch off or destroy either collider: look again each time.
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (!a || !b || !a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) continue;
        Tell(*a, *b, e, true);
        a = e.a.Get();
        b = e.b.Get();
        if (!a || !b || !a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) continue;
        Tell(*b, *a, e, false);
    }
    delivering_ = false;
}

void PhysicsWorld::Tell(Collider& self, Collider& other, const Event& e, bool sideA) {
    // The collider's own object hears it, and its body's object when that is another one.
    receivers_.clear();
    auto gather = [this](const SceneObject& o) {
        for (std::size_t i = 0, n = o.ComponentCount(); i < n; ++i) receivers_.emplace_back(o.ComponentAt(i));
    };
    gather(self.sceneObject());
    if (Body* body = self.AttachedBody(); body && &body->sceneObject() != &self.sceneObject())
        gather(body->sceneObject());

    if (!e.trigger) {
        Collision& c = collision_;
        c.collider = &other;
        c.otherCollider = &self;
        c.body = other.AttachedBody();
        const float sign = sideA ? 1.0f : -1.0f;
        c.relativeVelocity = e.relativeVelocity * sign;
        c.contacts.clear();
        if (e.begin)
            for (int i = 0; i < e.pointCount; ++i) c.contacts.push_back({e.points[i], e.normal * sign});
    }
    const Ref<Collider> otherRef(&other);
    Runtime* rt = Owner();
    // A callback may destroy any of these components or the other collider, so both are looked up
    // again for each receiver.
    for (const Ref<Component>& ref : receivers_) {
        Component* target = ref.Get();
        Collider* o = otherRef.Get();
        if (!o) return;
        if (!target || !target->IsActiveAndEnabled()) continue;
        if (e.trigger) {
            if (e.begin)
                rt->Guard(target, "OnTriggerEnter", [&] { target->OnTriggerEnter(*o); });
            else
                rt->Guard(target, "OnTriggerExit", [&] { target->OnTriggerExit(*o); });
        } else {
            const Collision& collision = collision_;  // deliveries never nest
            if (e.begin)
                rt->Guard(target, "OnCollisionEnter", [&] { target->OnCollisionEnter(collision); });
            else
                rt->Guard(target, "OnCollisionExit", [&] { target->OnCollisionExit(collision); });
        }
    }
}

}  // namespace engine
