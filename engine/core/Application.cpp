/*
 * Holds the application's identifier, platform, playing flag and frame-rate target as plain
 * values. Getters and setters meet in one state object that belongs to the current runtime and is
 * looked up on each call. Setters only store: whoever acts on a value has to read it again.
 */
#include "engine/core/Application.h"

#include "engine/core/Runtime.h"

namespace engine {

namespace {
// What the application is and asked for in this run: gone with its runtime.
struct AppState {
    std::string identifier = "com.tovani.fizz";
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool playing = true;
    int targetFrameRate = -1;
};
// Do not keep the returned reference, or the one Identifier hands out, beyond the call at hand:
// the state goes away with its runtime.
AppState& State() {
    return CurrentState<AppState>();
}
}  // namespace

std::string_view ToString(RuntimePlatform p) {
    switch (p) {
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
        case RuntimePlatform::OSXPlayer: return "OSXPlayer";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    }
    // Reached only by a number cast to the enum that matches no enumerator.
    return "";
}

const std::string& Application::Identifier() { return State().identifier; }
void Application::SetIdentifier(std::string id) { State().identifier = std::move(id); }
RuntimePlatform Application::Platform() { return State().platform; }
void Application::SetPlatform(RuntimePlatform p) { State().platform = p; }
bool Application::IsMobilePlatform() {
    return State().platform == RuntimePlatform::Android || State().platform == RuntimePlatform::IPhonePlayer;
}
int Application::TargetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
bool Application::IsPlaying() { return State().playing; }
void Application::SetPlaying(bool playing) { State().playing = playing; }

}  // namespace engine
