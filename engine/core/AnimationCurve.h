#pragma once
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

// One key of an animation curve. Tangents are slopes (value per second of curve time); an infinite
// tangent on either side of a segment makes that segment hold its first key's value (a step).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}
    constexpr bool operator==(const Keyframe&) const = default;
};

// A piecewise cubic Hermite curve through keys kept sorted by time. Before the first key and after
// the last it holds the end values; one key gives a constant curve, no key evaluates to 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys may come in any order; keys with equal times keep their given order (a jump).
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

    float Evaluate(float time) const;

    // Inserts in time order and returns the key's index, or -1 when a key already sits at that time.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }
    // Throws engine::ArgumentOutOfRangeException for an index outside the keys.
    void RemoveKey(int index);

    const std::vector<Keyframe>& Keys() const { return keys_; }
    void SetKeys(std::vector<Keyframe> keys);
    std::size_t Length() const { return keys_.size(); }
    // Throws engine::ArgumentOutOfRangeException for an index outside the keys.
    const Keyframe& operator[](int index) const;

    bool operator==(const AnimationCurve&) const = default;

    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // A straight line between two points; equal times give a single key.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends, an S between.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
