#pragma once
#include <vector>

#include "engine/core/RuntimeModule.h"

#if defined(__EMSCRIPTEN__)
namespace engine {
struct WebEvent;
// The browser's events, as the web display gathers them (engine/platform/web/WebEvent.h).
using PlatformEvent = WebEvent;
}  // namespace engine
#else
union SDL_Event;
namespace engine {
// SDL's events, as the desktop display polls them.
using PlatformEvent = SDL_Event;
}  // namespace engine
#endif

namespace engine {

class Display;

// What earlier listeners took an event for: a click on a debug window is not a click on the game.
struct EventClaims {
    bool mouse = false;
    bool keyboard = false;
};

// Receives the platform's events from the display's pump (the GUI, the input layer).
class PlatformEventListener {
public:
    virtual ~PlatformEventListener() = default;
    virtual void OnPlatformEvent(const PlatformEvent& event, const Display& display, EventClaims& claims) = 0;
};

// The event pump as the first step of a frame's input phase: installed before the input module,
// it reads the display's events and hands them to its listeners in the order they were added.
class EventPump : public RuntimeModule {
public:
    static constexpr Phase kPhase = Phase::Input;
    explicit EventPump(Display& display) : display_(display) {}
    // The listener must outlive the pump (modules of the same runtime do).
    void Listen(PlatformEventListener& listener);
    void Run(Runtime& runtime) override;

private:
    Display& display_;
    std::vector<PlatformEventListener*> listeners_;
};

}  // namespace engine
