#pragma once
#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/math/Quaternion.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/RenderingTypes.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Body;
class Camera;
class Renderer;
}  // namespace engine

namespace Tovani::Extensions {

// Callbacks of the helpers below; each may hold several targets, called in the order added (for a
// result, the last target's counts).
template <typename T>
using MemberFunction = engine::Delegate<void(T)>;
template <typename T>
using MemberFunctionCondition = engine::Delegate<bool(T)>;
template <typename T1, typename T2>
using MemberInVariableOut = engine::Delegate<T2(T1)>;
template <typename T>
using ApplyToRB = engine::Delegate<void(T&)>;

}  // namespace Tovani::Extensions

// The maker's grab bag of small helpers; each takes the value it extends as its first argument.
namespace Tovani::Extensions::Extension {

// ---- Numeric helpers -----------------------------------------------------------------------------

// Maps value from [from1, to1] onto [from2, to2]. With clamp, value is first held inside
// [from1, to1] (checked low end first). from1 == to1 divides by zero: infinity or NaN comes back.
float Remap(float value, float from1, float to1, float from2, float to2, bool clamp);

// The approach helpers keep moving while the distance is above the threshold and snap onto the
// target once it is at or below it. Lerp factors are clamped to [0, 1].
void LerpTo(float& value, float target, float distToEqual, float lerpVal);
// Returns true only in the call that snaps.
bool LerpTo(engine::Vector3& value, engine::Vector3 target, float distToSnap, float lerpVal);
// Normalised lerp along the shorter arc; angles in degrees. Returns true only in the call that snaps.
bool LerpTo(engine::Quaternion& value, engine::Quaternion target, float angleToSnap, float lerpVal);
// Moves by at most delta per call.
void MoveTo(float& value, float target, float distToEqual, float delta);
// Turns by at most slerpVal degrees per call. Returns true only in the call that snaps.
bool RotateTo(engine::Quaternion& value, engine::Quaternion target, float angleToSnap, float slerpVal);

// Per component, low end checked first (as Remap's clamp).
engine::Vector3 Clamp(engine::Vector3 value, engine::Vector3 min, engine::Vector3 max);
engine::Vector3 Clamp(engine::Vector3 value, float min, float max);
engine::Vector3 MaxMagnitude(engine::Vector3 value, float max);

engine::Vector3 ChangeX(engine::Vector3 input, float x);
engine::Vector3 ChangeY(engine::Vector3 input, float y);
engine::Vector3 ChangeZ(engine::Vector3 input, float z);

// 0 for zero (either sign) and for NaN.
int Sign(float value);
int Sign(int value);

// ---- Logging helpers -----------------------------------------------------------------------------

namespace detail {
// The default text of an element: numbers, booleans and texts through engine::ToText, enumerations
// through their ToString found by argument-dependent lookup.
template <typename T>
std::string MemberText(const T& value) {
    if constexpr (requires { engine::ToText(value); }) {
        return engine::ToText(value);
    } else if constexpr (requires {
                             { ToString(value) } -> std::convertible_to<std::string_view>;
                         }) {
        return std::string(ToString(value));
    } else {
        static_assert(sizeof(T) == 0, "LogAllMembers needs engine::ToText or ToString for the element type");
    }
}
}  // namespace detail

// Logs the elements on one information line, each followed by ", " (the last one too); an empty
// array logs an empty line.
template <typename T>
void LogAllMembers(std::span<const T> array) {
    std::string text;
    for (const T& element : array) {
        text += detail::MemberText(element);
        text += ", ";
    }
    engine::Log::Info(text);
}
template <typename T>
void LogAllMembers(const std::vector<T>& list) {
    LogAllMembers(std::span<const T>(list.data(), list.size()));
}
template <typename T, std::size_t N>
void LogAllMembers(const std::array<T, N>& array) {
    LogAllMembers(std::span<const T>(array.data(), N));
}
template <typename T, std::size_t N>
void LogAllMembers(const T (&array)[N]) {
    LogAllMembers(std::span<const T>(array, N));
}

// ---- Layer, pointer and view helpers -------------------------------------------------------------

// Whether the mask has the layer's bit; the layer number is taken modulo 32 (so -1 is layer 31).
bool Contains(engine::LayerMask layerMask, int layer);
// Replaces the whole mask with the bit of the named layer. A name no layer has gives layer -1,
// hence bit 31 alone.
void Set(engine::LayerMask& layerMask, std::string_view name);

// Whether the mouse, where the platform reports it, is over an element on the layer "UI"
// (ray-cast through the current runtime's UI event system).
bool IsPointerOverUIElement();
// Whether one of the results belongs to an object on the layer "UI".
bool IsPointerOverUIElement(std::span<const engine::RaycastResult> eventSystemRaysastResults);

// The nearest collider under the mouse: the camera's ray through the mouse position, of any length,
// against the layers of `layer` (without it: the physics world's ray-castable layers). Fills
// `hit` when something is hit.
bool GetHitFromMouse(const engine::Camera& camera, engine::RaycastHit& hit, engine::LayerMask layer);
bool GetHitFromMouse(const engine::Camera& camera, engine::RaycastHit& hit);

// Whether the renderer's world bounding box touches the camera's view frustum.
bool IsVisibleFrom(const engine::Renderer& renderer, const engine::Camera& camera);

// Where a body starting at `position` with `velocity` will be, predicted one fixed physics step at
// a time under `gravity` (velocity first, then position): ceil(durationOfTrajectory / step) + 1
// points, the first being `position` (a duration above minus one step gives at least that one).
// A duration of minus one step or less, a non-finite one or one of millions of steps is misuse:
// logged, and no points.
std::vector<engine::Vector3> GetTrajectoryPoints(engine::Vector3 position, engine::Vector3 velocity,
                                                 engine::Vector3 gravity, float durationOfTrajectory);
// The same from a body's simulated position (at its object's depth) and velocity.
std::vector<engine::Vector3> GetTrajectoryPoints(const engine::Body& body, engine::Vector3 gravity,
                                                 float durationOfTrajectory);

// ---- Debug drawing (shown by the physics debug overlay, F3 in a window) -------------------------

// A line from the transform's position to position + direction, kept for `duration` game seconds
// (0: this frame only).
void DrawLineTo(const engine::Transform& transform, engine::Vector3 direction, engine::Color color,
                float duration);
// The same line with an arrow head at its tip: two rays 0.6 long, turned 210 and 150 degrees from
// the direction about the up axis of the rotation that looks along it. The head lasts this frame.
void DrawArrowTo(const engine::Transform& transform, engine::Vector3 direction, engine::Color color,
                 float duration);
// The predicted path of GetTrajectoryPoints, point to point, kept for durationOfTrajectory.
void DrawTrajectory(const engine::Body& body, engine::Vector3 gravity, float durationOfTrajectory,
                    engine::Color color);

// ---- Generic helpers (each does nothing, or returns nothing, when its callback is empty) -------

// Calls `function` on the transforms of the active objects of the hierarchy, parents before
// children; `trans` itself only with rootAsWell. An inactive `trans` has no active hierarchy.
void ApplyToAllChildren(engine::Transform& trans, const MemberFunction<engine::Transform&>& function,
                        bool rootAsWell);

// Calls `function` with the T on comp's scene object, if it has one.
template <typename T>
void ApplyIfNotNull(const engine::Component& comp, const std::type_identity_t<ApplyToRB<T>>& function) {
    if (function.Empty()) return;
    if (T* found = comp.sceneObject().GetComponent<T>()) function(*found);
}

// The first T on the transform's object or, walking up, on one of its parents; nullptr if none.
template <typename T>
T* FindParentWithComponent(const engine::Transform& transform) {
    for (engine::SceneObject* o = &transform.sceneObject(); o; o = o->Parent())
        if (T* found = o->GetComponent<T>()) return found;
    return nullptr;
}

// Calls `functionToApply` on every element, in index order.
template <typename T>
void ApplyToAll(std::span<const T> array, const std::type_identity_t<MemberFunction<T>>& functionToApply) {
    if (functionToApply.Empty()) return;
    for (const T& member : array) functionToApply(member);
}
template <typename T>
void ApplyToAll(const std::vector<T>& array, const std::type_identity_t<MemberFunction<T>>& functionToApply) {
    ApplyToAll(std::span<const T>(array), functionToApply);
}

// The elements for which `functionToCheck` holds, in input order.
template <typename T>
std::optional<std::vector<T>> GetMembersWithCondition(
    std::span<const T> array, const std::type_identity_t<MemberFunctionCondition<T>>& functionToCheck) {
    if (functionToCheck.Empty()) return std::nullopt;
    std::vector<T> kept;
    for (const T& member : array)
        if (functionToCheck(member)) kept.push_back(member);
    return kept;
}
template <typename T>
std::optional<std::vector<T>> GetMembersWithCondition(
    const std::vector<T>& list, const std::type_identity_t<MemberFunctionCondition<T>>& functionToCheck) {
    return GetMembersWithCondition(std::span<const T>(list), functionToCheck);
}

// `getVariable` of each element, in order.
template <typename T1, typename T2>
std::optional<std::vector<T2>> GetVariablesOfMembers(
    std::span<const T1> array, const std::type_identity_t<MemberInVariableOut<T1, T2>>& getVariable) {
    if (getVariable.Empty()) return std::nullopt;
    std::vector<T2> values;
    values.reserve(array.size());
    for (const T1& member : array) values.push_back(getVariable(member));
    return values;
}
template <typename T1, typename T2>
std::optional<std::vector<T2>> GetVariablesOfMembers(
    const std::vector<T1>& list, const std::type_identity_t<MemberInVariableOut<T1, T2>>& getVariable) {
    return GetVariablesOfMembers<T1, T2>(std::span<const T1>(list), getVariable);
}

}  // namespace Tovani::Extensions::Extension
