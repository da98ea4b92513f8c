// A run killed at any moment leaves a readable saved record: the child plays fast and saves after
// every level while the parent kills it at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>

#include "app/Game.h"
#include "app/play/ReplayedRun.h"
#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/UserData.h"

namespace {

[[noreturn]] void PlayUntilKilled(const std::filesystem::path& dir,
                                  std::optional<std::string> record = std::nullopt) {
    engine::Log::SetConsoleEnabled(false);
    AppOptions options;
    options.headless = true;
    options.autoplay = true;
    options.levels = 1000000;
    options.dataDir = dir.string();
    options.record = std::move(record);
    Game game(options);
    game.Start();
    game.RunFrames();
    _exit(0);
}

// SQLite's own check of the whole file, after the kill left it as it was.
std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK || sqlite3_exec(
                                                            db, "PRAGMA integrity_check",
                                                            [](void* out, int, char** values, char**) {
                                                                *static_cast<std::string*>(out) =
                                                                    values[0] ? values[0] : "";
                                                                return 0;
                                                            },
                                                            &result, nullptr) != SQLITE_OK)
        result = std::string("cannot check: ") + sqlite3_errmsg(db) + " (" +
                 std::to_string(sqlite3_extended_errcode(db)) + ")";
    sqlite3_close(db);
    return result;
}

// A short run in the suite; FIZZ_KILL_ROUNDS=1000 for a torture by hand.
int KillRounds() {
    const char* rounds = std::getenv("FIZZ_KILL_ROUNDS");
    return rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : 6;
}

TEST(KillSafety, TheSavedRecordSurvivesKillsAtRandomMoments) {
    // The process id too: another checkout's tests may run beside these, on the same /tmp.
    const auto dir =
        std::filesystem::temp_directory_path() / ("fizz-kill-safety-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayMs(60, 700);
    int lastLevel = -1;
    const int rounds = KillRounds();
    int saves = 0;
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) PlayUntilKilled(dir);
        // The first round runs long enough to save even on a slow, sanitized build.
        std::this_thread::sleep_for(std::chrono::milliseconds(round == 0 ? 2000 : delayMs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        ASSERT_EQ(IntegrityCheck(engine::UserData::DatabasePath(dir)), "ok") << "round " << round;
        auto store = engine::KeyValueStore::Open(engine::UserData::DatabasePath(dir));
        const std::string saved = store->GetString("Save");
        if (saved.empty()) continue;                       // killed before the first save
        const auto record = nlohmann::json::parse(saved);  // throws on a torn text
        const int level = record.at("level").get<int>();
        EXPECT_GE(level, lastLevel) << "progress went back: " << saved;
        saves += level > lastLevel;
        lastLevel = level;
    }
    EXPECT_GT(lastLevel, 0) << "no round got as far as a save";
    if (rounds > 6)
        std::printf("%d kills, %d of them after new progress, last level %d\n", rounds, saves, lastLevel);
    std::filesystem::remove_all(dir);
}

// The recording is flushed frame by frame: what a killed run wrote plays again, checked, to the cut.
TEST(KillSafety, AKilledRecordingPlaysAgainUpToTheKill) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("fizz-kill-record-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto file = dir / "r.fizzrec";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) PlayUntilKilled(dir / "data", file.string());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before the kill";

    engine::ScopedLogCapture log;
    AppOptions options;
    options.headless = true;
    options.replay = file.string();
    Game game(options);
    game.Start();
    game.RunFrames();
    game.Shutdown();
    EXPECT_EQ(game.ExitCode(), ReplayedRun::kCutShort);
    const int frames = game.Summary().frames;
    EXPECT_GT(frames, 60);
    EXPECT_TRUE(log->AnyContaining("Replay: every frame up to the cut matched (" + std::to_string(frames) +
                                       " frames), but " + file.string() + " is cut short",
                                   engine::LogLevel::Error));
    std::filesystem::remove_all(dir);
}

}  // namespace
