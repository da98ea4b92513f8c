/*
 * Makes the physics overlay known to the global type registry, with `shown` as its registered
 * field.
 */
#include "engine/debug/DebugViewTypes.h"

#include "engine/debug/PhysicsDebugView.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void RegisterDebugViewTypes() {
    TypeRegistry::Global().Component<PhysicsDebugView>("PhysicsDebugView").Field("shown", &PhysicsDebugView::shown);
}

}  // namespace engine
