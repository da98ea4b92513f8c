/*
 * Tells the global TypeRegistry which physics components exist and which of their members are
 * authored, pairing each text name with a member pointer. BodyType is registered ahead of Body,
 * which has a field of that type, and Collider ahead of the three shapes that inherit its fields.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/TriggerLog.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void RegisterPhysicsTypes() {
    auto& r = TypeRegistry::Global();
    // The strings stand apart from the C++ names: renaming an enumerator or a member leaves its
    // registered name as it was until the string is changed as well.
    r.Enum<BodyType>(
        "BodyType",
        {{"Dynamic", BodyType::Dynamic}, {"Kinematic", BodyType::Kinematic}, {"Static", BodyType::Static}});
    r.Component<Body>("Body")
        .Field("bodyType", &Body::bodyType)
        .Field("useAutoMass", &Body::useAutoMass)
        .Field("mass", &Body::mass)
        .Field("gravityScale", &Body::gravityScale)
        .Field("linearDamping", &Body::linearDamping)
        .Field("angularDamping", &Body::angularDamping)
        .Field("bullet", &Body::bullet)
        .Field("fixedRotation", &Body::fixedRotation)
        .Field("canSleep", &Body::canSleep);
    r.Component<Collider>("Collider")
        .Field("isTrigger", &Collider::isTrigger)
        .Field("offset", &Collider::offset)
        .Field("friction", &Collider::friction)
        .Field("bounciness", &Collider::bounciness)
        .Field("density", &Collider::density);
    // The settings common to all shapes are listed once, on Collider; a shape adds only its own.
    r.Component<BoxCollider>("BoxCollider")
        .Inherits<Collider>()
        .Field("size", &BoxCollider::size)
        .Field("edgeRadius", &BoxCollider::edgeRadius);
    r.Component<CircleCollider>("CircleCollider")
        .Inherits<Collider>()
        .Field("radius", &CircleCollider::radius);
    r.Component<EdgeCollider>("EdgeCollider")
        .Inherits<Collider>()
        .Field("points", &EdgeCollider::points)
        .Field("loop", &EdgeCollider::loop);
    r.Component<TriggerLog>("TriggerLog").Field("tag", &TriggerLog::tag);
}

}  // namespace engine
