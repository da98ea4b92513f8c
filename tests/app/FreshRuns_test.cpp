// Games one after the other in one process each start from nothing: they play as a game in a
// process of its own does, whatever the games before them did, or how they ended.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/UserData.h"
#include "flow/GameStateMachine.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// What a game shows of itself: every log line, its summary, what it saved.
struct Played {
    std::vector<std::string> log;
    int outcomes = 0;
    std::int64_t frames = 0;
    std::string saved;
};

AppOptions Options(const fs::path& dataDir) {
    AppOptions o;
    o.headless = true;
    o.autoplay = true;
    o.levels = 2;
    o.seed = 7;
    o.dataDir = dataDir.string();
    return o;
}

std::string SavedIn(const fs::path& dataDir) {
    return engine::KeyValueStore::Open(engine::UserData::DatabasePath(dataDir))->GetString("Save");
}

Played Play(const AppOptions& options) {
    Played played;
    engine::ScopedLogCapture log;
    {
        Game game(options);
        game.Start();
        game.RunFrames();
        game.Shutdown();
        played.outcomes = game.Summary().outcomes;
        played.frames = game.Summary().frames;
    }
    for (const auto& line : log->Lines()) played.log.push_back(line.text);
    played.saved = SavedIn(*options.dataDir);
    return played;
}

// The same game in a child process, the one place where nothing can have come before it.
Played PlayAlone(const AppOptions& options, const fs::path& report) {
    const pid_t child = fork();
    if (child == 0) {
        int code = 1;
        try {
            const Played played = Play(options);
            std::ofstream out(report);
            out << played.outcomes << "\n" << played.frames << "\n" << played.saved << "\n";
            for (const auto& line : played.log) out << line << "\n";
            code = out ? 0 : 1;
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    Played played;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return played;
    std::ifstream in(report);
    std::string line;
    std::getline(in, line);
    played.outcomes = std::stoi(line);
    std::getline(in, line);
    played.frames = std::stoll(line);
    std::getline(in, played.saved);
    while (std::getline(in, line)) played.log.push_back(line);
    return played;
}

void ExpectSame(const Played& got, const Played& alone) {
    EXPECT_EQ(got.outcomes, alone.outcomes);
    EXPECT_EQ(got.frames, alone.frames);
    EXPECT_EQ(got.saved, alone.saved);
    EXPECT_EQ(got.log, alone.log);
}

TEST(FreshRuns, EachGameInOneProcessPlaysAsAGameOnItsOwn) {
    fizz::test::ScratchDir dir;
    const Played alone = PlayAlone(Options(dir / "alone"), dir / "alone.txt");
    ASSERT_EQ(alone.outcomes, 2) << "the game on its own did not play";

    // Before them, a game unlike theirs: other content, finger input, the spilling player, another
    // seed. Its content folder is gone once it has ended.
    {
        fs::copy(FIZZ_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
        AppOptions other = Options(dir / "other");
        other.contentDir = (dir / "content").string();
        other.touch = true;
        other.autoplayStyle = AppOptions::AutoplayStyle::Spill;
        other.seed = 3;
        other.levels = 1;
        ASSERT_EQ(Play(other).outcomes, 1);
        fs::remove_all(dir / "content");
    }
    ExpectSame(Play(Options(dir / "first")), alone);
    ExpectSame(Play(Options(dir / "second")), alone);

    // A game that throws in the middle of a level, its runtime going down mid-flight.
    try {
        engine::ScopedLogCapture quiet;
        Game game(Options(dir / "thrown"));
        game.Start();
        while (game.RunFrame())
            if (GameStateMachine::CurrentState() == GameState::Playing && game.Summary().frames > 300)
                throw std::runtime_error("stopped in the middle of the level");
        FAIL() << "the game ended before it was in the middle of a level";
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(engine::Runtime::Current(), nullptr);
    ExpectSame(Play(Options(dir / "after")), alone);
}

}  // namespace
