#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class Runtime;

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
    // The default per-frame hooks note that they were not overridden, so that the frame loop stops
    // calling them: most components have one per-frame hook, not four.
    virtual void Update() { NoteDefaultHook(kUpdateHook); }
    virtual void LateUpdate() { NoteDefaultHook(kLateUpdateHook); }
    virtual void FixedUpdate() { NoteDefaultHook(kFixedUpdateHook); }
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnGUI() { NoteDefaultHook(kGuiHook); }
    virtual void OnValidate() {}

    // Readable type name for logs ("GameStateMachine").
    std::string TypeName() const;

protected:
    // For components with no per-frame work (transforms): keeps them out of the update lists.
    void ExcludeFromFrameCalls() { frameCalls_ = false; }
    // Null until the component is attached.
    SceneObject* Owner() const { return owner_; }
    // Called by TrackedComponent's constructor: the runtime lists this component under `kind`
    // while it is enabled.
    void JoinTrackedKind(std::uint32_t kind);

private:
    friend class SceneObject;
    friend class Runtime;

    void NoteDefaultHook(std::uint8_t hook);

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnableCalled_ = false;  // between OnEnable and OnDisable
    bool started_ = false;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    bool frameCalls_ = true;
    static constexpr std::uint8_t kUpdateHook = 1, kLateUpdateHook = 2, kFixedUpdateHook = 4, kGuiHook = 8;
    std::uint8_t frameHooks_ = kUpdateHook | kLateUpdateHook | kFixedUpdateHook | kGuiHook;
    std::uint64_t creationOrder_ = 0;
    std::int64_t updateSlot_ = -1;  // index in the runtime's list of live behaviours
    // The tracked lists this component joins while enabled, and its place in each.
    struct Membership {
        std::uint32_t kind = 0;
        std::int32_t slot = -1;
    };
    static constexpr std::size_t kMaxTrackedKinds = 3;
    Membership tracked_[kMaxTrackedKinds];
    std::uint8_t trackedCount_ = 0;
};

}  // namespace engine

#include "engine/core/SceneObject.h"

template <typename T>
T* engine::Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
