#pragma once
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

namespace Tovani {

// Hands its object's contact notifications to callbacks set by code; unset ones drop them.
class CollisionEvents : public engine::Component {
public:
    engine::Event<const engine::Collision&> CollisionEnterEvent;
    engine::Event<const engine::Collision&> CollisionExitEvent;
    engine::Event<engine::Collider&> TriggerEnterEvent;
    engine::Event<engine::Collider&> TriggerExitEvent;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace Tovani
