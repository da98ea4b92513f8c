#pragma once

namespace engine {

// Registers the debug views with their authored fields: PhysicsDebugView.
void RegisterDebugViewTypes();

}  // namespace engine
