/*
 * Relays the four contact notifications one to one: each override tests its own event and, if that
 * is set, raises it with the very reference it received.
 */
#include "toolkit/CollisionEvents.h"

namespace Tovani {

void CollisionEvents::OnCollisionEnter(const engine::Collision& collision) {
    if (CollisionEnterEvent) CollisionEnterEvent(collision);
}

void CollisionEvents::OnCollisionExit(const engine::Collision& collision) {
    if (CollisionExitEvent) CollisionExitEvent(collision);
}

void CollisionEvents::OnTriggerEnter(engine::Collider& other) {
    if (TriggerEnterEvent) TriggerEnterEvent(other);
}

void CollisionEvents::OnTriggerExit(engine::Collider& other) {
    if (TriggerExitEvent) TriggerExitEvent(other);
}

}  // namespace Tovani
