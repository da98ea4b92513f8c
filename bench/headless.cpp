// The headless game loop: the demo levels played by autoplay, as `fizz --headless --autoplay`
// runs them. Reports game seconds simulated per wall-clock second (the ratio against playing in
// real time) and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/Game.h"
#include "engine/core/Log.h"

namespace {

constexpr int kLevels = 24;

double PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}

double g_ratio = 0;

void BM_HeadlessAutoplay(benchmark::State& state) {
    const auto dataDir = std::filesystem::temp_directory_path() / "fizz-bench-headless";
    engine::Log::SetConsoleEnabled(false);
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        AppOptions options;
        options.headless = true;
        options.autoplay = true;
        options.levels = kLevels;
        options.seed = 7;
        options.dataDir = dataDir.string();
        Game game(options);
        const auto start = std::chrono::steady_clock::now();
        game.Start();
        game.RunFrames();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += game.Summary().gameSeconds;
        game.Shutdown();
    }
    std::filesystem::remove_all(dataDir);
    engine::Log::SetConsoleEnabled(true);
    g_ratio = gameSeconds / wallSeconds;
    state.counters["game_s_per_wall_s"] = g_ratio;
    state.counters["peak_MiB"] = PeakMemoryMiB();
}
BENCHMARK(BM_HeadlessAutoplay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("game seconds per wall-clock second: %.1f\n", g_ratio);
    std::printf("peak memory: %.1f MiB\n", PeakMemoryMiB());
    std::printf("ratio: %.2f\n", g_ratio);
    return 0;
}
