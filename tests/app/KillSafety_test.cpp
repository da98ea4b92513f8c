// A run killed at any moment leaves a readable saved record: the child plays fast and saves after
// every level while the parent kills it at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/UserData.h"

namespace {

[[noreturn]] void PlayUntilKilled(const std::filesystem::path& dir) {
    engine::Log::SetConsoleEnabled(false);
    AppOptions options;
    options.headless = true;
    options.autoplay = true;
    options.levels = 1000000;
    options.dataDir = dir.string();
    Game game(options);
    game.Start();
    game.RunFrames();
    _exit(0);
}

TEST(KillSafety, TheSavedRecordSurvivesKillsAtRandomMoments) {
    const auto dir = std::filesystem::temp_directory_path() / "fizz-kill-safety";
    std::filesystem::remove_all(dir);
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayMs(60, 700);
    int lastLevel = -1;
    for (int round = 0; round < 6; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) PlayUntilKilled(dir);
        // The first round runs long enough to save even on a slow, sanitized build.
        std::this_thread::sleep_for(std::chrono::milliseconds(round == 0 ? 2000 : delayMs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        auto store = engine::KeyValueStore::Open(engine::UserData::DatabasePath(dir));
        const std::string saved = store->GetString("Save");
        if (saved.empty()) continue;                       // killed before the first save
        const auto record = nlohmann::json::parse(saved);  // throws on a torn text
        const int level = record.at("level").get<int>();
        EXPECT_GE(level, lastLevel) << "progress went back: " << saved;
        lastLevel = level;
    }
    EXPECT_GT(lastLevel, 0) << "no round got as far as a save";
    std::filesystem::remove_all(dir);
}

}  // namespace
