/*
 * Scene requests by name, pointer or handle are checked here and then handed to the runtime's
 * SceneModule. The plain calls put them in its load and unload queues, while the Now calls have
 * the module act at once. BuildScene turns a scene file into a Scene, with a LoadSession
 * collecting the errors. Listeners, queues and failed loads live in the module, not in
 * SceneManager, so they belong to the current Runtime and most calls throw when there is none.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneModule.h"
#include "engine/scene/detail/Definitions.h"
#include "engine/scene/detail/SceneFiles.h"

namespace engine {

std::string_view ToString(LoadSceneMode mode) {
    return mode == LoadSceneMode::Single ? "Single" : "Additive";
}

namespace {

Runtime& CurrentRuntime() {
    Runtime* rt = Runtime::Current();
    if (!rt) throw InvalidOperationException("engine::SceneManager needs a running engine::Runtime");
    return *rt;
}

// For calls that cannot go on without the module. Remove, Count and PendingOperations look it up
// themselves, so that they do nothing or give 0 instead of throwing.
SceneModule& Module() {
    if (auto* m = CurrentRuntime().Module<SceneModule>()) return *m;
    throw InvalidOperationException(
        "engine::SceneManager: the runtime has no scene-loading module installed");
}

void LogMissingScene(std::string_view name) {
    const std::string file = detail::SceneFile(name);
    std::string why;
    // The name is tested first, so Stat is asked only about paths inside the scenes folder. An
    // unreachable file gets its own message with the reason, since "there is no file" would be
    // misleading.
    if (detail::IsSceneName(name) &&
        Content::Service().Stat(file, &why) == ContentService::FileState::Unreachable) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: " + file + " in " +
                   Content::Root().string() + " cannot be read (" + why + ")");
        return;
    }
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: there is no " + file + " in " +
               Content::Root().string());
}

// The order of the tests matters: the pointer is looked up among the runtime's scenes before
// IsLoaded and IsLive are called through it.
bool IsLoadedScene(Runtime& rt, Scene* scene) {
    if (!scene) return false;
    auto all = rt.Scenes();
    return std::find(all.begin(), all.end(), scene) != all.end() && scene->IsLoaded() && scene->IsLive();
}

}  // namespace

namespace detail {

std::string SceneFile(std::string_view name) {
    return "scenes/" + std::string(name) + ".json";
}

// A scene name is a single path segment: "Main" gives scenes/Main.json, while "a/b" is refused for
// its slash and an empty name would give scenes/.json.
bool IsSceneName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos &&
           Content::IsSafeRelativePath(SceneFile(name));
}

namespace {
// A scene that cannot load: its errors to the caller, or to the log with one line before them.
void Refuse(const std::string& name, const std::vector<std::string>& errors, std::vector<std::string>* errorsOut) {
    // The caller's list is replaced, not extended, and nothing is logged in that case.
    if (errorsOut) {
        *errorsOut = errors;
        return;
    }
    Log::Error("Scene '" + name + "' couldn't be loaded (" + std::to_string(errors.size()) +
               (errors.size() == 1 ? " error" : " errors") + "); nothing of it was created:");
    for (const auto& e : errors) Log::Error(e);
}
}  // namespace

Scene* BuildScene(Runtime& rt, const std::string& name, std::vector<std::string>* errorsOut) {
    LoadSession session;
    return BuildScene(rt, name, session, errorsOut);
}

// Returns the scene with the previously active scene active again, or nullptr once the half-made
// scene is destroyed. The session belongs to the caller and may serve several builds.
Scene* BuildScene(Runtime& rt, const std::string& name, LoadSession& session,
                  std::vector<std::string>* errorsOut) {
    // The session may already hold errors from earlier builds. With 2 present before and 3 added
    // here, copying starts at index 2 and reports just the new 3.
    const std::size_t before = session.errors.size();
    const std::string file = SceneFile(name);
    auto def = IsSceneName(name) ? session.Require(file, FileKind::Scene) : nullptr;
    if (!IsSceneName(name)) session.errors.push_back("'" + name + "' is not a scene name");
    if (!def) {
        const std::vector<std::string> errors(session.errors.begin() + static_cast<std::ptrdiff_t>(before),
                                              session.errors.end());
        Refuse(name, errors, errorsOut);
        return nullptr;
    }
    Scene* scene = rt.CreateScene(name, false);
    scene->SetPath(file);
    // The new scene is active only while its contents are created. Every return from here on must
    // first put the previous one back.
    Scene* active = rt.ActiveScene();
    rt.SetActiveScene(scene);
    try {
        session.CreateShared();
        session.Create(*def, nullptr);
        // Values that are sound alone may not be where they meet the transforms (a wall scaled
        // to nothing): such a scene is refused before anything in it wakes.
        if (auto problems = PlacementErrors(file, scene->Roots()); !problems.empty()) {
            // The active scene is switched back before the destroy, so the runtime is not left
            // with a destroyed scene as its active one.
            rt.SetActiveScene(active);
            rt.DestroyScene(scene);
            Refuse(name, problems, errorsOut);
            return nullptr;
        }
    } catch (const std::exception& e) {
        rt.SetActiveScene(active);
        rt.DestroyScene(scene);  // never live: its components never woke, so nothing else saw it
        std::string message = file + ": creating the scene failed: " + e.what();
        if (errorsOut)
            errorsOut->push_back(message);
        else
            Log::Error(message);
        return nullptr;
    }
    rt.SetActiveScene(active);
    return scene;
}

}  // namespace detail

SceneManager::SceneLoadedEvent::Id SceneManager::SceneLoadedEvent::Add(SceneLoadedListener listener) const {
    SceneModule& m = Module();
    // Ids come from a rising counter and are not reused after a removal, so a stale id cannot
    // remove a later listener.
    Id id = ++m.nextId;
    m.listeners.push_back({id, std::move(listener)});
    return id;
}

// Without a runtime or module there is nothing to remove, so a listener's owner may call this
// after the runtime has gone. An unknown id changes nothing.
void SceneManager::SceneLoadedEvent::Remove(Id id) const {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    if (auto* m = rt->Module<SceneModule>())
        std::erase_if(m->listeners, [id](const SceneModule::Listener& l) { return l.id == id; });
}

std::size_t SceneManager::SceneLoadedEvent::Count() const {
    Runtime* rt = Runtime::Current();
    if (!rt) return 0;
    auto* m = rt->Module<SceneModule>();
    return m ? m->listeners.size() : 0;
}

// An unreachable file counts as not existing here; LogMissingScene then tells the two cases apart.
bool SceneManager::SceneExists(std::string_view name) {
    if (!detail::IsSceneName(name)) return false;
    return Content::Service().Stat(detail::SceneFile(name)) == ContentService::FileState::File;
}

std::vector<std::string> SceneManager::TakeFailedLoads() {
    // The exchange empties the module's list, so each failure is handed out once.
    return std::exchange(Module().failedLoads, {});
}

bool SceneManager::LoadSceneAdditive(std::string_view name) {
    return LoadScene(name, LoadSceneMode::Additive);
}

// True means queued, not loaded: only the file's presence is checked, so faulty contents show up
// later. The name is copied, so the caller's view need not outlive the call, and asking twice
// queues two loads.
bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    SceneModule& m = Module();
    if (!SceneExists(name)) {
        LogMissingScene(name);
        return false;
    }
    m.loads.push_back({std::string(name), mode});
    return true;
}

Scene* SceneManager::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
    SceneModule& m = Module();
    if (!SceneExists(name)) {
        LogMissingScene(name);
        return nullptr;
    }
    return m.LoadNow(CurrentRuntime(), std::string(name), mode);
}

Scene* SceneManager::ReloadSceneNow(Scene* scene) {
    Runtime& rt = CurrentRuntime();
    SceneModule& m = Module();
    if (!IsLoadedScene(rt, scene) || scene == rt.KeepAliveScene()) {
        Log::Error(scene ? "Scene '" + scene->Name() + "' can't be made again: it is not a loaded scene"
                         : std::string("ReloadSceneNow: no scene given"));
        return nullptr;
    }
    // The path must be the one BuildScene sets: a scene named "Main" needs scenes/Main.json. A
    // scene made in code, or renamed since loading, fails this test.
    if (!detail::IsSceneName(scene->Name()) || scene->Path() != detail::SceneFile(scene->Name())) {
        Log::Error("Scene '" + scene->Name() + "' can't be made again: it was not loaded from a scene file");
        return nullptr;
    }
    return m.RemakeNow(rt, *scene);
}

bool SceneManager::UnloadSceneAsync(Scene* scene, std::function<void()> completed) {
    Runtime& rt = CurrentRuntime();
    SceneModule& m = Module();
    if (!IsLoadedScene(rt, scene)) {
        Log::Error(scene ? "Scene '" + scene->Name() + "' can't be unloaded: it is not loaded"
                         : std::string("Unloading a scene failed: no scene given"));
        return false;
    }
    if (scene == rt.KeepAliveScene()) {
        Log::Error("The keep-alive scene can't be unloaded");
        return false;
    }
    // Clearing the flag now makes IsLoadedScene false at once. The scene drops out of LoadedScenes
    // while it still exists, and a second unload request is refused instead of being queued twice.
    scene->SetLoaded(false);
    // The entry keeps the handle, not the pointer, so it cannot dangle if the scene goes away
    // first. The frame number records when the request was made.
    m.unloads.push_back({scene->Handle(), std::move(completed), Time::FrameCount()});
    return true;
}

bool SceneManager::UnloadSceneAsync(int handle, std::function<void()> completed) {
    Runtime& rt = CurrentRuntime();
    Scene* scene = rt.FindScene(handle);
    if (!scene) {
        Log::Error("Unloading a scene failed: no scene has the handle " + std::to_string(handle));
        return false;
    }
    // The pointer overload makes the remaining checks, including the one for the keep-alive scene.
    return UnloadSceneAsync(scene, std::move(completed));
}

bool SceneManager::SetActiveScene(Scene* scene) {
    Runtime& rt = CurrentRuntime();
    // A scene already queued for unloading fails this test too, because its loaded flag is
    // cleared.
    if (!IsLoadedScene(rt, scene)) {
        Log::Error(scene ? "Scene '" + scene->Name() + "' can't be made active: it is not loaded"
                         : std::string("SetActiveScene: no scene given"));
        return false;
    }
    rt.SetActiveScene(scene);
    return true;
}

Scene* SceneManager::GetActiveScene() {
    return CurrentRuntime().ActiveScene();
}

// The same scene can be loaded additively more than once; the first match in the runtime's order
// is returned. Use the handle to tell such copies apart.
Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (Scene* s : LoadedScenes())
        if (s->Name() == name) return s;
    return nullptr;
}

Scene* SceneManager::GetSceneByHandle(int handle) {
    for (Scene* s : LoadedScenes())
        if (s->Handle() == handle) return s;
    return nullptr;
}

// The result is a snapshot: later loads and unloads do not change it, and its pointers should not
// be kept past an unload.
std::vector<Scene*> SceneManager::LoadedScenes() {
    Runtime& rt = CurrentRuntime();
    std::vector<Scene*> out;
    for (Scene* s : rt.Scenes())
        if (IsLoadedScene(rt, s) && s != rt.KeepAliveScene()) out.push_back(s);
    return out;
}

Scene* SceneManager::KeepAliveScene() {
    return CurrentRuntime().KeepAliveScene();
}

std::size_t SceneManager::PendingOperations() {
    Runtime* rt = Runtime::Current();
    if (!rt) return 0;
    auto* m = rt->Module<SceneModule>();
    // Two queued loads and one queued unload give 3.
    return m ? m->loads.size() + m->unloads.size() : 0;
}

}  // namespace engine
