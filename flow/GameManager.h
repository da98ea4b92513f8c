#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TrackedComponent.h"

// Root of the main scene's long-lived systems: unique, kept alive for the run, and the place where
// the systems below it are looked up by type.
class GameManager : public engine::TrackedComponent<GameManager> {
public:
    void Awake() override;

    // The first enabled T on the root's object or below it, from the runtime's registry of tracked
    // components; nothing is cached.
    template <engine::Tracked T>
    static T* Get() {
        GameManager* instance = _instance();
        if (!instance) return nullptr;
        for (T* system : engine::Runtime::Current()->Tracked<T>())
            if (system->sceneObject().IsChildOf(&instance->sceneObject())) return system;
        return nullptr;
    }

private:
    // The active instance: the first one enabled in the current runtime.
    static GameManager* _instance();
};
