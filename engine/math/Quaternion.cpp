/*
 * Builds rotations from an axis, Euler angles or a view direction, combines and applies them, and
 * blends between them. Angles are degrees at the interface and radians inside. A quaternion and
 * its negation are the same rotation, so Angle, Lerp and Slerp allow for the sign of the dot
 * product. RotateTowards measures with Angle and steps with Slerp, which hands nearly equal
 * rotations to Lerp. Input too short to normalise falls back to the identity.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0) return Identity();
    // A quaternion holds the half angle: 90 degrees about y gives y and w of about 0.707 each.
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = AngleAxis(xDeg, {1, 0, 0});
    Quaternion qy = AngleAxis(yDeg, {0, 1, 0});
    Quaternion qz = AngleAxis(zDeg, {0, 0, 1});
    return qy * qx * qz;  // z applied first
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0) return Identity();
    Vector3 r = Vector3::Cross(upwards, f);
    // The limit is on the squared length, so a zero or tiny `upwards` takes this path too.
    if (r.SqrMagnitude() < 1e-12f) {
        // Up along the view: any perpendicular does; take the one from the world's x or z axis.
        r = Vector3::Cross(std::fabs(f.y) < 0.999f ? Vector3{0, 1, 0} : Vector3{0, 0, -1}, f);
    }
    r = r.Normalized();
    // f and r are perpendicular unit vectors, so u already has length 1.
    const Vector3 u = Vector3::Cross(f, r);
    // The matrix with columns r, u, f, turned into a quaternion (largest diagonal term first).
    const float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z,
                m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // In each branch s is four times the component set to 0.25 * s. Choosing a large one keeps the
    // divisor away from zero. No rotation has trace 3, so s = 4 and w = 1; a half turn about y has
    // trace -1 and takes the m11 branch, with y = 1.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

static float WrapDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself; this brings it back to 0 and keeps
    // the range half open.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    // Rotation matrix elements needed for R = Ry * Rx * Rz.
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m02 = 2 * (q.x * q.z + q.y * q.w);
    float m10 = 2 * (q.x * q.y + q.z * q.w);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m12 = 2 * (q.y * q.z - q.x * q.w);
    float m20 = 2 * (q.x * q.z - q.y * q.w);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    // m12 is minus the sine of the x angle. Rounding can push it just past 1, where asin gives
    // NaN.
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    // Near x = 90 or -90 degrees, the terms for y and z below all approach zero, and atan2 would
    // return noise.
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {  // gimbal lock: fold z into y
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

// Applies `o` first, then this one; the order matters.
Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Rotates without building a matrix, and expects a unit quaternion: nothing here normalises it.
Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(Dot(*this, *this));
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::Inverse() const {
    float n = Dot(*this, *this);
    if (n == 0) return Identity();
    // Dividing by the squared length makes this right for quaternions that aren't unit length too.
    return {-x / n, -y / n, -z / n, w / n};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float dot = Dot(a, b);
    // For unit quaternions this treats anything under about 0.16 degrees as equal, which
    // RotateTowards relies on to finish.
    if (dot > 0.999999f) return 0.0f;
    // The dot product is the cosine of half the angle: 0.707 gives 45, doubled to 90. The cap at 1
    // keeps acos from NaN.
    return std::acos(std::min(std::fabs(dot), 1.0f)) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
    Quaternion r{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
                 a.w + (sign * b.w - a.w) * t};
    return r.Normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    float dot = Dot(a, b);
    Quaternion bb = b;
    // Negating b keeps its rotation but takes the shorter way round.
    if (dot < 0) {
        dot = -dot;
        bb = {-b.x, -b.y, -b.z, -b.w};
    }
    // Here theta is nearly 0 and so is the sine divided by below; over so small an arc, Lerp is
    // practically the same.
    if (dot > 0.9995f) return Lerp(a, bb, t);
    float theta = std::acos(std::min(dot, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + bb.x * wb, a.y * wa + bb.y * wb, a.z * wa + bb.z * wb, a.w * wa + bb.w * wb}
        .Normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Avoids dividing by zero and lands exactly on `to`.
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace engine
