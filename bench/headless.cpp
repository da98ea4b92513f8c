// The headless game, as `fizz --headless --autoplay` runs it.
//   BM_HeadlessAutoplay: 24 demo levels played by autoplay with no GL. Reports game seconds
//     simulated per second of the process's CPU time (user + system), the ratio against playing in
//     real time. CPU time, not wall time: the save's fsyncs wait on the disk, and a busy disk would
//     otherwise move the figure (by 14x on one machine) while the game's own cost stays put.
//   BM_HeadlessRenderedMemory: the same game drawn into the off-screen GL context, 3,000 frames.
//     Reports the resident memory after frame 600 and after frame 3,000 and the growth per frame
//     between them: frames must not pile up in the driver (it was about 200 KiB per frame).
// The last line reads "ratio: X.X" (game seconds per CPU second).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/Game.h"
#include "engine/core/Log.h"

namespace {

constexpr int kLevels = 24;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

AppOptions Options(const std::filesystem::path& dataDir) {
    AppOptions options;
    options.headless = true;
    options.autoplay = true;
    options.seed = 7;
    options.dataDir = dataDir.string();
    return options;
}

double g_ratio = 0;

void BM_HeadlessAutoplay(benchmark::State& state) {
    const auto dataDir = std::filesystem::temp_directory_path() / "fizz-bench-headless";
    double gameSeconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        AppOptions options = Options(dataDir);
        options.levels = kLevels;
        Game game(options);
        const double start = CpuSeconds();
        game.Start();
        game.RunFrames();
        cpuSeconds += CpuSeconds() - start;
        gameSeconds += game.Summary().gameSeconds;
        game.Shutdown();
    }
    std::filesystem::remove_all(dataDir);
    g_ratio = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
    state.counters["game_s_per_cpu_s"] = g_ratio;
}
BENCHMARK(BM_HeadlessAutoplay)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HeadlessRenderedMemory(benchmark::State& state) {
    const auto dataDir = std::filesystem::temp_directory_path() / "fizz-bench-headless-gl";
    const auto shot = std::filesystem::temp_directory_path() / "fizz-bench-headless-gl.png";
    for (auto _ : state) {
        std::filesystem::remove_all(dataDir);
        double early = 0, late = 0;
        for (int frames : {600, 3000}) {
            AppOptions options = Options(dataDir);
            options.frames = frames;
            options.screenshot = shot.string();  // a screenshot asks for the GL context
            Game game(options);
            game.Start();
            game.RunFrames();
            (frames == 600 ? early : late) = ResidentMiB();
            game.Shutdown();
        }
        state.counters["rss_MiB_at_600"] = early;
        state.counters["rss_MiB_at_3000"] = late;
        state.counters["KiB_per_frame"] = (late - early) * 1024.0 / 2400.0;
    }
    std::filesystem::remove_all(dataDir);
    std::filesystem::remove(shot);
}
BENCHMARK(BM_HeadlessRenderedMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("game seconds per CPU second: %.1f\n", g_ratio);
    std::printf("ratio: %.1f\n", g_ratio);
    return 0;
}
