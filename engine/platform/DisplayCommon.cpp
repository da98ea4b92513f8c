// What the display does alike on the desktop and in the browser: listeners, coordinates, the
// pause's delivery, reading back the frame.
#include <epoxy/gl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TextFile.h"
#include "engine/platform/Display.h"
#include "engine/platform/PlatformEvents.h"

#include <stb_image_write.h>

namespace engine {

void Display::OnClose(std::function<void()> beforeContextGoes) {
    if (beforeContextGoes) onClose_.push_back(std::move(beforeContextGoes));
}

Vector2 Display::PointsToPixels(float x, float y) const {
    const float sx = windowW_ > 0 ? static_cast<float>(drawableW_) / static_cast<float>(windowW_) : 1.0f;
    const float sy = windowH_ > 0 ? static_cast<float>(drawableH_) / static_cast<float>(windowH_) : 1.0f;
    return {x * sx, static_cast<float>(drawableH_) - y * sy};
}

void Display::SetPaused(Runtime& runtime, bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (pauseSink_)
        pauseSink_(paused);
    else
        runtime.SetApplicationPaused(paused);
}

void EventPump::Listen(PlatformEventListener& listener) {
    listeners_.push_back(&listener);
}

void EventPump::Run(Runtime& runtime) {
    display_.PumpEvents(runtime, listeners_);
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
