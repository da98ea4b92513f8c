// The simulation reads the time of day only through engine::WallClock, which a recording keeps and
// a replay hands back; a direct read would make replays drift with nothing recorded to say why.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the game simulates with: the engine's layers below the platform's outer ones, and the game.
// The frame's real duration comes from the platform (Display), as each frame's recorded time.
const char* const kSimulation[] = {
    "engine/math", "engine/core", "engine/input", "engine/scene", "engine/anim", "engine/fx", "engine/physics", "engine/ui",
    "toolkit",     "flow",         "level",        "ui",          "services",  "debug"};
// The funnel itself, and the generator's first state, which every run replaces with its seed.
const char* const kAllowed[] = {"engine/core/WallClock.cpp", "engine/core/Random.cpp"};

// "<file>:<line>: <text>" for each direct read of a clock or of the system's entropy.
std::vector<std::string> ClockReads(const fs::path& root) {
    static const std::regex kRead(
        R"re(\b(system_clock|steady_clock|high_resolution_clock|SDL_GetTicks\w*|SDL_GetPerformanceCounter|clock_gettime|gettimeofday|random_device)\b|\btime\s*\(\s*(nullptr|NULL|0)\s*\))re");
    std::vector<fs::path> files;
    for (const char* folder : kSimulation) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / folder))
            if (e.is_regular_file() && (e.path().extension() == ".h" || e.path().extension() == ".cpp"))
                files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> out;
    for (const fs::path& file : files) {
        const std::string rel = fs::relative(file, root).generic_string();
        if (std::find(std::begin(kAllowed), std::end(kAllowed), rel) != std::end(kAllowed)) continue;
        std::ifstream in(file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (std::regex_search(line, kRead))
                out.push_back(rel + ":" + std::to_string(number) + ": " + line);
        }
    }
    return out;
}

TEST(ClockReads, EachDirectReadInTheSimulationIsNamed) {
    const fs::path root = fs::temp_directory_path() / ("fizz-clock-reads-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto write = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    };
    write("level/Cup.cpp", "int a;\nauto t = std::chrono::steady_clock::now();\n");
    write("flow/Save.cpp", "long s = time(nullptr);\nstd::chrono::milliseconds timeout{5};\n");
    write("engine/fx/Sparks.cpp", "std::random_device seed;\n");
    write("engine/core/WallClock.cpp", "auto t = std::chrono::system_clock::now();\n");  // the funnel
    write("engine/platform/Display.cpp", "auto t = SDL_GetPerformanceCounter();\n");     // not simulation
    write("level/Timer.cpp", "float steady_clockwise = 0; // a name, not a clock\n");
    EXPECT_EQ(ClockReads(root), (std::vector<std::string>{
                                    "engine/fx/Sparks.cpp:1: std::random_device seed;",
                                    "flow/Save.cpp:1: long s = time(nullptr);",
                                    "level/Cup.cpp:2: auto t = std::chrono::steady_clock::now();",
                                }));
    fs::remove_all(root);
}

TEST(ClockReads, TheSimulationReadsNone) {
    for (const char* folder : kSimulation)
        EXPECT_TRUE(fs::is_directory(fs::path(FIZZ_SOURCE_DIR) / folder)) << folder;
    EXPECT_EQ(ClockReads(FIZZ_SOURCE_DIR), std::vector<std::string>{});
}

}  // namespace
