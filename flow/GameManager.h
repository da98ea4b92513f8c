#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

// Root of the main scene's long-lived systems: unique, kept alive for the run, and the place where
// the systems below it are looked up by type.
class GameManager : public engine::Component {
public:
    void Awake() override;

    // The first T found on the root's object or its active descendants, depth first; nothing is cached.
    template <typename T>
    static T* Get() {
        GameManager* instance = _instance.Get();
        if (!instance) return nullptr;
        return instance->sceneObject().GetComponentInChildren<T>(false);
    }

private:
    static engine::Ref<GameManager> _instance;
};
