// Frame cost of drawing 2,000 sprites, in one process and GL context (off-screen llvmpipe).
//   baseline  BM_Instanced: the same 2,000 quads' data uploaded, then one instanced draw with a
//             minimal shader into a target of the same size, then glFinish.
//   measured  BM_Renderer: the render module's frame: the camera, the visible renderers, sorting,
//             batching the 2,000 SpriteRenderers into the window's framebuffer, then glFinish.
// Alternating rounds, median of the paired ratios of process CPU time (the rasteriser's threads
// count), see RatioMain.h.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include "bench/support/RatioMain.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"

namespace {
constexpr int kSprites = 2000;
constexpr float kSize = 0.2f;    // world units: about 19 pixels on the 540 x 960 surface
constexpr float kOrthoSize = 5;  // half the view height

// The display is opened on the first call and kept for the whole program, so both benchmarks use
// one GL context. The result of a failed open is kept too and not tried again, which is why each
// benchmark tests for null.
engine::Display* TheDisplay() {
    static std::unique_ptr<engine::Display> d = [] {
        engine::DisplayOptions o;
        o.headless = true;
        o.pace = false;
        o.vsync = false;
        return engine::Display::Open(o);
    }();
    return d.get();
}

struct Placement {
    float x, y;
    engine::Color color;
};

// The seed is fixed, so both benchmarks get the same positions and colours in every round. Braced
// lists evaluate left to right, so each sprite takes five successive draws: x, y, red, green,
// blue.
std::vector<Placement> Placements() {
    std::vector<Placement> out;
    std::uint32_t s = 12345;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1, exact in
        // a float. The low 8 bits, the least random ones of such a generator, are dropped.
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    };
    // 5 * 540 / 960 = 2.8125, so centres fall in x -2.8125 to 2.8125 and y -5 to 5. A sprite near
    // the border can stick out by half its size, 0.1.
    const float halfW = kOrthoSize * 540.0f / 960.0f;
    for (int i = 0; i < kSprites; ++i)
        out.push_back({(next() * 2 - 1) * halfW, (next() * 2 - 1) * kOrthoSize, {next(), next(), next(), 1}});
    return out;
}

void BM_Renderer(benchmark::State& state) {
    if (!TheDisplay()) {
        // PairReporter ignores a run with an error, so Take gives 0 for this side and RunRatio
        // ends with "n/a" and exit code 1.
        state.SkipWithError("no GL context");
        return;
    }
    engine::Runtime runtime;
    runtime.Install<engine::InputModule>();
    auto& render = runtime.Install<engine::RenderModule>();
    runtime.SetActiveScene(runtime.CreateScene("Bench"));
    auto* camObj = engine::SceneObject::Create("Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 0, -10});
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = kOrthoSize;
    for (const Placement& p : Placements()) {
        auto* o = engine::SceneObject::Create("Sprite");
        o->transform().SetPosition({p.x, p.y, 0});
        auto* s = o->AddComponent<engine::SpriteRenderer>();
        s->size = {kSize, kSize};
        s->color = p.color;
    }
    // One step of zero time comes before the loop, so its work is not timed. The loop then calls
    // the render module directly and leaves the runtime's other modules out.
    runtime.Step(0);
    for (auto _ : state) {
        render.Run(runtime);
        // Waits until GL has completed the frame, so the rasterising is counted in the iteration
        // that asked for it.
        glFinish();
    }
}

// The corner advances per vertex, the offset and colour per instance. The view is centred on the
// origin, so scaling alone takes world units to clip space. #version has to come first in the
// source, hence no line break after the opening bracket.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 corner;
layout(location = 1) in vec2 offset;
layout(location = 2) in vec4 color;
uniform vec2 scale;
out vec4 vColor;
void main() {
    gl_Position = vec4((offset + corner) * scale, 0.0, 1.0);
    vColor = color;
})";
const char* kFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; })";

GLuint Program() {
    auto compile = [](GLenum type, const char* src) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint p = glCreateProgram();
    glAttachShader(p, compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(p, compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(p);
    return p;
}

void BM_Instanced(benchmark::State& state) {
    if (!TheDisplay()) {
        state.SkipWithError("no GL context");
        return;
    }
    // The target takes the window's drawable size, so both sides have the same number of pixels to
    // fill.
    const int w = TheDisplay()->DrawableWidth(), h = TheDisplay()->DrawableHeight();
    GLuint fbo, color, depth;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, w, h, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                 nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth, 0);

    // Two triangles centred on the origin, so that an instance's offset is the centre of its
    // sprite.
    const float quad[] = {-kSize / 2, -kSize / 2, kSize / 2, -kSize / 2, kSize / 2,  kSize / 2,
                          -kSize / 2, -kSize / 2, kSize / 2, kSize / 2,  -kSize / 2, kSize / 2};
    // Six floats per instance, x y r g b a: a stride of 24 bytes with the colour at byte 8, and
    // 48,000 bytes for 2,000 sprites. The attribute pointers below depend on this layout.
    std::vector<float> instances;
    for (const Placement& p : Placements())
        instances.insert(instances.end(), {p.x, p.y, p.color.r, p.color.g, p.color.b, p.color.a});
    GLuint vao, vbo[2];
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(2, vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // An attribute keeps the buffer bound at the time of this call, so vbo[0] must still be bound
    // here and vbo[1] for the next two attributes.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, vbo[1]);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    // A divisor of 1 moves to the next offset once per instance; with the default of 0 it would
    // move at every vertex.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    GLuint program = Program();
    glUseProgram(program);
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    // Sets the program in use, so glUseProgram has to come first. At 540 x 960 the aspect is
    // 0.5625 and the scale is (0.3556, 0.2): x = 2.8125 and y = 5 both land on 1, the edge of clip
    // space.
    glUniform2f(glGetUniformLocation(program, "scale"), 1 / (kOrthoSize * aspect), 1 / kOrthoSize);
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The sprites may have moved: their data goes up every frame, as the renderer's does.
        glBindBuffer(GL_ARRAY_BUFFER, vbo[1]);
        // This replaces the buffer's storage but not the buffer object, so the attribute pointers
        // recorded in the vertex array stay valid.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)),
                     instances.data(), GL_STREAM_DRAW);
        glUseProgram(program);
        glBindVertexArray(vao);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, kSprites);
        glFinish();
    }
    // The function runs again in every round while the context lives on, so its objects are
    // released here. Deleting the bound framebuffer returns the binding to the window's.
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(2, vbo);
    glDeleteProgram(program);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color);
    glDeleteTextures(1, &depth);
}

BENCHMARK(BM_Instanced)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Renderer)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    // Baseline first, then measured: the ratio is renderer / instanced. Both strings must match
    // the registered function names, since they select the runs and look up their times.
    return bench::RunRatio(argc, argv, "BM_Instanced", "BM_Renderer");
}
