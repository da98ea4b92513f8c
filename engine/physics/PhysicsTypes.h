#pragma once

namespace engine {

// Registers the authored types of engine/physics: bodies, colliders, the trigger log.
void RegisterPhysicsTypes();

}  // namespace engine
