/*
 * Turns SDL's device events into a map of open controllers: an added event opens one, a removed
 * event closes it, and the destructor closes the rest before it gives the subsystem back. If the
 * subsystem did not start, events are ignored and the map stays empty.
 */
#include "engine/platform/Gamepads.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

Gamepads::Gamepads() {
    available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!available_)
        Log::Warning(std::string("Input: no game controller support (") + SDL_GetError() +
                     "); play with the mouse or the keys");
}

Gamepads::~Gamepads() {
    for (auto& [id, controller] : open_) SDL_GameControllerClose(controller);
    open_.clear();
    if (available_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::OnPlatformEvent(const PlatformEvent& e, const Display&, EventClaims&) {
    if (!available_) return;
    // `which` is a device index here but an instance id in the removal event, so only Open has to
    // translate.
    if (e.type == SDL_CONTROLLERDEVICEADDED) Open(e.cdevice.which);
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) Close(e.cdevice.which);
}

void Gamepads::Open(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A second open of the same device would raise SDL's reference count, and the one close would
    // then not release it.
    if (id < 0 || open_.count(id)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(std::string("Input: cannot open the game controller: ") + SDL_GetError());
        return;
    }
    open_[id] = controller;
    const char* name = SDL_GameControllerName(controller);
    Log::Info(std::string("Input: game controller connected: ") + (name ? name : "(unnamed)"));
}

void Gamepads::Close(int instanceId) {
    auto it = open_.find(instanceId);
    if (it == open_.end()) return;
    SDL_GameControllerClose(it->second);
    open_.erase(it);
    Log::Info("Input: game controller disconnected");
}

}  // namespace engine
