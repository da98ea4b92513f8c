/*
 * Makes the first instance the shared root, keeps its scene object alive and asks for 60 frames a
 * second; a second instance destroys itself.
 */
#include "flow/GameManager.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

engine::Ref<GameManager> GameManager::_instance;

void GameManager::Awake() {
    if (_instance && _instance.Get() != this) {
        engine::Log::Warning("Instance already created Destroying this State Machine");
        engine::Destroy(this);
        return;
    }
    _instance = this;
    engine::KeepAlive(&sceneObject());
    engine::Application::SetTargetFrameRate(60);
}
