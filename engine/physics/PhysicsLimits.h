#pragma once
// What the physics bridge accepts of authored values: the ranges Box2D (as built) takes and that
// still play. The loader refuses a file outside them, naming the field, and the bridge applies the
// same ranges to values set at run time, so that nothing outside them ever reaches Box2D.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene/TypeRegistry.h"

namespace engine {

class Body;
class Collider;
class Component;

namespace PhysicsLimits {

// m: the farthest a shape's point, a size or a world bound may lie from the origin. Beyond it a
// float's spacing exceeds the slop Box2D resolves contacts to, and pieces pass through walls.
float Reach();
// m: the shortest edge Box2D can tell from a point (a circle's radius: half of it).
float ShortestEdge();

// Bodies one scene or template may hold. Each costs every physics step, and pieces that start
// overlapping cost far more: 500 of them in one spot still step five frames a second (Release), a
// thousand less than two. The largest shipped level has about 150, so this leaves room to grow.
inline constexpr std::size_t kMaxBodiesPerLoad = 500;

NumberRange Mass();          // kg: above 0, at most 1e6
NumberRange GravityScale();  // -100 to 100
NumberRange Damping();       // 1/s: 0 to 100 (at 100 a piece still falls at 0.1 m/s)
NumberRange Friction();      // 0 to 100
NumberRange Bounciness();    // 0 to 1: above 1 every bounce adds energy and pieces never settle
NumberRange Density();       // kg/m²: 0 to 1e6
NumberRange Length();        // m: 0 to Reach()
NumberRange Coordinate();    // m: -Reach() to Reach()

// A value a script set outside its range: logged once per call, naming the object, component and
// field, and `fallback` is used instead.
float Checked(float value, const NumberRange& range, const Component& owner, const char* field, float fallback);

// Where a component is, for messages: "object 'Tube/Wall', component 'BoxCollider'".
std::string Where(const Component& component);

// The placement checks registered with the physics types (see TypeInfo::placement).
void CheckBodyPlaced(const engine::Component& body, std::vector<PlacementProblem>& out);
void CheckColliderPlaced(const engine::Component& collider, std::vector<PlacementProblem>& out);

}  // namespace PhysicsLimits
}  // namespace engine
