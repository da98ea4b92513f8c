#pragma once
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneManager.h"

namespace fizz::test {

// The first T in the loaded scenes, then in the keep-alive scene, switched on or not; nullptr if
// none. A whole-tree search, for test set-up only.
template <typename T>
T* FindInLoadedScenes() {
    auto search = [](engine::Scene& scene) -> T* {
        for (auto* root : scene.Roots())
            if (auto* found = root->template GetComponentInChildren<T>(true)) return found;
        return nullptr;
    };
    for (auto* scene : engine::SceneManager::LoadedScenes())
        if (T* found = search(*scene)) return found;
    return search(*engine::SceneManager::KeepAliveScene());
}

}  // namespace fizz::test
