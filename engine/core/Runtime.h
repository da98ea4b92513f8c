#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ContentService.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/RuntimeModule.h"

namespace engine {

class Component;
class SceneObject;
class Scene;

// Owns the scenes and runs the frame loop. Each Step(realSeconds):
//   1. modules read input;  2. Start() of enabled components that have not started, in creation
//   order;  3. physics steps: the scaled frame time fills an accumulator, and each whole fixed step
//   (0.02 game s) runs FixedUpdate, the modules' physics step, then routines waiting for a physics
//   step; none runs at time scale 0; a frame's game time is capped at 1/3 s;  4. Update(), then
//   routines waiting for a frame or for game seconds;  5. modules complete scene loads;
//   6. LateUpdate(), rendering, the GUI pass, end-of-frame destruction.
// Every callback runs inside a guard that logs what it throws and goes on.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime that static facades (Time, SceneObject::Create, ...) talk to.
    static Runtime* Current();

    // Advances one frame that took `realSeconds` of real time. Deterministic.
    void Step(float realSeconds);
    // Steps `count` frames of `realSeconds` each.
    void StepFrames(int count, float realSeconds);
    // Steps frames of `realSeconds` until `gameSeconds` of game time have passed (at least one).
    void StepSeconds(float gameSeconds, float realSeconds = 1.0f / 60.0f);

    // Scenes.
    Scene* CreateScene(const std::string& name, bool live = true);
    void DestroyScene(Scene* scene);
    Scene* ActiveScene() const { return activeScene_; }
    void SetActiveScene(Scene* scene);
    Scene* KeepAliveScene();
    Scene* FindScene(int handle) const;
    Scene* FindSceneByName(const std::string& name) const;
    std::vector<Scene*> Scenes() const;
    // Moves a root object (with its hierarchy) into another scene.
    void MoveToScene(SceneObject* root, Scene* scene);

    // Modules.
    template <typename T>
    T* AddModule(std::unique_ptr<T> module) {
        T* raw = module.get();
        modules_.push_back(std::move(module));
        return raw;
    }
    template <typename T>
    T* GetModule() const {
        for (const auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }

    // Delivers the application's pause (true) or resume (false) to active, enabled components.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return paused_; }

    // The GUI pass: OnGUI() of started, enabled components. Called by the GUI module.
    void DispatchGui();

    // Routines (see Component::StartRoutine).
    RoutineHandle StartRoutine(Component& host, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines(const Component& host);
    std::size_t RunningRoutineCount() const;

    // Runs `f` as a lifecycle callback of `c`: logs whatever it throws.
    template <typename F>
    void Guard(Component* c, const char* hook, F&& f);

    std::int64_t PhysicsStepCount() const { return physicsSteps_; }

    // The content this runtime loads: its root, its file reads and its cache.
    ContentService& Content() { return content_; }

    // Destruction, as engine::Destroy and engine::DestroyImmediate ask for it.
    void ScheduleDestroy(Object* target, bool isSceneObject, float delay);
    void DestroyObjectNow(SceneObject* o);
    void DestroyComponentNow(Component* c);

private:
    friend class SceneObject;
    friend class Component;
    friend class Scene;

    struct RoutineEntry;

    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void RunStartPhase();
    void RunFixedSteps(float delta);
    void ResumeRoutines(bool physicsPhase);
    void Resume(RoutineEntry& e);
    void ProcessDestroys();
    void Compact();
    void RefreshHookFlags(Component* c);
    void SetSlotFlags(std::size_t slot, std::uint8_t flags);
    template <typename Call>
    void DispatchFrameHook(std::uint8_t hook, const char* name, Call call);
    std::uint64_t NextCreationOrder() { return ++creationCounter_; }
    static void LogException(Component* c, const char* hook, const char* what);

    ContentService content_;  // first, so that it outlives everything made from it
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* keepAlive_ = nullptr;
    int nextSceneHandle_ = 1;
    std::vector<std::unique_ptr<RuntimeModule>> modules_;

    std::vector<Component*> behaviours_;  // enabled components of active objects, by enabling order
    // Per slot: the frame hooks still worth calling (none before Start or once marked for
    // destruction). Kept beside the pointers so that skipped hooks never touch the component.
    std::vector<std::uint8_t> hookFlags_;
    static constexpr int kHookKinds = 4;
    std::int64_t hookCounts_[kHookKinds] = {};  // slots with each hook bit set
    bool behavioursHaveHoles_ = false;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::uint64_t nextRoutineId_ = 1;
    struct PendingDestroy {
        Ref<Object> target;
        bool isSceneObject;
        double dueTime;
    };
    std::vector<PendingDestroy> pendingDestroy_;

    double accumulator_ = 0;
    std::int64_t physicsSteps_ = 0;
    std::uint64_t creationCounter_ = 0;
    bool paused_ = false;
    Runtime* previous_ = nullptr;
};

}  // namespace engine

#include "engine/core/Component.h"

template <typename F>
void engine::Runtime::Guard(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogException(c, hook, e.what());
    } catch (...) {
        LogException(c, hook, "unknown error");
    }
}
