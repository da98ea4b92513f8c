#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class Runtime;

enum class LoadSceneMode : std::int32_t { Single = 0, Additive = 1 };
std::string_view ToString(LoadSceneMode mode);

// Loads and unloads scene files (content/scenes/<name>.json) through the frame loop of the current
// engine::Runtime. A requested load completes in the loop's scene-loading step (after Update) of the
// next frame that reaches it: the scene's objects are created and enabled (Awake, OnEnable), then
// sceneLoaded is raised, before their first Start. A requested unload completes in a later frame:
// its objects are destroyed, then the completion callback runs.
class SceneManager {
public:
    using SceneLoadedListener = std::function<void(Scene&, LoadSceneMode)>;

    // The scene-loaded notification of the current runtime. Listeners are called in the order added;
    // one that throws is logged and the others still run. The object holds nothing: the listeners
    // are the runtime's.
    class SceneLoadedEvent {
    public:
        using Id = std::uint64_t;
        Id Add(SceneLoadedListener listener) const;
        void Remove(Id id) const;
        std::size_t Count() const;
    };
    static constexpr SceneLoadedEvent sceneLoaded{};

    // Queues a load beside the loaded scenes. False (and an error naming the scene) when no such
    // scene file exists; a file that turns out faulty logs every error and loads nothing.
    static bool LoadSceneAdditive(std::string_view name);
    // Single also unloads every other scene except the keep-alive one when the load completes.
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at once (start-up, tools): sceneLoaded runs inside the call. nullptr when faulty.
    static Scene* LoadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Additive);
    // Makes a loaded scene again from its file at once (hot reload): the new one is built first, and
    // when its file is faulty nothing changes (nullptr, the errors logged); then the old one is
    // destroyed and the new one comes to life (Awake, OnEnable, sceneLoaded in Additive mode),
    // active if the old one was. Only where scenes may change: the scene-loading step or outside a frame.
    static Scene* ReloadSceneNow(Scene* scene);

    // Starts unloading; `completed` runs once the scene is gone. False (and an error) for a scene
    // that is not loaded, already unloading, or the keep-alive scene.
    static bool UnloadSceneAsync(Scene* scene, std::function<void()> completed = {});
    static bool UnloadSceneAsync(int handle, std::function<void()> completed = {});

    // New objects are created in the active scene. False for a scene that is not loaded.
    static bool SetActiveScene(Scene* scene);
    static Scene* GetActiveScene();
    static Scene* GetSceneByName(std::string_view name);
    static Scene* GetSceneByHandle(int handle);
    // Loaded scenes in load order (the keep-alive scene excluded).
    static std::vector<Scene*> LoadedScenes();
    // Objects that survive every scene change (see engine::KeepAlive).
    static Scene* KeepAliveScene();

    // Whether content/scenes/<name>.json exists (names are plain file names, no folders).
    static bool SceneExists(std::string_view name);
    // Loads and unloads still waiting for the frame loop.
    static std::size_t PendingOperations();
    // The names of queued loads that found their scene file faulty (their errors are in the log)
    // since the last call: whoever waits for such a scene would wait for ever.
    static std::vector<std::string> TakeFailedLoads();
};

}  // namespace engine
