#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentService.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/RuntimeModule.h"
#include "engine/core/detail/TimeState.h"

namespace engine {

class Component;
class SceneObject;
class Scene;

// Owns everything that lives for a run: the scenes, the clock, the installed modules, the
// tracked-component registry. Step(realSeconds) runs one frame in the phases listed in
// RuntimeModule.h: input, Start, pointer routing, the fixed physics steps (FixedUpdate, the
// physics phase, routines waiting for a step; none at time scale 0; a frame's game time is
// capped at 1/3 s), Update and its routines, scene loading, animation, LateUpdate, rendering, the
// GUI pass, end-of-frame destruction, haptics, audio, the application's frame end.
// Every callback runs inside a guard that logs what it throws and goes on.
class Runtime {
public:
    Runtime();
    // A runtime whose content is read from `contentRoot` from the start (modules installed next
    // read the project's settings there).
    explicit Runtime(std::filesystem::path contentRoot);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime that static facades (Time, SceneObject::Create, ...) talk to.
    static Runtime* Current();
    // The same, for what makes no sense outside a run (`who` installs into it): throws
    // InvalidOperationException naming `who` when no runtime runs.
    static Runtime& RequireCurrent(std::string_view who);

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
    // The first object with `tag`, depth first through the loaded scenes in load order (the
    // keep-alive scene last); switched-off objects only when asked. A search: not for every frame.
    SceneObject* FindWithTag(std::string_view tag, bool includeInactive = false) const;

    // Enabled components of the tracked type T (or objects tracked by hand), in joining order.
    template <typename T>
    TrackedRange<T> Tracked() {
        return registry_.All<T>();
    }
    ComponentRegistry& Registry() { return registry_; }
    // The first enabled T, or nullptr: how a system that exists once is found.
    template <typename T>
    T* FirstTracked() {
        for (T* t : registry_.All<T>()) return t;
        return nullptr;
    }
    // The first enabled T whose object belongs to `scene`, or nullptr.
    template <typename T>
    T* FirstTrackedIn(const Scene* scene);

    // Per-run state of a static facade (a main-camera override, a panel's open flag, the save
    // record): made on first use, gone with the runtime. Not for modules, which the application
    // installs. Facades reach it through CurrentState<T>().
    template <typename T>
    T& State();

    // Modules. The application installs each once, at start-up, in the phase its type names
    // (M::kPhase; see RuntimeModule.h for the phases). Installing a type twice is a programmer's
    // error and throws.
    template <typename M, typename... Args>
    M& Install(Args&&... args) {
        return Install(std::make_unique<M>(std::forward<Args>(args)...));
    }
    template <typename M>
    M& Install(std::unique_ptr<M> module);
    // The installed module of type M, or nullptr.
    template <typename M>
    M* Module() const {
        const auto kind = detail::KindOf<M>();
        return kind < modulesByKind_.size() ? static_cast<M*>(modulesByKind_[kind]) : nullptr;
    }

    // Delivers the application's pause (true) or resume (false) to active, enabled components.
    // Frames that begin paused advance no game time and run no Update, LateUpdate or routine.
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
    // A component freed while still enabled (its object went in the middle of switching off):
    // leaves every list without further callbacks.
    void ForgetComponent(Component* c);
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
    std::vector<std::unique_ptr<RuntimeModule>> modules_;  // installation order
    std::vector<RuntimeModule*> phases_[kPhaseCount];
    std::vector<RuntimeModule*> modulesByKind_;  // by detail::KindOf<M>()
    void InstallModule(std::unique_ptr<RuntimeModule> module, Phase phase, std::size_t kind);
    void RunPhase(Phase phase);
    ComponentRegistry registry_;
    struct StateSlot {
        virtual ~StateSlot() = default;
    };
    template <typename T>
    struct StateOf : StateSlot {
        T value{};
    };
    std::vector<std::unique_ptr<StateSlot>> states_;  // by detail::KindOf<T>()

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

    friend detail::TimeState& detail::Clock();
    detail::TimeState clock_;  // read through engine::Time
    double accumulator_ = 0;
    std::int64_t physicsSteps_ = 0;
    std::uint64_t creationCounter_ = 0;
    bool paused_ = false;
    Runtime* previous_ = nullptr;
};

// The current runtime's State<T>(). Without a runtime: a default T that lasts until the next call
// on this thread, so that what is written there is dropped and nothing outlives a run.
template <typename T>
T& CurrentState();

}  // namespace engine

#include "engine/core/Component.h"

template <typename M>
M& engine::Runtime::Install(std::unique_ptr<M> module) {
    static_assert(std::is_base_of_v<RuntimeModule, M>, "modules derive from engine::RuntimeModule");
    static_assert(std::is_same_v<std::remove_cv_t<decltype(M::kPhase)>, Phase>,
                  "a module names its phase: static constexpr Phase kPhase");
    M& raw = *module;
    InstallModule(std::move(module), M::kPhase, detail::KindOf<M>());
    return raw;
}

template <typename T>
T& engine::CurrentState() {
    if (Runtime* rt = Runtime::Current()) return rt->State<T>();
    thread_local std::optional<T> detached;
    detached.emplace();
    return *detached;
}

template <typename T>
T& engine::Runtime::State() {
    const auto kind = detail::KindOf<T>();
    if (kind >= states_.size()) states_.resize(kind + 1);
    if (!states_[kind]) states_[kind] = std::make_unique<StateOf<T>>();
    return static_cast<StateOf<T>&>(*states_[kind]).value;
}

template <typename T>
T* engine::Runtime::FirstTrackedIn(const Scene* scene) {
    if (!scene) return nullptr;
    for (T* t : registry_.All<T>())
        if (t->sceneObject().GetScene() == scene) return t;
    return nullptr;
}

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
