#include "engine/platform/Display.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/SoftwareRasteriser.h"

#include <stb_image_write.h>

namespace engine {

namespace {
Display* g_current = nullptr;

std::uint32_t g_generation = 1;

// A window placed there shows at least its title's corner on one of the screens.
bool OnSomeScreen(const WindowPlace& place) {
    constexpr int kVisible = 48;  // points of the window that must be on a screen, each way
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) != 0) continue;
        const int right = std::min(place.x + place.width, b.x + b.w), bottom = std::min(place.y + place.height, b.y + b.h);
        if (right - std::max(place.x, b.x) >= kVisible && bottom - std::max(place.y, b.y) >= kVisible) return true;
    }
    return false;
}
}  // namespace

Display* Display::Current() {
    return g_current;
}

std::uint32_t Display::ContextGeneration() {
    return g_generation;
}

void Display::OnClose(std::function<void()> beforeContextGoes) {
    if (beforeContextGoes) onClose_.push_back(std::move(beforeContextGoes));
}

Vector2 Display::PointsToPixels(float x, float y) const {
    const float sx = windowW_ > 0 ? static_cast<float>(drawableW_) / static_cast<float>(windowW_) : 1.0f;
    const float sy = windowH_ > 0 ? static_cast<float>(drawableH_) / static_cast<float>(windowH_) : 1.0f;
    return {x * sx, static_cast<float>(drawableH_) - y * sy};
}

std::unique_ptr<Display> Display::Open(const DisplayOptions& options) {
    if (g_current) {
        Log::Error("Display: a display is already open");
        return nullptr;
    }
    std::unique_ptr<Display> d(new Display(options));
    if (options.headless) {
        // Mesa's llvmpipe behind SDL's off-screen driver: the same GL path with no window system.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    // The rasteriser's threads start with the window system, before the window: its size in points
    // stands for the pixels (a high-density screen has more, and resizing changes nothing).
    const std::string rasteriserThreads = SoftwareRasteriser::LimitThreads(
        static_cast<long>(std::max(1, options.width)) * static_cast<long>(std::max(1, options.height)));
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Display: cannot start the video system: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.headless) flags |= SDL_WINDOW_HIDDEN;
    const int width = std::max(1, options.width), height = std::max(1, options.height);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (options.x && options.y && !options.headless) {
        if (OnSomeScreen({*options.x, *options.y, width, height})) {
            x = *options.x;
            y = *options.y;
        } else {
            Log::Info("Display: the window's place " + std::to_string(*options.x) + "," + std::to_string(*options.y) +
                      " is off every screen; it opens centred");
        }
    }
    d->window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
    if (!d->window_) {
        Log::Error(std::string("Display: cannot open the window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    d->context_ = SDL_GL_CreateContext(d->window_);
    if (!d->context_) {
        Log::Error(std::string("Display: cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(d->window_);
        d->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_MakeCurrent(d->window_, d->context_);
    d->vsyncOn_ = options.vsync && !options.headless && SDL_GL_SetSwapInterval(1) == 0;
    if (!d->vsyncOn_) SDL_GL_SetSwapInterval(0);

    d->RefreshDrawableSize();
    d->NotePlace();
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) Screen::SetDpi(ddpi);

    g_current = d.get();
    ++g_generation;
    glViewport(0, 0, d->drawableW_, d->drawableH_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    d->lastPresent_ = SDL_GetPerformanceCounter();
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info("Display: " + renderer + ", " + std::to_string(d->drawableW_) + "x" + std::to_string(d->drawableH_) +
              (options.headless ? " (headless)" : ""));
    if (renderer.find("llvmpipe") != std::string::npos)
        Log::Info("Display: software rasteriser on " + rasteriserThreads + " threads (LP_NUM_THREADS)");
    return d;
}

Display::~Display() {
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    for (auto it = onClose_.rbegin(); it != onClose_.rend(); ++it) (*it)();
    onClose_.clear();
    if (frameFence_) glDeleteSync(static_cast<GLsync>(frameFence_));
    ++g_generation;
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (g_current == this) g_current = nullptr;
}

void Display::RefreshDrawableSize() {
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    if (drawableW_ <= 0 || drawableH_ <= 0) {
        drawableW_ = std::max(1, windowW_);
        drawableH_ = std::max(1, windowH_);
    }
    Screen::SetSize(drawableW_, drawableH_);
}

void Display::SetPaused(Runtime& runtime, bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (pauseSink_)
        pauseSink_(paused);
    else
        runtime.SetApplicationPaused(paused);
}

void Display::PumpEvents(Runtime& runtime, std::span<PlatformEventListener* const> listeners) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        HandleEvent(runtime, e);
        EventClaims claims;
        for (PlatformEventListener* l : listeners) l->OnPlatformEvent(e, *this, claims);
    }
}

void EventPump::Listen(PlatformEventListener& listener) {
    listeners_.push_back(&listener);
}

void EventPump::Run(Runtime& runtime) {
    display_.PumpEvents(runtime, listeners_);
}

void Display::HandleEvent(Runtime& runtime, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = e.type == SDL_APP_WILLENTERBACKGROUND;
            SetPaused(runtime, Unwatched());
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(runtime, e.window.event);
            break;
        default:
            break;
    }
}

void Display::HandleWindowEvent(Runtime& runtime, std::uint8_t event) {
    switch (event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            RefreshDrawableSize();
            NotePlace();
            return;
        case SDL_WINDOWEVENT_MOVED:
            NotePlace();
            return;
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            return;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            hidden_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            unfocused_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            unfocused_ = false;
            break;
        default:
            return;
    }
    SetPaused(runtime, Unwatched());
}

void Display::NotePlace() {
    if (!window_ || options_.headless) return;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    SDL_GetWindowPosition(window_, &place_.x, &place_.y);
    SDL_GetWindowSize(window_, &place_.width, &place_.height);
}

void Display::WaitForPreviousFrame() {
    // Software drivers accept frames far faster than they finish them; each queued frame holds its
    // command buffers. Waiting for the frame before this one keeps one in flight while we build the next.
    if (frameFence_) {
        auto fence = static_cast<GLsync>(frameFence_);
        constexpr GLuint64 kOneSecond = 1000000000;
        glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kOneSecond);
        glDeleteSync(fence);
    }
    frameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

float Display::Present() {
    SDL_GL_SwapWindow(window_);
    WaitForPreviousFrame();
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    int fps = Application::TargetFrameRate();
    // Vsync alone paces to the display; the target rate needs our own wait when it is slower.
    int refresh = 0;
    if (vsyncOn_) {
        SDL_DisplayMode mode;
        if (SDL_GetWindowDisplayMode(window_, &mode) == 0) refresh = mode.refresh_rate;
    }
    const bool vsyncPaces = vsyncOn_ && (refresh <= 0 || refresh <= fps + 1);
    if (options_.pace && !vsyncPaces) pacer_.Wait(fps);
    std::uint64_t now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(static_cast<double>(now - lastPresent_) / static_cast<double>(freq));
    lastPresent_ = now;
    return std::min(dt, 1.0f / 3.0f);
}

std::vector<std::uint8_t> Display::ReadPixels() const {
    const int w = drawableW_, h = drawableH_;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL rows run bottom-up; images run top-down.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < h / 2; ++y) {
        std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = pixels.data() + static_cast<std::size_t>(h - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    return pixels;
}

bool Display::WritePng(const std::string& path) const {
    auto pixels = ReadPixels();
    // Encoded in memory, then written with every step checked: stb's own file writer does not
    // notice a full device, and a missing folder must not pass for a written file.
    std::string png;
    auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, drawableW_, drawableH_, 4, pixels.data(), drawableW_ * 4)) {
        Log::Error("Display: cannot encode the screenshot " + path);
        return false;
    }
    // Whole or not at all: a full device leaves no fragment of a PNG behind.
    std::string error;
    if (!WriteFileAtomically(path, png, error)) {
        Log::Error("Display: the screenshot: " + error);
        return false;
    }
    return true;
}

}  // namespace engine
