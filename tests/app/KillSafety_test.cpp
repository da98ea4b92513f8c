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

// What the child tells the parent through the pipe, one byte each.
constexpr char kStarted = 's';
constexpr char kOutcome = 'o';   // a level ended, and its progress was saved
constexpr char kRecorded = 'r';  // kRecordedFrames frames are in the recording
constexpr int kRecordedFrames = 120;

[[noreturn]] void PlayUntilKilled(int tell, const std::filesystem::path& dir,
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
    auto say = [tell](char what) {
        if (write(tell, &what, 1) != 1) _exit(3);
    };
    say(kStarted);
    for (int outcomes = 0; game.RunFrame();) {
        if (game.Summary().outcomes > outcomes) {
            outcomes = game.Summary().outcomes;
            say(kOutcome);
        }
        if (options.record && game.Summary().frames == kRecordedFrames) say(kRecorded);
    }
    _exit(0);
}

// A child playing until it is killed, and the pipe it talks through.
struct Player {
    pid_t pid = -1;
    int heard = -1;
};

Player StartPlayer(const std::filesystem::path& dir, std::optional<std::string> record = std::nullopt) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        PlayUntilKilled(fds[1], dir, std::move(record));
    }
    close(fds[1]);
    return {child, fds[0]};
}

// Reads until `what` arrives; false when the child ended without saying it.
bool WaitFor(const Player& player, char what) {
    for (char c; read(player.heard, &c, 1) == 1;)
        if (c == what) return true;
    return false;
}

int Kill(Player& player) {
    kill(player.pid, SIGKILL);
    int status = 0;
    waitpid(player.pid, &status, 0);
    close(player.heard);
    return status;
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
        Player player = StartPlayer(dir);
        ASSERT_GE(player.pid, 0);
        // The first round is killed once a level's progress is saved, the others at a random moment
        // of play, however long the start took.
        ASSERT_TRUE(WaitFor(player, round == 0 ? kOutcome : kStarted)) << "round " << round;
        if (round > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        Kill(player);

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
    Player player = StartPlayer(dir / "data", file.string());
    ASSERT_GE(player.pid, 0);
    ASSERT_TRUE(WaitFor(player, kRecorded)) << "the run ended before it recorded " << kRecordedFrames << " frames";
    const int status = Kill(player);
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
    EXPECT_GE(frames, kRecordedFrames);
    EXPECT_TRUE(log->AnyContaining("Replay: every frame up to the cut matched (" + std::to_string(frames) +
                                       " frames), but " + file.string() + " is cut short",
                                   engine::LogLevel::Error));
    std::filesystem::remove_all(dir);
}

}  // namespace
