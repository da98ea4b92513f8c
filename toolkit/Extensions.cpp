/*
 * Small maths helpers for remapping, clamping and moving values toward a target. The LerpTo,
 * MoveTo and RotateTo functions change their first argument in place, once per call, and snap to
 * the target when within the given distance, so repeated calls end exactly on it. The others
 * return a new value and leave their input alone.
 */
#include "toolkit/Extensions.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace Tovani::Extensions::Extension {

using engine::Quaternion;
using engine::Vector3;

namespace {
// The lower bound is tested first, so with reversed bounds it wins for small values: 3 with min 5
// and max 1 gives 5.
float ClampLowFirst(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
}  // namespace

// Maps 5 from the range 0 to 10 onto 100 to 200 as 150. from1 and to1 must differ, as their
// difference is the divisor, and clamping expects from1 to be the smaller.
float Remap(float value, float from1, float to1, float from2, float to2, bool clamp) {
    if (clamp) value = ClampLowFirst(value, from1, to1);
    return (to2 - from2) * ((value - from1) / (to1 - from1)) + from2;
}

void LerpTo(float& value, float target, float distToEqual, float lerpVal) {
    if (std::fabs(value - target) > distToEqual) {
        // Covers a fraction of the remaining gap: from 0 toward 10 at 0.25 it goes to 2.5, then
        // 4.375. The steps keep shrinking, which is why the snap is needed.
        value = value + (target - value) * engine::Mathf::Clamp01(lerpVal);
    } else {
        value = target;
    }
}

// Returns true from the call that snaps. A step that lands on the target still returns false, and
// the next call reports arrival.
bool LerpTo(Vector3& value, Vector3 target, float distToSnap, float lerpVal) {
    if (Vector3::Distance(value, target) > distToSnap) {
        float t = engine::Mathf::Clamp01(lerpVal);
        value = {value.x + (target.x - value.x) * t, value.y + (target.y - value.y) * t,
                 value.z + (target.z - value.z) * t};
        return false;
    }
    value = target;
    return true;
}

bool LerpTo(Quaternion& value, Quaternion target, float angleToSnap, float lerpVal) {
    if (Quaternion::Angle(value, target) > angleToSnap) {
        value = Quaternion::Lerp(value, target, lerpVal);
        return false;
    }
    value = target;
    return true;
}

void MoveTo(float& value, float target, float distToEqual, float delta) {
    if (std::fabs(value - target) > distToEqual) {
        // Moves by a fixed amount per call, unlike LerpTo, whose steps shrink with the gap.
        value = engine::Mathf::MoveTowards(value, target, delta);
    } else {
        value = target;
    }
}

bool RotateTo(Quaternion& value, Quaternion target, float angleToSnap, float slerpVal) {
    if (Quaternion::Angle(value, target) > angleToSnap) {
        // slerpVal is the largest turn for this call, not a fraction between 0 and 1.
        value = Quaternion::RotateTowards(value, target, slerpVal);
        return false;
    }
    value = target;
    return true;
}

Vector3 Clamp(Vector3 value, Vector3 min, Vector3 max) {
    return {ClampLowFirst(value.x, min.x, max.x), ClampLowFirst(value.y, min.y, max.y),
            ClampLowFirst(value.z, min.z, max.z)};
}

Vector3 Clamp(Vector3 value, float min, float max) {
    return Clamp(value, Vector3{min, min, min}, Vector3{max, max, max});
}

Vector3 MaxMagnitude(Vector3 value, float max) {
    // Keeps the direction: (3, 4, 0) has length 5, so a max of 2.5 gives (1.5, 2, 0). With max at
    // zero or above, a zero vector is returned as it is and not normalised.
    if (value.Magnitude() > max) return value.Normalized() * max;
    return value;
}

Vector3 ChangeX(Vector3 input, float x) {
    return {x, input.y, input.z};
}
Vector3 ChangeY(Vector3 input, float y) {
    return {input.x, y, input.z};
}
Vector3 ChangeZ(Vector3 input, float z) {
    return {input.x, input.y, z};
}

int Sign(float value) {
    if (value > 0) return 1;
    if (value < 0) return -1;
    // Reached for zero of either sign and for NaN, which fails both comparisons.
    return 0;
}

int Sign(int value) {
    // Each comparison counts as 0 or 1, so -7 gives 0 - 1 = -1 without a branch.
    return (value > 0) - (value < 0);
}

}  // namespace Tovani::Extensions::Extension
