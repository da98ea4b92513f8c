// The browser's pads need no opening: the web display samples them each frame and reports
// connections, buttons and sticks as events. This keeps the count and says what came and went.
#include "engine/core/Log.h"
#include "engine/platform/Gamepads.h"
#include "engine/platform/web/WebEvent.h"

namespace engine {

Gamepads::Gamepads() {
    available_ = true;
}

Gamepads::~Gamepads() = default;

void Gamepads::OnPlatformEvent(const PlatformEvent& e, const Display&, EventClaims&) {
    if (e.kind == WebEvent::Kind::GamepadConnected) Open(e.id);
    if (e.kind == WebEvent::Kind::GamepadDisconnected) Close(e.id);
    if (e.kind == WebEvent::Kind::GamepadConnected)
        Log::Info("Input: game controller connected: " + (e.key.empty() ? std::string("(unnamed)") : e.key));
}

void Gamepads::Open(int deviceIndex) {
    open_[deviceIndex] = nullptr;
}

void Gamepads::Close(int instanceId) {
    if (open_.erase(instanceId) > 0) Log::Info("Input: game controller disconnected");
}

}  // namespace engine
