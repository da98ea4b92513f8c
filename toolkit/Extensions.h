#pragma once
#include <array>
#include <concepts>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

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

// ---- Scene and collection helpers live below this line -------------------------------------------

}  // namespace Tovani::Extensions::Extension
