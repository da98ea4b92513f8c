#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace engine {

// Base of the 2-D colliders. The physics bridge (Box2D) creates their fixtures; a trigger reports
// overlaps instead of colliding.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vector2 offset;
};

}  // namespace engine
