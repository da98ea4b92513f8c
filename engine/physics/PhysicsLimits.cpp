/*
 * Holds the numeric ranges the physics accepts and checks whether colliders and bodies are placed
 * where it can simulate them. A collider is checked by a dry run: its own BuildShapes runs into a
 * CheckSink, which keeps the problems and discards the shapes. The inertia rule in that sink is
 * also offered through engine::detail, so other code can apply the same test to a shape.
 */
#include "engine/physics/PhysicsLimits.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/detail/Box2D.h"
#include "engine/physics/detail/WorldParts.h"

namespace engine::PhysicsLimits {

namespace {

std::string ObjectPath(const SceneObject& o) {
    std::string path = o.Name();
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

// The body a collider joins: the nearest enabled one on its object or above (see Collider).
const Body* HostOf(const Collider& c) {
    // A disabled body does not end the search: the walk goes on to the parents, and the collider
    // may join a body farther up.
    for (const SceneObject* o = &c.sceneObject(); o; o = o->Parent())
        if (const Body* b = o->GetComponent<Body>(); b && b->Enabled()) return b;
    return nullptr;
}

bool Spins(const Body* b) {
    return b && b->bodyType == BodyType::Dynamic && !b->fixedRotation;
}

// Box2D takes a body's inertia about its centre as the inertia about its origin less m·c², in
// floats: a shape far from the origin for its size leaves nothing (or less than nothing), and Box2D
// stops. A thousandth of the total kept is far above what float rounding can eat.
constexpr float kKeptInertia = 1e-3f;

// Mass and inertia both grow with density, so the ratio is the same at any density and 1 will do.
// For a disc of radius 0.5 whose centre is 10 m out, the centred share is 0.125 / 100.125, about
// 0.00125, and passes; at 12 m it is 0.125 / 144.125, about 0.00087, and fails.
bool KeepsInertia(const b2Shape& shape) {
    b2MassData md;
    shape.ComputeMass(&md, 1.0f);
    if (!(md.mass > 0)) return true;  // edges weigh nothing
    const float centred = md.I - md.mass * b2Dot(md.center, md.center);
    return std::isfinite(md.I) && centred >= kKeptInertia * md.I;
}

class CheckSink final : public detail::ShapeSink {
public:
    CheckSink(const Collider& c, std::vector<PlacementProblem>& out) : c_(c), out_(out), host_(HostOf(c)) {}
    void Add(const b2Shape& shape) override {
        if (InertiaProblem(c_, host_, shape)) out_.push_back({"offset", kFarForItsSize});
    }
    void Refuse(const char* field, const std::string& problem) override { out_.push_back({field, problem}); }
    const Body* Host() const { return host_; }

    static constexpr const char* kFarForItsSize =
        "places the shape too far from its body's origin for its size (more than about 20 times it), so "
        "the body cannot turn";
    // Static, so that it can be asked without a sink. Bodies that cannot turn, triggers and
    // colliders of zero density are exempt from the inertia test.
    static bool InertiaProblem(const Collider& c, const Body* host, const b2Shape& shape) {
        return Spins(host) && !c.isTrigger && c.density > 0 && !KeepsInertia(shape);
    }

private:
    const Collider& c_;
    std::vector<PlacementProblem>& out_;
    const Body* host_;
};

}  // namespace

float Reach() {
    // Where a float's spacing grows past the slop: 2^23 slops from the origin.
    return b2_linearSlop * 8388608.0f;
}

float ShortestEdge() {
    return 2 * b2_linearSlop;
}

// The third argument leaves out the lower bound itself: a mass of 0 is outside the range.
NumberRange Mass() {
    return {0, 1e6, true};
}
NumberRange GravityScale() {
    return {-100, 100};
}
NumberRange Damping() {
    return {0, 100};
}
NumberRange Friction() {
    return {0, 100};
}
NumberRange Bounciness() {
    return {0, 1};
}
NumberRange Density() {
    return {0, 1e6};
}
NumberRange Length() {
    return {0, Reach()};
}
NumberRange Coordinate() {
    return {-Reach(), Reach()};
}

// typeid looks through the reference to the object's real class, so the message names BoxCollider
// rather than Component.
std::string Where(const Component& component) {
    return "object '" + ObjectPath(component.sceneObject()) + "', component '" +
           TypeRegistry::Global().NameOf(typeid(component)) + "'";
}

// A value out of range is replaced, not clamped: friction 150 against 0 to 100 yields the
// fallback, not 100. The fallback is not tested, so the caller must pass one within the range.
float Checked(float value, const NumberRange& range, const Component& owner, const char* field, float fallback) {
    if (std::isfinite(value) && range.Holds(value)) return value;
    Log::Error(Where(owner) + ", field '" + field + "': " + ToText(value) + " is outside " + range.Describe() +
               "; the physics uses " + ToText(fallback));
    return fallback;
}

}  // namespace engine::PhysicsLimits

namespace engine::detail {

// The host comes from the caller here instead of being looked up from the collider.
bool ShapeKeepsInertia(const Collider& c, const Body* host, const b2Shape& shape) {
    return !PhysicsLimits::CheckSink::InertiaProblem(c, host, shape);
}

const char* FarForItsSize() {
    return PhysicsLimits::CheckSink::kFarForItsSize;
}

}  // namespace engine::detail

namespace engine::PhysicsLimits {

void CheckColliderPlaced(const engine::Component& component, std::vector<PlacementProblem>& out) {
    const auto& c = static_cast<const Collider&>(component);
    CheckSink sink(c, out);
    // Shapes are measured from the origin of the body that will carry them; a collider without one
    // uses its own object.
    const SceneObject& frameObject = sink.Host() ? sink.Host()->sceneObject() : c.sceneObject();
    c.BuildShapes(detail::FrameFor(c, frameObject), sink);
}

void CheckBodyPlaced(const engine::Component& component, std::vector<PlacementProblem>& out) {
    const auto& b = static_cast<const Body&>(component);
    if (!b.Enabled()) return;
    const PhysicsSettings& settings = PhysicsSettings::Project();
    const Vector3 p = b.transform().Position();
    // Positions exactly on the bounds pass, and the negation makes NaN a problem as well. The
    // field name is left empty because the position belongs to the transform, not to a field of
    // Body.
    if (!(p.x >= settings.worldMin.x && p.x <= settings.worldMax.x && p.y >= settings.worldMin.y &&
          p.y <= settings.worldMax.y))
        out.push_back({"", "starts at (" + ToText(p.x) + ", " + ToText(p.y) +
                               "), outside the world bounds of project.json, where it is switched off at once"});
}

}  // namespace engine::PhysicsLimits
