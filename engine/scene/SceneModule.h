#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/scene/SceneManager.h"

namespace engine {

class Scene;

// The scene manager's state in one runtime: the scene-loaded listeners and the requests waiting
// for the scene-loading phase, which completes them (see SceneManager).
class SceneModule : public RuntimeModule {
public:
    static constexpr Phase kPhase = Phase::SceneLoading;

    struct Listener {
        SceneManager::SceneLoadedEvent::Id id;
        SceneManager::SceneLoadedListener fn;
    };
    struct Load {
        std::string name;
        LoadSceneMode mode;
    };
    struct Unload {
        int handle;
        std::function<void()> completed;
        std::int64_t requestFrame;
    };

    std::vector<Listener> listeners;
    SceneManager::SceneLoadedEvent::Id nextId = 0;
    std::vector<Load> loads;
    std::vector<Unload> unloads;
    std::vector<std::string> failedLoads;  // queued loads whose file was faulty, oldest first

    void Run(Runtime& rt) override;
    // Builds the scene, brings it to life and raises sceneLoaded; nullptr when it is faulty.
    Scene* LoadNow(Runtime& rt, const std::string& name, LoadSceneMode mode);
    // SceneManager::ReloadSceneNow.
    Scene* RemakeNow(Runtime& rt, Scene& old);

private:
    static void Complete(const std::function<void()>& completed);
    void Raise(Scene& scene, LoadSceneMode mode);
};

}  // namespace engine
