/*
 * Adds components to a scene object and finds them by type. AddComponent builds the component,
 * notes which per-frame hooks its type overrides and hands ownership to the object, returning a
 * plain pointer. Searches go through ComponentCast in the order of components_ and pass over
 * destroyed ones; the searches in children share one depth-first walk, CollectInChildren.
 */
#pragma once
// The object model in one include, without a cycle: the classes are defined in detail/, the
// templates that need them all below.
#include "engine/core/detail/ComponentClass.h"
#include "engine/core/detail/SceneObjectClass.h"
#include "engine/core/detail/TransformClass.h"

template <typename T, typename... Args>
T* engine::SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    // T is known here, so the hooks are worked out at compile time and are in place before the
    // component is attached.
    static_cast<Component*>(raw)->frameHooks_ = Component::FrameHooksOf<T>();
    if constexpr (std::is_base_of_v<Transform, T>) {
        ReplaceTransform(std::move(component));
        return raw;
    } else {
        AttachComponent(std::move(component));
        return raw;
    }
}

template <typename T>
T* engine::SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroyed_) continue;
        if (auto* t = ComponentCast<T>(c.get())) return t;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> engine::SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->destroyed_) continue;
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    }
    return out;
}

template <typename T>
void engine::SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    // An inactive object cuts off its whole subtree, itself included.
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (c->destroyed_) continue;
        if (auto* t = ComponentCast<T>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const auto& child : children_) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        // Judges by `out`, so firstOnly needs it empty at the start: once the first child finds
        // one, its siblings are not searched.
        if (firstOnly && !out.empty()) return;
    }
}

template <typename T>
T* engine::SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> engine::SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <typename T>
T* engine::Component::GetComponent() const {
    // Needs an attached component: owner_ is null while the constructor runs.
    return owner_->GetComponent<T>();
}
