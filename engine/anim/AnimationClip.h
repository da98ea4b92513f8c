#pragma once
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"

namespace engine {

// One animated value: a property of a component on the object at `path` below the animated object.
struct AnimationClipCurve {
    std::string path;       // child names joined by '/', "" for the animated object itself
    std::string component;  // registered component type name: "Transform", "SceneObject", "Image", ...
    std::string property;   // registered property: "localScale.x", "active", "color.a", ...
    AnimationCurve curve;   // value over clip seconds
};

// Calls an authored method by name on the components of the animated object.
struct AnimationEventDef {
    float time = 0;  // clip seconds
    std::string function;
};

// A clip: curves over a length of time, played once (holding its last values) or looped.
struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<AnimationClipCurve> curves;
    std::vector<AnimationEventDef> events;  // sorted by time
};

}  // namespace engine
