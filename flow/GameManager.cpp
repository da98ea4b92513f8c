/*
 * Keeps one GameManager for the run: a later copy destroys only its own component, while the first
 * keeps its object alive and sets the frame rate.
 */
#include "flow/GameManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

GameManager* GameManager::_instance() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? rt->FirstTracked<GameManager>() : nullptr;
}

void GameManager::Awake() {
    if (GameManager* first = _instance(); first && first != this) {
        engine::Log::Warning("Instance already created Destroying this State Machine");
        engine::Destroy(this);
        return;
    }
    engine::KeepAlive(&sceneObject());
    engine::Application::SetTargetFrameRate(60);
}
