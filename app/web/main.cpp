// The game in a browser page: the page's query for options, the game's frames on the browser's
// animation frames, and what a run's end says shown on the page as well as in the console.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Game.h"
#include "app/PageQuery.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"

namespace {

EM_JS(char*, fizz_page_query, (), {
    var q = typeof location !== "undefined" ? location.search : (Module.fizzQuery || "");
    var n = lengthBytesUTF8(q) + 1;
    var p = _malloc(n);
    stringToUTF8(q, p, n);
    return p;
});

// Over the canvas, for what the player must read (a bad option, a second tab, a failed start).
EM_JS(void, fizz_page_message, (const char* text), {
    var t = UTF8ToString(text);
    if (typeof document !== "undefined") {
        var box = document.getElementById("message");
        if (box) { box.textContent = t; box.hidden = false; }
    }
});

EM_JS(void, fizz_page_ended, (int code), {
    Module.fizzExitCode = code;
    if (Module.onFizzEnded) Module.onFizzEnded(code);
});

// A hidden page gets no animation frames: the frame that takes in the pause (and saves the
// progress, before the browser may discard the page) runs at once instead.
EM_JS(void, fizz_frame_when_hidden, (), {
    if (typeof document === "undefined") return;
    document.addEventListener("visibilitychange", function() {
        if (document.hidden) _fizz_frame_now();
    });
});

std::unique_ptr<Game> g_game;
bool g_running = false;
double g_lastFrame = 0;
// What the page's frames cost, for the benchmarks: milliseconds of work, not of waiting.
std::int64_t g_frames = 0;
double g_frameWork = 0;

std::string Milliseconds(double ms) {
    return engine::ToFixed(ms, 1) + " ms";
}

void Say(const std::string& text) {
    engine::Log::Error("fizz: " + text);
    fizz_page_message(text.c_str());
}

void End() {
    if (g_running && g_frames > 0)
        engine::Log::Info("Fizz: " + std::to_string(g_frames) + " frames took " + Milliseconds(g_frameWork) +
                          " of work, " + Milliseconds(g_frameWork / static_cast<double>(g_frames)) + " a frame");
    g_running = false;
    emscripten_cancel_main_loop();
    g_game->Shutdown();
    if (g_game->UnsavedProgress()) Say("the progress of this run could not be saved: " + g_game->SaveError());
    if (g_game->RunFailed()) Say(g_game->RunError());
    if (g_game->ScreenshotFailed()) Say("the screenshot was not written (the log says why)");
    fizz_page_ended(g_game->ExitCode());
}

void Frame() {
    // A screen faster than the game's rate (120 Hz) calls more often than the game draws.
    const int fps = engine::Application::TargetFrameRate();
    const double now = emscripten_get_now();
    if (fps > 0 && g_lastFrame > 0 && now - g_lastFrame < 1000.0 / fps - 2.0) return;
    g_lastFrame = now;
    const bool goOn = g_game->RunFrame();
    g_frameWork += emscripten_get_now() - now;
    // The page's clock starts with its navigation: this is how long a player waits for the game.
    if (++g_frames == 1) engine::Log::Info("Fizz: first frame at " + Milliseconds(emscripten_get_now()));
    if (!goOn) End();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void fizz_frame_now() {
    if (!g_running) return;
    g_lastFrame = 0;
    Frame();
}

int main() {
    char* query = fizz_page_query();
    AppOptions options;
    try {
        options = ParsePageQuery(query);
    } catch (const UsageError& e) {
        std::free(query);
        Say(e.what());
        fizz_page_ended(2);
        return 2;
    }
    std::free(query);
    options.watch = false;  // the content is packed into the page's files: nothing changes it
    g_game = std::make_unique<Game>(options);
    try {
        g_game->Start();
    } catch (const StartupError& e) {
        Say(e.what());
        fizz_page_ended(1);
        return 1;
    }
    if (options.headless && !options.screenshot && (options.levels || options.frames)) {
        // Nothing to draw and an end in sight: as fast as the frames come, as headless on a desktop.
        g_game->RunFrames();
        End();
        return 0;
    }
    g_running = true;
    fizz_frame_when_hidden();
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
