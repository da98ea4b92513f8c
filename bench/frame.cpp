// What a frame of the game costs to draw, in one process and off-screen GL context (llvmpipe), on
// a 540x960 screen and on a phone's 1080x1920.
//   baseline  BM_FlatQuad: one full-screen quad of one colour, blended, drawn into the window's
//             framebuffer (where the game draws), then glFinish.
//   measured  BM_MidPour: the first level mid-pour (frame 150 of the seeded autoplay run): backdrop,
//             glass, the liquid through its renderer, the cup, the HUD with its fill bar.
//             BM_LevelComplete: the level-complete card with its three stars over the level
//             (frame 515 of the same run).
// Each measured frame is the game's render module drawing that moment again, then glFinish.
// Alternating rounds, median of the paired ratios of process CPU time (see RatioMain.h), for each
// moment at each size against the flat quad of that size; the last line is the largest of the four
// ratios (goal at most 2.5). A frame 10 % slower moves its ratio by a tenth of itself (~0.23 at
// the ~2.3 of mid-pour); a 10 % slower liquid, a sixth to a fifth of the mid-pour frame, moves it by ~0.04.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>

#include "bench/support/PlayedFrame.h"
#include "bench/support/RatioMain.h"
#include "engine/platform/Display.h"

namespace {

bench::PlayedFrame* g_frame = nullptr;

const char* kVertex = R"(#version 330 core
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})";
const char* kFragment = R"(#version 330 core
uniform vec4 colour;
out vec4 fragColor;
void main() { fragColor = colour; })";

GLuint Program() {
    auto compile = [](GLenum type, const char* src) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, kVertex), f = compile(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

void BM_FlatQuad(benchmark::State& state) {
    const engine::Display* display = engine::Display::Current();
    if (!display) {
        state.SkipWithError("no GL context");
        return;
    }
    GLuint program = Program();
    GLuint vao;
    glGenVertexArrays(1, &vao);
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, display->DrawableWidth(), display->DrawableHeight());
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program);
        glUniform4f(glGetUniformLocation(program, "colour"), 0.1f, 0.1f, 0.2f, 0.6f);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glFinish();
    }
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}

void DrawPlayed(benchmark::State& state) {
    if (!g_frame || !g_frame->Render()) {
        state.SkipWithError("no played frame");
        return;
    }
    for (auto _ : state) {
        g_frame->Draw();
        glFinish();
    }
}
void BM_MidPour(benchmark::State& state) { DrawPlayed(state); }
void BM_LevelComplete(benchmark::State& state) { DrawPlayed(state); }

BENCHMARK(BM_FlatQuad)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_MidPour)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(BM_LevelComplete)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

constexpr int kMidPourFrame = 150;
constexpr int kLevelCompleteFrame = 515;

}  // namespace

int main(int argc, char** argv) {
    const int rounds = bench::InitRatio(argc, argv);
    double worst = 0;
    bool ran = true;
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        for (const auto& [frames, name] : {std::pair{kMidPourFrame, "BM_MidPour"},
                                           std::pair{kLevelCompleteFrame, "BM_LevelComplete"}}) {
            bench::PlayedFrame frame(frames, width, height);
            g_frame = &frame;
            std::printf("%dx%d:\n", width, height);
            const double r = bench::PairedRatio("BM_FlatQuad", name, rounds);
            g_frame = nullptr;
            ran = ran && r > 0;
            worst = std::max(worst, r);
        }
    }
    benchmark::Shutdown();
    if (!ran) {
        std::printf("ratio: n/a (a side did not run)\n");
        return 1;
    }
    std::printf("ratio: %.2f\n", worst);
    return 0;
}
