#pragma once
// Conversions between our types and Box2D's, for the bridge's own sources only.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"

namespace engine {

class Collider;

namespace detail {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kRadToDeg = 180.0f / kPi;
constexpr float kDegToRad = kPi / 180.0f;

inline b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
inline Vector2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

inline Collider* ColliderOf(const b2Fixture* f) {
    // Box2D offers user data through non-const accessors only.
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// Radians about z of a world rotation; `tilted` tells whether it also turns about x or y.
inline float AngleOf(const Quaternion& q, bool& tilted) {
    tilted = q.x != 0 || q.y != 0;
    if (!tilted) return 2 * std::atan2(q.z, q.w);
    return q.EulerAngles().z * kDegToRad;
}

// `current` turned to `angle` radians about z, its turns about x and y kept.
inline Quaternion WithAngle(const Quaternion& current, float angle, bool tilted) {
    if (!tilted) return {0, 0, std::sin(angle / 2), std::cos(angle / 2)};
    const auto e = current.EulerAngles();
    return Quaternion::Euler(e.x, e.y, angle * kRadToDeg);
}

// Into [-pi, pi].
inline float WrapAngle(float a) {
    return std::remainder(a, 2 * kPi);
}

}  // namespace detail
}  // namespace engine
