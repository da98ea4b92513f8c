/*
 * Keeps one table for the whole program that leads from a component type name and a property name
 * to the functions that find the component and write a float into it. The table fills itself with
 * the transform and active-state entries on first use; Add then replaces or appends, and Find
 * searches. Find hands out pointers into the table, so entries must stay where they are.
 */
#include "engine/anim/AnimationBindings.h"

#include <deque>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

void SetAxis(Vector3& v, int axis, float value) {
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

void AddBuiltIns(std::deque<AnimationBinding>& out) {
    static constexpr const char* kAxes[] = {"x", "y", "z"};
    auto transformFinder = [](SceneObject& o) -> Component* { return &o.transform(); };
    for (int axis = 0; axis < 3; ++axis) {
        auto add = [&](const char* property, void (*apply)(Transform&, int, float)) {
            AnimationBinding b;
            b.componentType = "Transform";
            b.property = std::string(property) + "." + kAxes[axis];
            b.find = transformFinder;
            b.set = [apply, axis](Component& c, std::string_view, float v) {
                apply(static_cast<Transform&>(c), axis, v);
            };
            out.push_back(std::move(b));
        };
        // The transform takes whole vectors, so each setter reads the vector, changes one axis and
        // writes it back. Separate x, y and z curves can then drive the same object without wiping
        // out each other's axis.
        add("localPosition", [](Transform& t, int a, float v) {
            Vector3 p = t.LocalPosition();
            SetAxis(p, a, v);
            t.SetLocalPosition(p);
        });
        add("localScale", [](Transform& t, int a, float v) {
            Vector3 s = t.LocalScale();
            SetAxis(s, a, v);
            t.SetLocalScale(s);
        });
        add("localEulerAngles", [](Transform& t, int a, float v) {
            Vector3 e = t.LocalEulerAngles();
            SetAxis(e, a, v);
            t.SetLocalEulerAngles(e);
        });
    }
    AnimationBinding active;
    active.componentType = "SceneObject";
    active.property = "active";
    active.discrete = true;
    // A binding has to find a component, so the transform stands in as the way to reach the scene
    // object.
    active.find = transformFinder;
    active.set = [](Component& c, std::string_view, float v) {
        bool on = v > 0.5f;
        // Sampling repeats on every step, so SetActive is called only when the state really
        // changes.
        if (c.sceneObject().ActiveSelf() != on) c.sceneObject().SetActive(on);
    };
    out.push_back(std::move(active));
}

// A deque keeps every binding at its address while more are added.
std::deque<AnimationBinding>& Table() {
    static std::deque<AnimationBinding> table = [] {
        std::deque<AnimationBinding> t;
        AddBuiltIns(t);
        return t;
    }();
    return table;
}

}  // namespace

void AnimationBindings::Add(AnimationBinding binding) {
    for (auto& existing : Table()) {
        if (existing.componentType == binding.componentType && existing.property == binding.property &&
            existing.prefix == binding.prefix) {
            // Assigned in place: a pointer that Find gave out earlier now leads to the new
            // binding.
            existing = std::move(binding);
            return;
        }
    }
    Table().push_back(std::move(binding));
}

const AnimationBinding* AnimationBindings::Find(std::string_view componentType, std::string_view property,
                                                std::string* rest) {
    const AnimationBinding* best = nullptr;
    for (const auto& b : Table()) {
        if (b.componentType != componentType) continue;
        if (!b.prefix) {
            if (b.property == property) {
                if (rest) rest->clear();
                return &b;
            }
        } else if (property.size() > b.property.size() &&
                   property.substr(0, b.property.size()) == b.property) {
            // No early return here, as an exact entry further on still wins. With "a." and "a.b."
            // registered, "a.b.c" picks "a.b." and leaves "c" as the rest; "a.b." itself matches
            // only "a.", because something must follow the prefix.
            if (!best || b.property.size() > best->property.size()) best = &b;
        }
    }
    if (best && rest) *rest = std::string(property.substr(best->property.size()));
    return best;
}

}  // namespace engine
