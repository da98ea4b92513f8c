#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {

class Runtime;

struct DisplayOptions {
    int width = 540;  // window size in points (portrait phone by default)
    int height = 960;
    bool headless = false;  // SDL's "offscreen" driver: a real GL context, no window on screen
    bool touch = false;     // behave as a touch device: the mouse plays finger 0
    bool vsync = true;
    bool pace = true;  // sleep to Application::TargetFrameRate in Present()
    std::string title = "Fizz";
};

// The window (or off-screen surface) and its OpenGL 3.3 core context. One at a time.
class Display {
public:
    // Opens the window and makes its context current; nullptr (and a logged error) on failure.
    static std::unique_ptr<Display> Open(const DisplayOptions& options);
    // The display that is open, if any.
    static Display* Current();
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Reads the platform's events: input into the runtime's InputModule, focus and minimise as
    // pause/resume, resizes into engine::Screen, close as a quit request. Call before Step().
    void PumpEvents(Runtime& runtime);
    bool QuitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }
    bool Paused() const { return paused_; }

    // Shows the frame, then waits out the rest of the frame's time slot. Returns the real seconds
    // since the previous Present (the next Step's frame time), capped at 1/3 s.
    float Present();

    // The current back buffer (what Present would show), RGBA rows top row first. Call before Present.
    std::vector<std::uint8_t> ReadPixels() const;
    bool WritePng(const std::string& path) const;

    int DrawableWidth() const { return drawableW_; }
    int DrawableHeight() const { return drawableH_; }
    bool Headless() const { return options_.headless; }
    bool TouchMode() const { return touchMode_; }
    // Touch mode: the platform's fingers, or the left mouse button as finger 0 when it has none.
    void SetTouchMode(bool touch);
    SDL_Window* Window() const { return window_; }
    void* GlContext() const { return context_; }
    const DisplayOptions& Options() const { return options_; }

private:
    explicit Display(const DisplayOptions& options) : options_(options) {}
    void RefreshDrawableSize();
    void HandleEvent(Runtime& runtime, const SDL_Event& e);
    void SetPaused(Runtime& runtime, bool paused);

    DisplayOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int drawableW_ = 0, drawableH_ = 0;
    int windowW_ = 0, windowH_ = 0;
    bool quit_ = false;
    bool paused_ = false;
    bool minimised_ = false;
    bool touchMode_ = false;
    bool mouseFinger_ = false;  // touch mode without a touch device: finger 0 held by the mouse
    bool vsyncOn_ = false;
    std::uint64_t lastPresent_ = 0;
    std::uint64_t nextDeadline_ = 0;
};

}  // namespace engine
