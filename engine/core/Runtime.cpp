/*
 * Drives a run frame by frame: `Step` advances the clock, then interleaves the installed modules,
 * phase by phase, with the component hooks, fixed steps and coroutines handled here. Enabling a
 * component gives it a slot in `behaviours_` with a parallel byte of hook flags, and the frame
 * hooks are dispatched from those two arrays by index. User callbacks may enable, disable, start
 * or stop things while such a loop runs, so removal during the frame just empties a slot or marks
 * a routine finished. `Compact` closes the gaps near the frame's end, after `ProcessDestroys` has
 * freed what was due. Runtimes nest through `previous_`, and `g_current` names the one in force.
 */
#include "engine/core/Runtime.h"

#include "engine/core/StopSignal.h"

#include <bit>

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/detail/TimeState.h"

namespace engine {

namespace {
// Head of a chain linked through `previous_`. The constructor pushes onto it and the destructor
// unlinks from wherever it stands.
Runtime* g_current = nullptr;
// Float frame times summed in game seconds drift by a few ulps; waits forgive that much.
constexpr double kTimeSlack = 1e-5;
}  // namespace

// Bookkeeping for one coroutine. Entries are held by unique_ptr, so a reference to one stays valid
// when `routines_` grows because a routine starts another. `hostKey` is compared by address and
// not dereferenced; `host` is what tells whether the component still exists.
struct Runtime::RoutineEntry {
    std::uint64_t id;
    Ref<Component> host;
    const Component* hostKey;
    Routine::Handle handle;
    WaitKind wait = WaitKind::None;
    double wakeTime = 0;
    std::int64_t stamp = 0;  // frame (or physics step) in which it last suspended
    bool running = false;
    bool cancelled = false;
    bool finished = false;
};

Runtime::Runtime() : Runtime(ContentService::DefaultRoot()) {}

// `previous_` must take the old `g_current` before the body replaces it. The first scene is made
// after that, so anything looking up the current runtime during its creation finds this one.
Runtime::Runtime(std::filesystem::path contentRoot) : content_(std::move(contentRoot)), previous_(g_current) {
    g_current = this;
    activeScene_ = CreateScene("Untitled");
}

Runtime::~Runtime() {
    // What goes below (OnDisable, OnDestroy, the states) sees its own run, even when another
    // runtime is current.
    Runtime* const current = g_current;
    g_current = this;
    // A coroutine may be destroyed only while suspended, hence the `running` test. Routines go
    // before the scenes, so the locals in their frames are released while the components still
    // exist.
    for (auto& r : routines_) {
        if (r->handle && !r->running) r->handle.destroy();
        r->handle = {};
    }
    routines_.clear();
    while (!scenes_.empty()) DestroyScene(scenes_.back().get());
    // Later modules may lean on earlier ones (rendering on input): they go first.
    for (auto& phase : phases_) phase.clear();
    // Emptied before the modules are freed: a module destructor that asks for another module gets
    // nullptr instead of a pointer to a destroyed one. The modules are then freed last installed
    // first.
    modulesByKind_.clear();
    while (!modules_.empty()) modules_.pop_back();
    states_.clear();
    // While still current: what a cached object's destructor looks up is this run's.
    content_.ClearCache();
    // Runtimes nest: the one made before this becomes current again. One made after and still
    // alive (`runtime = std::make_unique<Runtime>()` over an old one) stays current, and no longer
    // leads back here.
    g_current = current == this ? previous_ : current;
    // Example: A, B and C were made in that order and B is destroyed. C stays current, the walk
    // finds that C's `previous_` is B, and points it at A.
    for (Runtime* r = g_current; r; r = r->previous_)
        if (r->previous_ == this) {
            r->previous_ = previous_;
            break;
        }
}

Runtime* Runtime::Current() {
    return g_current;
}

Runtime& Runtime::RequireCurrent(std::string_view who) {
    if (!g_current)
        throw InvalidOperationException(std::string(who) + " needs a runtime: make the engine::Runtime first");
    return *g_current;
}

std::string_view ToString(Phase phase) {
    switch (phase) {
        case Phase::Input:
            return "Input";
        case Phase::PointerRouting:
            return "PointerRouting";
        case Phase::Physics:
            return "Physics";
        case Phase::SceneLoading:
            return "SceneLoading";
        case Phase::Animation:
            return "Animation";
        case Phase::Rendering:
            return "Rendering";
        case Phase::Gui:
            return "Gui";
        case Phase::Haptics:
            return "Haptics";
        case Phase::Audio:
            return "Audio";
        case Phase::FrameEnd:
            return "FrameEnd";
    }
    // Reached by a value outside the enumerators. With no default case above, a compiler can warn
    // when a new phase is missing from the switch.
    return "";
}

// --- modules ---

void Runtime::InstallModule(std::unique_ptr<RuntimeModule> module, Phase phase, std::size_t kind) {
    // Checked before anything is changed, so a refused install leaves the tables as they were and
    // the rejected module is freed with its unique_ptr.
    if (kind < modulesByKind_.size() && modulesByKind_[kind])
        throw InvalidOperationException("A module of this type is installed already (phase " +
                                        std::string(ToString(phase)) + ")");
    if (kind >= modulesByKind_.size()) modulesByKind_.resize(kind + 1, nullptr);
    modulesByKind_[kind] = module.get();
    phases_[static_cast<std::size_t>(phase)].push_back(module.get());
    modules_.push_back(std::move(module));
}

// The size is read again on each turn, so a module installed into this phase while it runs gets
// its first call in the same pass. A throwing module is logged and the ones after it still run.
void Runtime::RunPhase(Phase phase) {
    auto& list = phases_[static_cast<std::size_t>(phase)];
    for (std::size_t i = 0; i < list.size(); ++i) {
        try {
            list[i]->Run(*this);
        } catch (const std::exception& e) {
            Log::Error(std::string(e.what()) + " (" + std::string(ToString(phase)) + " module)");
        } catch (...) {
            Log::Error("unknown error (" + std::string(ToString(phase)) + " module)");
        }
    }
}

// --- scenes ---

Scene* Runtime::CreateScene(const std::string& name, bool live) {
    scenes_.push_back(std::make_unique<Scene>(name, nextSceneHandle_++, live));
    return scenes_.back().get();
}

// Roots are destroyed last to first while the scene is still listed, so their callbacks can still
// find it.
void Runtime::DestroyScene(Scene* scene) {
    if (!scene) return;
    auto roots = scene->Roots();
    for (auto r = roots.rbegin(); r != roots.rend(); ++r) DestroyObjectNow(*r);
    // Searched for only now, because the callbacks above may have created or destroyed scenes and
    // so moved the vector's elements.
    auto it =
        std::find_if(scenes_.begin(), scenes_.end(), [scene](const auto& s) { return s.get() == scene; });
    if (it == scenes_.end()) return;
    // Ownership is held until the function returns: the scene is freed after `keepAlive_` and
    // `activeScene_` have stopped pointing at it.
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    if (keepAlive_ == scene) keepAlive_ = nullptr;
    if (activeScene_ == scene) {
        activeScene_ = nullptr;
        // The first loaded scene in creation order takes over, leaving out the keep-alive scene.
        // If there is none, the active scene stays null.
        for (auto& s : scenes_)
            if (s.get() != keepAlive_ && s->IsLoaded()) {
                activeScene_ = s.get();
                break;
            }
    }
}

void Runtime::SetActiveScene(Scene* scene) {
    if (scene) activeScene_ = scene;
}

Scene* Runtime::KeepAliveScene() {
    // Made on first demand. `DestroyScene` resets the pointer, so a later call makes a new scene.
    if (!keepAlive_) keepAlive_ = CreateScene("DontDestroyOnLoad");
    return keepAlive_;
}

Scene* Runtime::FindScene(int handle) const {
    for (auto& s : scenes_)
        if (s->Handle() == handle) return s.get();
    return nullptr;
}

Scene* Runtime::FindSceneByName(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->Name() == name) return s.get();
    return nullptr;
}

std::vector<Scene*> Runtime::Scenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    return out;
}

void Runtime::MoveToScene(SceneObject* root, Scene* scene) {
    // Only a root can move: a child is owned by its parent's list, not by a scene's.
    if (!root || !scene || root->Parent() || root->GetScene() == scene) return;
    Scene* from = root->GetScene();
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(),
                           [root](const auto& p) { return p.get() == root; });
    if (it == from->roots_.end()) return;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    from->roots_.erase(it);
    scene->roots_.push_back(std::move(owned));
    // Ownership and scene pointers are settled before `RefreshActive`, since that can switch
    // components on or off and run callbacks that look at the scene.
    root->AssignSceneRecursive(scene);
    root->RefreshActive(scene->IsLive());
}

SceneObject* Runtime::FindWithTag(std::string_view tag, bool includeInactive) const {
    std::vector<const SceneObject*> stack;
    auto search = [&](const Scene& scene) -> SceneObject* {
        const auto roots = scene.Roots();
        // Pushed in reverse so that the first root is popped first; the children below are treated
        // alike. Children A, B, C go on as C, B, A, and A's whole subtree is searched before B.
        for (auto r = roots.rbegin(); r != roots.rend(); ++r) stack.push_back(*r);
        while (!stack.empty()) {
            const SceneObject* o = stack.back();
            stack.pop_back();
            // Skipping an object skips its subtree too, as its children are not pushed.
            if (o->IsDestroyed() || (!includeInactive && !o->ActiveInHierarchy())) continue;
            if (o->Tag() == tag) return const_cast<SceneObject*>(o);
            for (std::size_t i = o->ChildCount(); i-- > 0;) stack.push_back(o->Child(i));
        }
        return nullptr;
    };
    for (const auto& s : scenes_)
        if (s.get() != keepAlive_ && s->IsLoaded())
            if (SceneObject* found = search(*s)) return found;
    return keepAlive_ ? search(*keepAlive_) : nullptr;
}

// --- lifecycle ---

void Runtime::EnableComponent(Component* c) {
    // The component joins its lists before `OnEnable` runs, so the callback can already find it
    // among the tracked ones, and can switch it off again through the normal path.
    c->onEnableCalled_ = true;
    for (auto* m = c->tracked_; m; m = m->next) registry_.List(m->kind).Add(c, &m->slot);
    if (c->frameCalls_) {
        c->updateSlot_ = static_cast<std::int64_t>(behaviours_.size());
        behaviours_.push_back(c);
        // Starts at zero because `SetSlotFlags` counts differences from the old value. Until
        // `Start` has run the flags stay zero and no frame hook is dispatched.
        hookFlags_.push_back(0);
        RefreshHookFlags(c);
        if (!c->started_) pendingStart_.emplace_back(c);
    }
    Guard(c, "OnEnable", [c] { c->OnEnable(); });
}

// Undoes `EnableComponent`, leaving the lists before `OnDisable` is called. The slot is emptied,
// not erased, because a dispatch loop may be walking `behaviours_` by index; erasing would shift a
// component past it.
void Runtime::DisableComponent(Component* c) {
    c->onEnableCalled_ = false;
    if (c->updateSlot_ >= 0) {
        behaviours_[static_cast<std::size_t>(c->updateSlot_)] = nullptr;
        SetSlotFlags(static_cast<std::size_t>(c->updateSlot_), 0);
        c->updateSlot_ = -1;
        behavioursHaveHoles_ = true;
    }
    for (auto* m = c->tracked_; m; m = m->next) registry_.List(m->kind).Remove(&m->slot);
    Guard(c, "OnDisable", [c] { c->OnDisable(); });
}

void Runtime::ForgetComponent(Component* c) {
    // A component that is not enabled is in none of these lists. After `DisableComponent` this
    // call therefore does nothing.
    if (!c->onEnableCalled_) return;
    c->onEnableCalled_ = false;
    if (c->updateSlot_ >= 0) {
        behaviours_[static_cast<std::size_t>(c->updateSlot_)] = nullptr;
        SetSlotFlags(static_cast<std::size_t>(c->updateSlot_), 0);
        c->updateSlot_ = -1;
        behavioursHaveHoles_ = true;
    }
    for (auto* m = c->tracked_; m; m = m->next) registry_.List(m->kind).Remove(&m->slot);
}

// `c` may be null, as for a routine whose host has gone. Otherwise an error "bad index" reads, for
// example, "bad index (Door.Update on 'Gate')".
void Runtime::LogException(Component* c, const char* hook, const char* what) {
    std::string where = c ? c->TypeName() + "." + hook : std::string(hook);
    if (c && c->owner_) where += " on '" + c->owner_->Name() + "'";
    Log::Error(std::string(what) + " (" + where + ")");
}

void Runtime::ScheduleDestroy(Object* target, bool isSceneObject, float delay) {
    if (delay <= 0) {
        // Gone for the rest of this frame already: no further callbacks, freed at its end.
        if (isSceneObject) {
            auto* o = static_cast<SceneObject*>(target);
            for (auto& c : o->components_) {
                c->pendingDestroy_ = true;
                RefreshHookFlags(c.get());
            }
        } else {
            auto* c = static_cast<Component*>(target);
            c->pendingDestroy_ = true;
            RefreshHookFlags(c);
        }
    }
    // A negative delay counts as zero. With game time 10 and a delay of 2 the due time is 12, and
    // the target goes at the end of the first frame that reaches it. Time scale and pause stretch
    // the wait, as the clock is game time.
    pendingDestroy_.push_back({Ref<Object>(target), isSceneObject, clock_.time + std::max(0.0f, delay)});
}

void Runtime::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("A transform cannot be destroyed on its own; destroy its scene object ('" +
                   c->owner_->Name() + "')");
        return;
    }
    // The order matters: `OnDisable` first, then the routines, then `OnDestroy`, and the memory
    // last. Setting `destroyed_` before `OnDestroy` makes a nested destroy of the same component
    // return at once.
    if (c->onEnableCalled_) DisableComponent(c);
    StopAllRoutines(*c);
    c->destroyed_ = true;
    if (c->awoken_) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
    // Looked up after the callbacks, which may have changed the list. Erasing the entry frees the
    // component.
    auto& list = c->owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Runtime::DestroyObjectNow(SceneObject* o) {
    if (o->destroyed_) return;
    // Disable the whole hierarchy first, then tell every component it is going, then free.
    o->RefreshActive(false);
    // Collects the hierarchy with parents ahead of their children. Each object is marked before
    // the first `OnDestroy` runs, so a callback that destroys one of them again returns early
    // instead of freeing it under this loop.
    std::vector<SceneObject*> all;
    std::vector<SceneObject*> stack{o};
    while (!stack.empty()) {
        SceneObject* cur = stack.back();
        stack.pop_back();
        all.push_back(cur);
        cur->destroyed_ = true;
        for (auto& child : cur->children_) stack.push_back(child.get());
    }
    for (SceneObject* cur : all) {
        for (auto& c : cur->components_) {
            StopAllRoutines(*c);
            c->destroyed_ = true;
            Component* raw = c.get();
            if (raw->awoken_) Guard(raw, "OnDestroy", [raw] { raw->OnDestroy(); });
        }
    }
    // Searched from the back, where `DestroyScene` takes its roots from. `std::next(it).base()`
    // turns the reverse iterator into a forward one to the same element: for the last of three,
    // index 2. The erase frees the object and its remaining hierarchy.
    auto& from = o->parent_ ? o->parent_->children_ : o->scene_->roots_;
    auto it = std::find_if(from.rbegin(), from.rend(), [o](const auto& p) { return p.get() == o; });
    if (it != from.rend()) from.erase(std::next(it).base());
}

void Runtime::ProcessDestroys() {
    if (pendingDestroy_.empty()) return;
    double now = clock_.time;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    // The list is split and put back before any callback runs. A destroy requested from an
    // `OnDestroy` thus lands in the new list and waits for a later frame, without disturbing the
    // loop below.
    for (auto& p : pendingDestroy_) (p.dueTime <= now + kTimeSlack ? due : later).push_back(std::move(p));
    pendingDestroy_ = std::move(later);
    for (auto& p : due) {
        Object* target = p.target.Get();
        // A target already gone is skipped, for instance one asked for twice or freed along with
        // its parent.
        if (!target) continue;
        if (p.isSceneObject) {
            DestroyObjectNow(static_cast<SceneObject*>(target));
        } else {
            DestroyComponentNow(static_cast<Component*>(target));
        }
    }
}

void Runtime::SetApplicationPaused(bool paused) {
    paused_ = paused;
    // The count is fixed up front, so components enabled by a callback are not told in this round.
    // Hook flags are not consulted: a component that has not started yet hears of the pause too.
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        if (c && !c->pendingDestroy_)
            Guard(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
    }
}

void Runtime::DispatchGui() {
    DispatchFrameHook(Component::kGuiHook, "OnGUI", [](Component* c) { c->OnGUI(); });
}

// Must be called after any change to `started_` or `pendingDestroy_`, because dispatch looks at
// the flags alone. Without a slot there is nothing to update.
void Runtime::RefreshHookFlags(Component* c) {
    if (c->updateSlot_ < 0) return;
    SetSlotFlags(static_cast<std::size_t>(c->updateSlot_),
                 c->started_ && !c->pendingDestroy_ ? c->frameHooks_ : 0);
}

// Keeps `hookCounts_[bit]` equal to the number of slots having that bit, so flags must not be
// written past it while they matter. Going from 0b0011 to 0b0110 takes one from count 0, leaves
// count 1 and adds one to count 2.
void Runtime::SetSlotFlags(std::size_t slot, std::uint8_t flags) {
    const std::uint8_t old = hookFlags_[slot];
    for (int bit = 0; bit < kHookKinds; ++bit) {
        const std::uint8_t mask = static_cast<std::uint8_t>(1u << bit);
        hookCounts_[bit] += ((flags & mask) != 0) - ((old & mask) != 0);
    }
    hookFlags_[slot] = flags;
}

// `hook` must be a single bit, as its position indexes the counts: 4 gives 2. The loop length is
// fixed at the start, so a component enabled during the pass waits for the next one. Flags are
// read slot by slot, so one disabled or marked for destruction by an earlier callback is skipped,
// and an emptied slot has no flags and its null pointer is not used.
template <typename Call>
void Runtime::DispatchFrameHook(std::uint8_t hook, const char* name, Call call) {
    // Most components override one hook at most: skip whole passes nobody needs.
    if (hookCounts_[std::countr_zero(hook)] == 0) return;
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!(hookFlags_[i] & hook)) continue;
        Component* c = behaviours_[i];
        Guard(c, name, [&] { call(c); });
    }
}

// --- routines ---

RoutineHandle Runtime::StartRoutine(Component& host, Routine routine) {
    // Takes over the coroutine and runs it to its first suspension before returning. `raw` may
    // still be read after `Resume`, because stopping or finishing a routine leaves its entry in
    // place until `Compact`.
    if (!routine) return {};
    if (!host.owner_ || !host.owner_->ActiveInHierarchy()) {
        Log::Error("Routine couldn't be started because '" +
                   (host.owner_ ? host.owner_->Name() : std::string("?")) + "' is inactive");
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->host = Ref<Component>(&host);
    entry->hostKey = &host;
    entry->handle = routine.Release();
    RoutineEntry* raw = entry.get();
    routines_.push_back(std::move(entry));
    RoutineHandle handle{raw->id};
    Resume(*raw);
    // One that ended inside this call is not running: nothing is there to stop.
    return raw->finished ? RoutineHandle{} : handle;
}

// Runs one step of the coroutine, then either frees it or records what it waits for. While
// `running` is set, a stop request only sets `cancelled`, since a coroutine cannot be destroyed in
// the middle of its own execution.
void Runtime::Resume(RoutineEntry& e) {
    e.running = true;
    e.handle.resume();
    e.running = false;
    auto& promise = e.handle.promise();
    if (e.cancelled || e.handle.done()) {
        // The error is reported here because the promise holding it is freed just below. A
        // cancelled routine's error is dropped.
        if (!e.cancelled && promise.error) {
            Component* host = e.host.Get();
            try {
                std::rethrow_exception(promise.error);
            } catch (const std::exception& ex) {
                LogException(host, "routine", ex.what());
            } catch (...) {
                LogException(host, "routine", "unknown error");
            }
        }
        e.handle.destroy();
        e.handle = {};
        e.finished = true;
        return;
    }
    e.wait = promise.wait;
    const auto& clock = clock_;
    // `stamp` counts physics steps for one kind of wait and frames for the others, so it has to be
    // read together with `wait`.
    if (e.wait == WaitKind::PhysicsStep) {
        e.stamp = physicsSteps_;
    } else {
        e.stamp = clock.frameCount;
        // Waits are measured from the clock in force: suspended at 5.0 for half a second, the
        // routine is due at 5.5. Inside a fixed step the start is `fixedTime`.
        e.wakeTime = (clock.inFixedStep ? clock.fixedTime : clock.time) + promise.seconds;
    }
}

void Runtime::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : routines_) {
        // Finished entries remain listed until `Compact`, as `ResumeRoutines` may be walking the
        // vector by index.
        if (e->id != handle.id || e->finished) continue;
        if (e->running) {
            e->cancelled = true;  // freed when its step returns
        } else {
            e->handle.destroy();
            e->handle = {};
            e->finished = true;
        }
        return;
    }
}

// Matches on the address, so it needs nothing from the host's `Ref`. A routine may stop its own
// host's routines: it is then only marked and goes when its step returns.
void Runtime::StopAllRoutines(const Component& host) {
    for (auto& e : routines_) {
        if (e->hostKey != &host || e->finished) continue;
        if (e->running) {
            e->cancelled = true;
        } else {
            e->handle.destroy();
            e->handle = {};
            e->finished = true;
        }
    }
}

std::size_t Runtime::RunningRoutineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& e) { return !e->finished; }));
}

void Runtime::ResumeRoutines(bool physicsPhase) {
    const auto& clock = clock_;
    // Routines started during this pass lie beyond `n`. They have already run their first step
    // inside `StartRoutine`.
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.finished || e.running) continue;
        bool due = false;
        if (physicsPhase) {
            // `RunFixedSteps` raises the count just before this pass. A routine that suspended
            // during `FixedUpdate` with stamp 3 sees 4 and resumes after the same step's physics;
            // if it waits again it gets stamp 4 and sits out until the next step.
            due = e.wait == WaitKind::PhysicsStep && e.stamp < physicsSteps_;
        } else if (e.stamp < clock.frameCount) {
            // Having suspended in an earlier frame is required for both kinds, so a wait of zero
            // seconds still lasts until the next frame.
            due = e.wait == WaitKind::NextFrame ||
                  (e.wait == WaitKind::Seconds && clock.time + kTimeSlack >= e.wakeTime);
        }
        if (!due) continue;
        if (!e.host) {  // the host went away without telling us
            e.handle.destroy();
            e.handle = {};
            e.finished = true;
            continue;
        }
        Resume(e);
    }
}

// --- the frame ---

void Runtime::RunStartPhase() {
    // Repeats because a `Start` may enable further components, which then start in this same
    // phase. Each batch is moved out first so that they queue up separately.
    while (!pendingStart_.empty()) {
        std::vector<Ref<Component>> batch = std::move(pendingStart_);
        pendingStart_.clear();
        // Orders by creation, not by enabling. References to components that are gone sort as 0
        // and are skipped below.
        std::stable_sort(batch.begin(), batch.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
            std::uint64_t oa = a ? a->creationOrder_ : 0, ob = b ? b->creationOrder_ : 0;
            return oa < ob;
        });
        for (auto& ref : batch) {
            Component* c = ref.Get();
            // One that is disabled now is dropped here; `EnableComponent` queues it again.
            // Switching off and on can queue a component twice, and `started_` keeps it from
            // starting twice.
            if (!c || c->started_ || c->pendingDestroy_ || !c->IsActiveAndEnabled()) continue;
            // Set before the call, so a `Start` that throws is not tried again and the component's
            // frame hooks run all the same.
            c->started_ = true;
            RefreshHookFlags(c);
            Guard(c, "Start", [c] { c->Start(); });
        }
    }
}

void Runtime::RunFixedSteps(float delta) {
    auto& clock = clock_;
    if (clock.timeScale <= 0 || delta <= 0) return;
    // The remainder carries over to later frames. With a step of 0.02 and a delta of 0.05, two
    // steps run and 0.01 is left.
    accumulator_ += delta;
    double step = clock.fixedDeltaTime;
    while (accumulator_ + kTimeSlack >= step) {
        if (StopSignal::Requested()) {  // a slow step would otherwise hold the stop up for the frame
            accumulator_ = 0;
            break;
        }
        accumulator_ -= step;
        clock.fixedTime += step;
        // Covers the hooks, the physics modules and the routines of this step; `Resume` reads it
        // to choose which time a wait counts from.
        clock.inFixedStep = true;
        DispatchFrameHook(Component::kFixedUpdateHook, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
        RunPhase(Phase::Physics);
        ++physicsSteps_;
        ResumeRoutines(true);
        clock.inFixedStep = false;
    }
    // The slack lets a step run slightly early: 0.019995 passes for a step of 0.02 and leaves
    // -0.000005, which is cleared here.
    if (accumulator_ < 0) accumulator_ = 0;
}

void Runtime::Step(float realSeconds) {
    auto& clock = clock_;
    if (realSeconds < 0) realSeconds = 0;
    // Raised before anything runs, so routines that suspended last frame have an older stamp and
    // qualify in this one.
    ++clock.frameCount;
    clock.unscaledDeltaTime = realSeconds;
    clock.unscaledTime += realSeconds;
    // A paused application's game stands still, as the platform would stop it: its frames still
    // read input, load and draw, but no game time passes and no component or routine steps, not
    // even what moves by a fixed amount a frame.
    const bool still = paused_;
    // Time above the cap is lost to the game, not made up later, while the unscaled clock above
    // keeps the full amount. A zero delta also makes `RunFixedSteps` return without a step.
    float delta = still ? 0.0f : std::min(realSeconds * clock.timeScale, clock.maximumDeltaTime);
    clock.deltaTime = delta;
    // Moves a fifth of the way to the new value each frame: from 0.016, a frame of 0.026 gives
    // 0.018.
    clock.smoothDeltaTime += (delta - clock.smoothDeltaTime) * 0.2f;
    clock.time += delta;

    RunPhase(Phase::Input);
    RunStartPhase();
    RunPhase(Phase::PointerRouting);
    RunFixedSteps(delta);

    if (!still) {
        DispatchFrameHook(Component::kUpdateHook, "Update", [](Component* c) { c->Update(); });
        ResumeRoutines(false);
    }

    RunPhase(Phase::SceneLoading);
    RunPhase(Phase::Animation);
    if (!still)
        DispatchFrameHook(Component::kLateUpdateHook, "LateUpdate", [](Component* c) { c->LateUpdate(); });
    RunPhase(Phase::Rendering);
    RunPhase(Phase::Gui);
    // Comes before `Compact`, so slots and routines given up by the destroyed components are
    // cleared away in the same frame. Both stand outside the hook and routine loops, which rely on
    // stable indexes.
    ProcessDestroys();
    Compact();
    RunPhase(Phase::Haptics);
    RunPhase(Phase::Audio);
    RunPhase(Phase::FrameEnd);
}

void Runtime::StepFrames(int count, float realSeconds) {
    for (int i = 0; i < count; ++i) Step(realSeconds);
}

void Runtime::StepSeconds(float gameSeconds, float realSeconds) {
    // The slack avoids an extra frame when the summed time ends a hair short of `end`. At time
    // scale 0 one frame runs and the loop ends, since game time would not advance.
    double end = clock_.time + gameSeconds;
    do {
        Step(realSeconds);
    } while (clock_.time + kTimeSlack < end && clock_.timeScale > 0);
}

// Slides live slots down in order: A, empty, B becomes A, B, and B's `updateSlot_` goes from 2 to
// 1. Flags move with their pointers, and `hookCounts_` needs no change because empty slots have no
// bits set.
void Runtime::Compact() {
    if (behavioursHaveHoles_) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < behaviours_.size(); ++r) {
            Component* c = behaviours_[r];
            if (!c) continue;
            c->updateSlot_ = static_cast<std::int64_t>(w);
            hookFlags_[w] = hookFlags_[r];
            behaviours_[w++] = c;
        }
        behaviours_.resize(w);
        hookFlags_.resize(w);
        behavioursHaveHoles_ = false;
    }
    std::erase_if(routines_, [](const auto& e) { return e->finished; });
}

}  // namespace engine
