// The display in a browser: the page's canvas and its WebGL 2 context, over emscripten's html5.h.
// The canvas fills the page at the device's pixel ratio; the browser's events are gathered between
// frames and handed to the listeners in PumpEvents, as the desktop's pump hands SDL's on.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/platform/Display.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/web/WebEvent.h"

namespace engine {

namespace {
constexpr const char* kCanvas = "#canvas";
// A screen's density in dots per inch at a device pixel ratio of 1, as browsers define CSS pixels.
constexpr float kCssDpi = 96;

Display* g_current = nullptr;
std::uint32_t g_generation = 1;

// What the browser's callbacks gathered since the last pump; they run between frames, on the
// main thread, as every callback of the page does.
std::vector<WebEvent> g_events;

struct PadState {
    bool connected = false;
    std::vector<double> axes;
    std::vector<double> buttons;
};
std::vector<PadState> g_pads;

WebEvent Pointer(WebEvent::Kind kind, long x, long y, int id = 0) {
    WebEvent e;
    e.kind = kind;
    e.x = static_cast<float>(x);
    e.y = static_cast<float>(y);
    e.id = id;
    return e;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* m, void*) {
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            g_events.push_back(Pointer(WebEvent::Kind::MouseDown, m->clientX, m->clientY, m->button));
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            g_events.push_back(Pointer(WebEvent::Kind::MouseUp, m->clientX, m->clientY, m->button));
            break;
        default:
            g_events.push_back(Pointer(WebEvent::Kind::MouseMove, m->clientX, m->clientY));
            break;
    }
    // The page's own reaction (selecting, dragging the canvas) would fight the game's.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* w, void*) {
    WebEvent e;
    e.kind = WebEvent::Kind::Wheel;
    // Pixels and pages as lines: one line is 40 pixels, as browsers scroll.
    const double unit = w->deltaMode == DOM_DELTA_PIXEL ? 1.0 / 40.0 : w->deltaMode == DOM_DELTA_PAGE ? 10.0 : 1.0;
    e.x = static_cast<float>(w->deltaX * unit);
    e.y = static_cast<float>(w->deltaY * unit);
    g_events.push_back(e);
    return EM_TRUE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* t, void*) {
    const WebEvent::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? WebEvent::Kind::TouchStart
                                : type == EMSCRIPTEN_EVENT_TOUCHEND  ? WebEvent::Kind::TouchEnd
                                : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WebEvent::Kind::TouchMove
                                                                     : WebEvent::Kind::TouchCancel;
    for (int i = 0; i < t->numTouches; ++i) {
        const EmscriptenTouchPoint& p = t->touches[i];
        if (!p.isChanged) continue;
        g_events.push_back(Pointer(kind, p.clientX, p.clientY, static_cast<int>(p.identifier)));
    }
    // Handled here: no scrolling, no zoom, and no mouse events made up from the touch.
    return EM_TRUE;
}

bool GameKey(const EmscriptenKeyboardEvent* k) {
    // The browser keeps its own keys (reload, its tools, shortcuts with a modifier).
    if (k->ctrlKey || k->metaKey || k->altKey) return false;
    const std::string code = k->code;
    return code != "F5" && code != "F11" && code != "F12" && code != "Tab";
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* k, void*) {
    WebEvent e;
    e.kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? WebEvent::Kind::KeyDown : WebEvent::Kind::KeyUp;
    e.key = k->key;
    e.code = k->code;
    e.repeat = k->repeat;
    g_events.push_back(e);
    return GameKey(k) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* v, void*) {
    WebEvent e;
    e.kind = v->hidden ? WebEvent::Kind::Hidden : WebEvent::Kind::Shown;
    g_events.push_back(e);
    return EM_FALSE;
}

// The browser reports pads only when asked: each pump compares them with the last look.
void SamplePads() {
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int count = std::max(0, emscripten_get_num_gamepads());
    if (static_cast<int>(g_pads.size()) < count) g_pads.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < static_cast<int>(g_pads.size()); ++i) {
        PadState& was = g_pads[static_cast<std::size_t>(i)];
        EmscriptenGamepadEvent now{};
        const bool connected = i < count && emscripten_get_gamepad_status(i, &now) == EMSCRIPTEN_RESULT_SUCCESS &&
                               now.connected;
        WebEvent e;
        e.id = i;
        if (connected != was.connected) {
            e.kind = connected ? WebEvent::Kind::GamepadConnected : WebEvent::Kind::GamepadDisconnected;
            e.key = connected ? now.id : "";
            g_events.push_back(e);
            was = PadState{connected, {}, {}};
        }
        if (!connected) continue;
        was.axes.resize(static_cast<std::size_t>(std::clamp(now.numAxes, 0, 64)), 0.0);
        was.buttons.resize(static_cast<std::size_t>(std::clamp(now.numButtons, 0, 64)), 0.0);
        for (std::size_t a = 0; a < was.axes.size(); ++a) {
            if (now.axis[a] == was.axes[a]) continue;
            was.axes[a] = now.axis[a];
            e.kind = WebEvent::Kind::GamepadAxis;
            e.index = static_cast<int>(a);
            e.value = static_cast<float>(now.axis[a]);
            g_events.push_back(e);
        }
        for (std::size_t b = 0; b < was.buttons.size(); ++b) {
            const double value = now.digitalButton[b] ? std::max(now.analogButton[b], 1e-3) : 0.0;
            if (value == was.buttons[b]) continue;
            was.buttons[b] = value;
            e.kind = WebEvent::Kind::GamepadButton;
            e.index = static_cast<int>(b);
            e.value = static_cast<float>(now.analogButton[b]);
            e.down = now.digitalButton[b];
            g_events.push_back(e);
        }
    }
}
}  // namespace

bool Display::Available() {
    return true;
}

Display* Display::Current() {
    return g_current;
}

const char* Display::ShaderPrelude() {
    // GLSL ES has no default float precision in fragment shaders; high everywhere matches the
    // desktop. It has no noperspective either: the screen-space values that skip the perspective
    // correction on the desktop get it here, which for them (w = 1) is the same value.
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "#define noperspective\n";
}

std::uint32_t Display::ContextGeneration() {
    return g_generation;
}

std::unique_ptr<Display> Display::Open(const DisplayOptions& options) {
    if (g_current) {
        Log::Error("Display: a display is already open");
        return nullptr;
    }
    std::unique_ptr<Display> d(new Display(options));
    d->RefreshDrawableSize();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;  // as the desktop's window: the game smooths its own edges
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        Log::Error("Display: the browser gives no WebGL 2 context (" + std::to_string(context) + ")");
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    d->context_ = reinterpret_cast<void*>(context);
    // The liquid's fields are half floats: rendering into them is an extension in WebGL 2.
    if (!emscripten_webgl_enable_extension(context, "EXT_color_buffer_float") &&
        !emscripten_webgl_enable_extension(context, "EXT_color_buffer_half_float"))
        Log::Warning("Display: this browser cannot draw into half-float targets; the liquid may not show");

    // Every listener is the window's or the canvas's; the canvas fills the page, so both agree on
    // where a pointer is.
    emscripten_set_mousedown_callback(kCanvas, d.get(), EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, d.get(), EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, d.get(), EM_TRUE, OnMouse);
    emscripten_set_wheel_callback(kCanvas, d.get(), EM_TRUE, OnWheel);
    emscripten_set_touchstart_callback(kCanvas, d.get(), EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, d.get(), EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, d.get(), EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, d.get(), EM_TRUE, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, d.get(), EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, d.get(), EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(d.get(), EM_FALSE, OnVisibility);
    EmscriptenVisibilityChangeEvent visibility{};
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden)
        OnVisibility(EMSCRIPTEN_EVENT_VISIBILITYCHANGE, &visibility, nullptr);

    Screen::SetDpi(kCssDpi * static_cast<float>(emscripten_get_device_pixel_ratio()));
    g_current = d.get();
    ++g_generation;
    glViewport(0, 0, d->drawableW_, d->drawableH_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    d->lastPresent_ = static_cast<std::uint64_t>(emscripten_get_now() * 1000.0);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info(std::string("Display: ") + (renderer ? renderer : "WebGL 2") + ", " + std::to_string(d->drawableW_) +
              "x" + std::to_string(d->drawableH_) + " (browser)");
    return d;
}

Display::~Display() {
    for (auto it = onClose_.rbegin(); it != onClose_.rend(); ++it) (*it)();
    onClose_.clear();
    ++g_generation;
    emscripten_html5_remove_all_event_listeners();
    if (context_) emscripten_webgl_destroy_context(reinterpret_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
    g_events.clear();
    g_pads.clear();
    if (g_current == this) g_current = nullptr;
}

void Display::RefreshDrawableSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const double ratio = emscripten_get_device_pixel_ratio();
    windowW_ = std::max(1, static_cast<int>(std::lround(cssW)));
    windowH_ = std::max(1, static_cast<int>(std::lround(cssH)));
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    if (w == drawableW_ && h == drawableH_) return;
    drawableW_ = w;
    drawableH_ = h;
    emscripten_set_canvas_element_size(kCanvas, w, h);
    Screen::SetSize(drawableW_, drawableH_);
}

void Display::PumpEvents(Runtime& runtime, std::span<PlatformEventListener* const> listeners) {
    // A turn of the phone, a resize of the window or a move to a screen of another density: the
    // canvas follows before this frame's positions are read.
    const int wasW = drawableW_, wasH = drawableH_;
    RefreshDrawableSize();
    if (drawableW_ != wasW || drawableH_ != wasH) {
        WebEvent e;
        e.kind = WebEvent::Kind::Resized;
        g_events.insert(g_events.begin(), e);
    }
    SamplePads();
    std::vector<WebEvent> events;
    events.swap(g_events);
    for (const WebEvent& e : events) {
        // The page out of sight is the application's pause, as a minimised window is.
        if (e.kind == WebEvent::Kind::Hidden || e.kind == WebEvent::Kind::Shown) {
            hidden_ = e.kind == WebEvent::Kind::Hidden;
            SetPaused(runtime, Unwatched());
        }
        EventClaims claims;
        for (PlatformEventListener* l : listeners) l->OnPlatformEvent(e, *this, claims);
    }
}

float Display::Present() {
    // The browser shows the frame when the animation-frame callback returns, and paces the next.
    const auto now = static_cast<std::uint64_t>(emscripten_get_now() * 1000.0);
    const float dt = static_cast<float>(static_cast<double>(now - lastPresent_) / 1e6);
    lastPresent_ = now;
    return std::min(dt, 1.0f / 3.0f);
}

}  // namespace engine
