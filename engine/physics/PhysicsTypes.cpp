/*
 * Describes the physics components to the global type registry, so that authored scene data can
 * set their fields by name. A numeric field may carry a range from PhysicsLimits; mass, damping,
 * gravity scale, friction, bounciness and density are held to the same ranges again when
 * PhysicsWorld hands the values to Box2D. Collider is registered as a component of its own, and
 * the concrete shapes build on it. The project file's "physics" section is hooked in here as well.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/TriggerLog.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/detail/Project.h"

namespace engine {

void RegisterPhysicsTypes() {
    auto& r = TypeRegistry::Global();
    r.Enum<BodyType>(
        "BodyType",
        {{"Dynamic", BodyType::Dynamic}, {"Kinematic", BodyType::Kinematic}, {"Static", BodyType::Static}});
    using namespace PhysicsLimits;
    r.Component<Body>("Body")
        .Field("bodyType", &Body::bodyType)
        .Field("useAutoMass", &Body::useAutoMass)
        .Field("mass", &Body::mass, Mass())
        .Field("gravityScale", &Body::gravityScale, GravityScale())
        .Field("linearDamping", &Body::linearDamping, Damping())
        .Field("angularDamping", &Body::angularDamping, Damping())
        .Field("bullet", &Body::bullet)
        .Field("fixedRotation", &Body::fixedRotation)
        .Field("canSleep", &Body::canSleep)
        .Placed(&CheckBodyPlaced)
        .MaxPerLoad(kMaxBodiesPerLoad);
    // Shared by the three shapes below, which take these fields over through Inherits; a field
    // added here therefore reaches box, circle and edge colliders alike.
    r.Component<Collider>("Collider")
        .Field("isTrigger", &Collider::isTrigger)
        .Field("offset", &Collider::offset, Coordinate())
        .Field("friction", &Collider::friction, Friction())
        .Field("bounciness", &Collider::bounciness, Bounciness())
        .Field("density", &Collider::density, Density())
        .Placed(&CheckColliderPlaced);
    r.Component<BoxCollider>("BoxCollider")
        .Inherits<Collider>()
        .Field("size", &BoxCollider::size, Length())
        .Field("edgeRadius", &BoxCollider::edgeRadius, Length());
    r.Component<CircleCollider>("CircleCollider")
        .Inherits<Collider>()
        .Field("radius", &CircleCollider::radius, NumberRange{0, Reach(), true});
    r.Component<EdgeCollider>("EdgeCollider")
        .Inherits<Collider>()
        .Field("points", &EdgeCollider::points, Coordinate())
        .Field("loop", &EdgeCollider::loop);
    detail::RegisterProjectSection("physics", [](const std::string& text, const std::array<std::string, 32>& layers,
                                                 std::vector<std::string>& errors) {
        // The parsed settings are dropped: this callback wants only the problems that Parse adds
        // to `errors`. A world gets its own settings through its constructor.
        PhysicsSettings::Parse(text, layers, errors);
    });
    r.Component<TriggerLog>("TriggerLog").Field("tag", &TriggerLog::tag);
}

}  // namespace engine
