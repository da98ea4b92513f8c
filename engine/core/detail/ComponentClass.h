#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class Runtime;

namespace detail {
// A tracked list a component joins while enabled, and its place in it. Lives in the
// TrackedComponent layer that names the kind; the component links its memberships.
struct TrackedMembership {
    std::uint32_t kind = 0;
    std::int32_t slot = -1;
    TrackedMembership* next = nullptr;
};
}  // namespace detail

// Base of all behaviour attached to a scene object. Every hook is a no-op by default; the runtime
// calls them in the order of the frame loop (see Runtime.h) and logs anything they throw.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its scene object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }
    // Destruction asked for at the end of this frame: it is as good as gone.
    bool IsPendingDestroy() const { return pendingDestroy_; }
    // Started, enabled on an active object and not destroyed this frame: what the frame hooks
    // reach. Modules that drive components in a phase of their own check it.
    bool IsUpdating() const { return started_ && onEnableCalled_ && !pendingDestroy_; }

    template <typename T>
    T* GetComponent() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The frame loop calls a per-frame hook only on components whose type overrides it (found
    // when the component is added): most components have one per-frame hook, not four.
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnGUI() {}
    virtual void OnValidate() {}

    // Readable type name for logs ("GameStateMachine").
    std::string TypeName() const;

protected:
    // For components with no per-frame work (transforms): keeps them out of the update lists.
    void ExcludeFromFrameCalls() { frameCalls_ = false; }
    // Null until the component is attached.
    SceneObject* Owner() const { return owner_; }
    // For TrackedComponent: the runtime lists this component under the membership's kind while
    // it is enabled; Leave takes it off before the membership goes.
    void JoinTracked(detail::TrackedMembership& membership);
    void LeaveTracked(detail::TrackedMembership& membership);

private:
    friend class SceneObject;
    friend class Runtime;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnableCalled_ = false;  // between OnEnable and OnDisable
    bool started_ = false;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    bool frameCalls_ = true;
    static constexpr std::uint8_t kUpdateHook = 1, kLateUpdateHook = 2, kFixedUpdateHook = 4, kGuiHook = 8;
    // The per-frame hooks T overrides, somewhere between Component and T.
    template <class T>
    static constexpr std::uint8_t FrameHooksOf() {
        std::uint8_t hooks = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kUpdateHook;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            hooks |= kLateUpdateHook;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            hooks |= kFixedUpdateHook;
        if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) hooks |= kGuiHook;
        return hooks;
    }
    std::uint8_t frameHooks_ = 0;
    std::uint64_t creationOrder_ = 0;
    std::int64_t updateSlot_ = -1;  // index in the runtime's list of live behaviours
    detail::TrackedMembership* tracked_ = nullptr;  // the lists it joins while enabled
};

namespace detail {
// Whether components of one dynamic type are (or convert to) T: learnt once per type by a
// dynamic_cast, then a pointer comparison, so that searches by type stop paying a failing cast (and
// the type-name comparisons inside it) per component. Facts about types only; no run state.
template <class T>
struct ComponentTypeFacts {
    static inline std::vector<std::pair<const std::type_info*, bool>> known;
};
}  // namespace detail

// `c` as a T, or nullptr: what dynamic_cast<T*> gives, found quickly (see ComponentTypeFacts).
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    const std::type_info* type = &typeid(*c);  // read from the object's vtable, no search
    auto& known = detail::ComponentTypeFacts<std::remove_cv_t<T>>::known;
    for (const auto& [t, is] : known) {
        if (t != type) continue;
        if (!is) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(c);
        } else {
            return dynamic_cast<T*>(c);  // across to an interface: the cast finds the address
        }
    }
    T* cast = dynamic_cast<T*>(c);
    known.emplace_back(type, cast != nullptr);
    return cast;
}
template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<const T>(const_cast<Component*>(c));
}

}  // namespace engine
