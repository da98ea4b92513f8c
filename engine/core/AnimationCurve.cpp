/*
 * Evaluates a cubic Hermite curve over keys sorted by time. The constructor and SetKeys sort a
 * whole list, while AddKey finds the one place where its key belongs. Evaluate depends on that
 * order, since it finds the segment around a time by binary search and blends the two keys' values
 * and tangents.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Exceptions.h"

namespace engine {

namespace {
void SortByTime(std::vector<Keyframe>& keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void CheckIndex(int index, std::size_t count) {
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        throw ArgumentOutOfRangeException("Key index " + std::to_string(index) + " is outside the curve's " +
                                          std::to_string(count) + " keys.");
    }
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    SortByTime(keys_);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    SortByTime(keys);
    keys_ = std::move(keys);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    const Keyframe& first = keys_.front();
    const Keyframe& last = keys_.back();
    // Written so that a NaN time lands on the first key rather than outside the keys.
    if (!(time > first.time)) return first.value;
    if (!(time < last.time)) return last.value;

    // first.time < time < last.time, so the segment has two keys and a positive span.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    // `next` is the first key later than `time`, so a time exactly on an inner key starts the
    // segment that begins there. With keys at 0, 1, 1 and 2, time 1 picks the second key at 1, the
    // far side of the jump.
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // Must come before the blend: an infinite tangent times a zero weight would give NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;

    float span = b.time - a.time;
    // The weights work on 0..1, so tangents, being slopes per second, are multiplied by `span`
    // below. From (0, 0) to (2, 10) with flat tangents, time 0.5 gives s = 0.25, h01 = 0.15625 and
    // a result of 1.5625.
    float s = (time - a.time) / span;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

int AnimationCurve::AddKey(Keyframe key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // The comparison is exact, and a refused key leaves the curve unchanged. Duplicate times enter
    // only through a whole list.
    if (at != keys_.end() && at->time == key.time) return -1;
    auto inserted = keys_.insert(at, key);
    return static_cast<int>(inserted - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    CheckIndex(index, keys_.size());
    keys_.erase(keys_.begin() + index);
}

const Keyframe& AnimationCurve::operator[](int index) const {
    CheckIndex(index, keys_.size());
    return keys_[static_cast<std::size_t>(index)];
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero below; the start value is kept and valueEnd is dropped.
    if (timeStart == timeEnd) return AnimationCurve{Keyframe{timeStart, valueStart}};
    // With both tangents equal to the slope the cubic reduces to a straight line. Reversed times
    // work too: the slope comes out the same and the constructor sorts the keys.
    float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{Keyframe{timeStart, valueStart, slope, slope},
                          Keyframe{timeEnd, valueEnd, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe{timeStart, valueStart}};
    // The two-argument keys have zero tangents, which flatten both ends.
    return AnimationCurve{Keyframe{timeStart, valueStart}, Keyframe{timeEnd, valueEnd}};
}

}  // namespace engine
