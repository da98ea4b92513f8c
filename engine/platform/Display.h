#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/platform/FramePacer.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Runtime;
class PlatformEventListener;

// Where a window is and how large, in desktop points (its inside, without the frame).
struct WindowPlace {
    std::int32_t x = 0, y = 0;
    std::int32_t width = 0, height = 0;
};

struct DisplayOptions {
    int width = 540;  // window size in points (portrait phone by default)
    int height = 960;
    // The window's top left on the desktop; centred when unset or when it would be off every screen.
    std::optional<int> x, y;
    bool headless = false;  // SDL's "offscreen" driver: a real GL context, no window on screen
    bool vsync = true;
    bool pace = true;  // sleep to Application::TargetFrameRate in Present()
    std::string title = "Fizz";
};

// The window (or off-screen surface) and its OpenGL 3.3 core context. One at a time. The layers
// above draw into its context (render) and read its events (input, the GUI) through listeners.
class Display {
public:
    // Opens the window and makes its context current; nullptr (and a logged error) on failure.
    static std::unique_ptr<Display> Open(const DisplayOptions& options);
    // Whether a window can open here: on a desktop, one with a display (DISPLAY or
    // WAYLAND_DISPLAY set: SDL would otherwise pick a driver that shows nothing); a page always.
    static bool Available();
    // The display that is open, if any.
    static Display* Current();
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // What every shader's source starts with on this platform's GL: "#version 330 core" on the
    // desktop; in the browser (WebGL 2) "#version 300 es" and the default precisions it needs.
    static const char* ShaderPrelude();

    // Counts context lives: changes when a display opens and when it closes. GL objects made under
    // one value are gone once it changes.
    static std::uint32_t ContextGeneration();
    // Runs in ~Display while the context is still current, latest first: the layers above free
    // what they made in it.
    void OnClose(std::function<void()> beforeContextGoes);

    // Reads the platform's events. The display handles its own (losing the focus, being minimised
    // or hidden as the pause of `runtime`, and the resume once none of them holds; resizes into
    // engine::Screen, close as a quit request); every event then goes to the listeners in order,
    // each seeing what the earlier ones claimed.
    void PumpEvents(Runtime& runtime, std::span<PlatformEventListener* const> listeners);
    bool QuitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }
    bool Paused() const { return paused_; }
    // Where the window's pause and resume go: straight to the runtime unless a sink takes them
    // (the game hands them to its input queue, so that they are recorded with the input).
    void SetPauseSink(std::function<void(bool paused)> sink) { pauseSink_ = std::move(sink); }

    // Shows the frame, then waits out the rest of the frame's time slot. At most one finished
    // frame waits in the driver behind the one shown, so a renderer that is faster than the screen
    // (or headless, with no screen) cannot queue frames without end. Returns the real seconds since
    // the previous Present (the next Step's frame time), capped at 1/3 s.
    float Present();

    // The current back buffer (what Present would show), RGBA rows top row first. Call before Present.
    std::vector<std::uint8_t> ReadPixels() const;
    bool WritePng(const std::string& path) const;

    int DrawableWidth() const { return drawableW_; }
    int DrawableHeight() const { return drawableH_; }
    // Window points (origin top left) to drawable pixels (origin bottom left, as input reports).
    Vector2 PointsToPixels(float x, float y) const;
    bool Headless() const { return options_.headless; }
    // The window's last place while it was shown as a plain window (not minimised, maximised or
    // full screen): what to open at the next start.
    WindowPlace Place() const { return place_; }
    SDL_Window* Window() const { return window_; }
    void* GlContext() const { return context_; }
    const DisplayOptions& Options() const { return options_; }

private:
    explicit Display(const DisplayOptions& options) : options_(options) {}
    void RefreshDrawableSize();
    void HandleEvent(Runtime& runtime, const SDL_Event& e);
    void SetPaused(Runtime& runtime, bool paused);
    void HandleWindowEvent(Runtime& runtime, std::uint8_t event);
    void NotePlace();
    void WaitForPreviousFrame();

    DisplayOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int drawableW_ = 0, drawableH_ = 0;
    int windowW_ = 0, windowH_ = 0;
    bool quit_ = false;
    bool paused_ = false;
    // Pause reasons: the application runs on while it has the focus and is shown.
    bool unfocused_ = false;
    bool minimised_ = false;
    bool hidden_ = false;
    bool background_ = false;  // a phone's application sent away
    bool Unwatched() const { return unfocused_ || minimised_ || hidden_ || background_; }
    WindowPlace place_;
    bool vsyncOn_ = false;
    void* frameFence_ = nullptr;  // the last presented frame's GL fence
    std::uint64_t lastPresent_ = 0;
    FramePacer pacer_;
    std::vector<std::function<void()>> onClose_;
    std::function<void(bool)> pauseSink_;
};

}  // namespace engine
