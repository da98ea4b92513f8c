#pragma once
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

// Derive a component type from this to have the runtime list its enabled instances:
//
//   class Camera : public TrackedComponent<Camera> { ... };                 // Camera's list
//   class SpriteRenderer : public TrackedComponent<SpriteRenderer, Renderer>  // also Renderer's
//
// An instance is in the list of every tracked type it is, from OnEnable to OnDisable (joining
// before its OnEnable runs, leaving before its OnDisable), in the order they were enabled;
// runtime.Tracked<T>() iterates the list.
template <class Self, class Base = Component>
class TrackedComponent : public Base {
    static_assert(std::is_base_of_v<Component, Base>, "tracked components derive from engine::Component");

public:
    // The kind a type is listed under; a type derived from a tracked one is listed under its base's.
    using TrackedSelf = Self;

protected:
    TrackedComponent() {
        membership_.kind = detail::KindOf<Self>();
        this->JoinTracked(membership_);
    }
    ~TrackedComponent() override { this->LeaveTracked(membership_); }

private:
    detail::TrackedMembership membership_;
};

// A type whose enabled instances runtime.Tracked<T>() lists: one derived from TrackedComponent<T>.
template <class T>
concept Tracked = requires {
    typename T::TrackedSelf;
    requires std::is_same_v<typename T::TrackedSelf, T>;
};

}  // namespace engine
