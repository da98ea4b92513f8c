/*
 * Completes queued scene loads and unloads for a runtime and tells listeners about new scenes. Run
 * takes the loads first, through LoadNow, then the unloads requested in an earlier frame. LoadNow
 * and RemakeNow keep one order: build the new scene, destroy what it replaces, make it live, then
 * call Raise, so a faulty file leaves the old scenes untouched. Callbacks may change the queues
 * and the listener list at any point, so loops that call them work on copies or moved-out entries.
 */
#include "engine/scene/SceneModule.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/scene/detail/SceneFiles.h"

namespace engine {

void SceneModule::Run(Runtime& rt) {
    // Requests made while this step runs (by a loaded scene's Awake, a listener, a completion)
    // wait for the next frame.
    std::vector<Load> due = std::move(loads);
    // A moved-from vector has unspecified content; clearing it makes sure that new requests start
    // from an empty queue.
    loads.clear();
    for (const Load& l : due)
        if (!LoadNow(rt, l.name, l.mode)) failedLoads.push_back(l.name);

    // Due entries leave the queue before any completion runs, because a completion may queue
    // another unload and invalidate the iterator. A request made in frame 10 is taken in frame 11.
    std::vector<Unload> finished;
    const std::int64_t frame = Time::FrameCount();
    for (auto it = unloads.begin(); it != unloads.end();) {
        if (it->requestFrame < frame) {
            finished.push_back(std::move(*it));
            it = unloads.erase(it);
        } else {
            ++it;
        }
    }
    for (Unload& u : finished) {
        // The scene may be gone already; its completion runs all the same.
        if (Scene* s = rt.FindScene(u.handle)) rt.DestroyScene(s);
        Complete(u.completed);
    }
}

void SceneModule::Complete(const std::function<void()>& completed) {
    if (!completed) return;
    try {
        completed();
    } catch (const std::exception& e) {
        Log::Error(std::string(e.what()) + " (scene unload completion)");
    }
}

Scene* SceneModule::LoadNow(Runtime& rt, const std::string& name, LoadSceneMode mode) {
    Scene* scene = detail::BuildScene(rt, name);
    if (!scene) return nullptr;
    std::vector<std::function<void()>> overtaken;  // unloads that a single load finishes early
    if (mode == LoadSceneMode::Single) {
        for (Scene* other : rt.Scenes()) {
            if (other == scene || other == rt.KeepAliveScene() || !other->IsLive()) continue;
            const int handle = other->Handle();
            for (auto it = unloads.begin(); it != unloads.end();) {
                if (it->handle != handle) {
                    ++it;
                    continue;
                }
                if (it->completed) overtaken.push_back(std::move(it->completed));
                it = unloads.erase(it);
            }
            rt.DestroyScene(other);
        }
    }
    // Held back until the loop is over, so that a completion finds the old scenes destroyed and
    // cannot disturb the iteration over the unloads.
    for (auto& done : overtaken) Complete(done);
    scene->SetLive(true);  // Awake and OnEnable of its active objects
    if (mode == LoadSceneMode::Single) rt.SetActiveScene(scene);
    Raise(*scene, mode);
    return scene;
}

Scene* SceneModule::RemakeNow(Runtime& rt, Scene& old) {
    const bool active = rt.ActiveScene() == &old;
    Scene* fresh = detail::BuildScene(rt, old.Name());
    if (!fresh) return nullptr;
    rt.DestroyScene(&old);
    fresh->SetLive(true);
    if (active) rt.SetActiveScene(fresh);
    Raise(*fresh, LoadSceneMode::Additive);
    return fresh;
}

void SceneModule::Raise(Scene& scene, LoadSceneMode mode) {
    std::vector<Listener> snapshot = listeners;  // listeners may come and go while it runs
    // A listener may destroy the scene and leave the reference dangling, so the scene is looked up
    // by handle before each call.
    const int handle = scene.Handle();
    for (const Listener& l : snapshot) {
        if (std::none_of(listeners.begin(), listeners.end(), [&](const Listener& x) { return x.id == l.id; }))
            continue;
        Runtime* rt = Runtime::Current();
        if (!rt || !rt->FindScene(handle)) return;
        try {
            l.fn(scene, mode);
        } catch (const std::exception& e) {
            Log::Error(std::string(e.what()) + " (sceneLoaded listener)");
        }
    }
}

}  // namespace engine
