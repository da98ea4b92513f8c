#pragma once
#include <map>

#include "engine/core/RuntimeModule.h"
#include "engine/platform/PlatformEvents.h"

struct _SDL_GameController;

namespace engine {

// Keeps every connected game controller open, so that the event pump reports its buttons and
// sticks (SDL sends controller events only for opened controllers). Listens to the pump before
// the input layer: the controllers present at start arrive as connections too. Without SDL's
// controller support it logs a warning once and the game plays on the mouse and keys.
class Gamepads : public RuntimeModule, public PlatformEventListener {
public:
    static constexpr Phase kPhase = Phase::Input;
    Gamepads();
    ~Gamepads() override;
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    void Run(Runtime&) override {}  // its work comes with the events
    void OnPlatformEvent(const PlatformEvent& event, const Display& display, EventClaims& claims) override;

    int Connected() const { return static_cast<int>(open_.size()); }

private:
    void Open(int deviceIndex);
    void Close(int instanceId);

    bool available_ = false;
    std::map<int, _SDL_GameController*> open_;  // by SDL's instance id
};

}  // namespace engine
