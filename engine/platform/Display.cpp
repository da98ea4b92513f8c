/*
 * Opens one SDL window with an OpenGL 3.3 core context, keeps its size, place and pause state
 * current from SDL's events, and paces the frames. Open brings up the video system, the window and
 * the context in that order; the destructor runs the close callbacks and then takes them down in
 * reverse. PumpEvents applies an event to the display before the listeners see it, so they find
 * sizes and flags already updated. Present swaps, waits for the frame before, sleeps out the time
 * slot if needed and returns the frame time.
 */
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

namespace engine {

namespace {
Display* g_current = nullptr;

// Raised by a successful Open and by the destructor, even that of a display that failed to open.
// One open and close take it from 1 to 3.
std::uint32_t g_generation = 1;

// A window placed there shows at least its title's corner on one of the screens.
bool OnSomeScreen(const WindowPlace& place) {
    constexpr int kVisible = 48;  // points of the window that must be on a screen, each way
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) != 0) continue;
        // The overlap is measured on each axis, whichever part of the window it is. On a screen
        // 1920 wide starting at 0, a 540-wide window at x 1872 overlaps by 1920 - 1872 = 48 and
        // passes across; at 1873 it does not.
        const int right = std::min(place.x + place.width, b.x + b.w), bottom = std::min(place.y + place.height, b.y + b.h);
        if (right - std::max(place.x, b.x) >= kVisible && bottom - std::max(place.y, b.y) >= kVisible) return true;
    }
    return false;
}
}  // namespace

bool Display::Available() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as unset.
        if (value && *value) return true;
    }
    return false;
}

Display* Display::Current() {
    return g_current;
}

const char* Display::ShaderPrelude() {
    return "#version 330 core\n";
}

std::uint32_t Display::ContextGeneration() {
    return g_generation;
}

std::unique_ptr<Display> Display::Open(const DisplayOptions& options) {
    if (g_current) {
        Log::Error("Display: a display is already open");
        return nullptr;
    }
    // Each early return from here on destroys d, so the destructor must cope with a null window
    // and a null context.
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
    // One direction only: touches also arrive as mouse events, but the mouse makes no touch
    // events.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Display: cannot start the video system: ") + SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes while creating the window and the context, so they have to be set
    // before both.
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
    // One coordinate alone leaves the window centred. The check asks SDL for the screens' bounds,
    // so it has to follow the start of the video system.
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
    // The swap interval belongs to the current context, hence after SDL_GL_MakeCurrent. The flag
    // is true only if the driver accepted the interval, because Present relies on it when deciding
    // whether to wait by itself.
    d->vsyncOn_ = options.vsync && !options.headless && SDL_GL_SetSwapInterval(1) == 0;
    if (!d->vsyncOn_) SDL_GL_SetSwapInterval(0);

    d->RefreshDrawableSize();
    d->NotePlace();
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) Screen::SetDpi(ddpi);

    // Registered only after the last early return, so a failed Open leaves Current() null and a
    // later attempt is not refused.
    g_current = d.get();
    ++g_generation;
    glViewport(0, 0, d->drawableW_, d->drawableH_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The first Present measures from here; from the initial 0 it would count from the counter's
    // own origin.
    d->lastPresent_ = SDL_GetPerformanceCounter();
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info("Display: " + renderer + ", " + std::to_string(d->drawableW_) + "x" + std::to_string(d->drawableH_) +
              (options.headless ? " (headless)" : ""));
    if (renderer.find("llvmpipe") != std::string::npos)
        Log::Info("Display: software rasteriser on " + rasteriserThreads + " threads (LP_NUM_THREADS)");
    return d;
}

// The order matters. Callbacks and the fence need a current context, so they go before it is
// deleted, and callbacks still see this display in Current() and the old generation. After a
// failed Open there are no callbacks and no fence, so no GL call is made without a context.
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
    // Without a drawable area the window's size in points stands in, at least 1 by 1, so Screen is
    // never given a zero size.
    if (drawableW_ <= 0 || drawableH_ <= 0) {
        drawableW_ = std::max(1, windowW_);
        drawableH_ = std::max(1, windowH_);
    }
    Screen::SetSize(drawableW_, drawableH_);
}

void Display::PumpEvents(Runtime& runtime, std::span<PlatformEventListener* const> listeners) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        HandleEvent(runtime, e);
        // Made anew for each event: a claim reaches the later listeners of the same event but does
        // not carry over to the next.
        EventClaims claims;
        for (PlatformEventListener* l : listeners) l->OnPlatformEvent(e, *this, claims);
    }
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
        // Both may arrive for one resize; the second merely reads the same values again.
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
        // A minimised window may come back maximised, so either event ends the minimised state.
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
    // The reasons are weighed together, so the end of one does not resume while another holds. A
    // window that is minimised and unfocused stays paused after RESTORED until FOCUS_GAINED
    // arrives. SetPaused ignores calls that change nothing.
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
        // The wait gives up after a second, so a stalled driver slows the loop rather than hanging
        // it. The flush bit makes sure the fence has been sent to the driver, without which it
        // might never signal.
        constexpr GLuint64 kOneSecond = 1000000000;
        glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kOneSecond);
        glDeleteSync(fence);
    }
    // Marks the end of the frame just swapped, for the next Present to wait on. The first call
    // finds no earlier fence and only sets this one.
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
    // An unknown refresh rate (0) is left to vsync. With a target of 60, screens of 60 or 61 Hz
    // pace the loop themselves, while 144 Hz needs the pacer.
    const bool vsyncPaces = vsyncOn_ && (refresh <= 0 || refresh <= fps + 1);
    if (options_.pace && !vsyncPaces) pacer_.Wait(fps);
    // Read after every wait, so the result covers the swap, the fence and the pacing as well as
    // the frame's own work.
    std::uint64_t now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(static_cast<double>(now - lastPresent_) / static_cast<double>(freq));
    lastPresent_ = now;
    // lastPresent_ already holds the true time, so whatever the cap cuts off is dropped, not
    // carried over: after a 5 s stall the caller gets 0.333 s, and the next frame is measured
    // normally.
    return std::min(dt, 1.0f / 3.0f);
}

}  // namespace engine
