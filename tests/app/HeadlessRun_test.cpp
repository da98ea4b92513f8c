// Whole runs of the game as `fizz --headless --autoplay` makes them, in a temporary data folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/LevelList.h"
#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/UserData.h"
#include "engine/scene/Content.h"
#include "support/StoreLock.h"

namespace {

// Parses one JSON value per line of a report. A file that cannot be opened gives an empty list, so
// a report never written shows up as a wrong count in the caller; a blank or torn line makes the
// parse throw and fails the test.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// The demo levels unless asked otherwise: they end at random, quickly, and the level list's
// behaviour is what most of these tests are about.
struct Played {
    bool demo = true;
    // Left unset, the run gets no style of its own and Game's default plays. The winning tests
    // rely on that default, and the losing one asks for Spill.
    std::optional<AppOptions::AutoplayStyle> style;
    bool touch = false;
};

class HeadlessRun : public ::testing::Test {
protected:
    // The folder is cleared but not created, so a test that puts a file there before the game
    // starts has to create it first.
    void SetUp() override {
        // The process id too: another checkout's tests may run beside these, on the same /tmp.
        dir_ = std::filesystem::temp_directory_path() /
               ("fizz-run-" + std::to_string(::getpid()) + "-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // One whole run from Start to Shutdown. The Game is destroyed on return, but dir_ stays, so a
    // second call within a test continues from the progress the first one saved.
    RunSummary Run(int levels, std::optional<std::uint32_t> seed = std::nullopt, Played as = {}) {
        AppOptions options;
        options.seed = seed;
        options.headless = true;
        options.autoplay = true;
        options.levels = levels;
        options.demoLevels = as.demo;
        options.autoplayStyle = as.style;
        options.touch = as.touch;
        options.dataDir = dir_.string();
        Game game(options);
        game.Start();
        game.RunFrames();
        game.Shutdown();
        return game.Summary();
    }
    // Opens the database afresh instead of asking the Game, so the tests compare what really
    // reached the disk.
    std::string SavedRecord() const {
        auto store = engine::KeyValueStore::Open(engine::UserData::DatabasePath(dir_));
        return store->GetString("Save");
    }

    // Gathers the lines of every run in a test, so a test that looks at its second run alone must
    // call Clear between the two.
    engine::ScopedLogCapture log_;
    std::filesystem::path dir_;
};

TEST_F(HeadlessRun, PlaysTwelveLevelsPastTheLoopBackAndReportsEach) {
    const RunSummary run = Run(12);
    EXPECT_EQ(run.outcomes, 12);
    EXPECT_EQ(run.succeeded + run.failed, 12);
    // The demo list advances on every outcome: 5 scenes, repeats from index 1, so levels 5..8 and
    // 9..11 are two repeat passes, each logging its order.
    EXPECT_EQ(SavedRecord(), R"({"level":12,"money":0})");
    // An order is recognised by its shape alone: 12 characters, all of them digits 1 to 4, commas
    // or spaces, as in "3, 1, 4, 2, ". Sorting puts spaces before commas before digits, so any
    // order of the four gives the same text, while a repeated scene such as "1, 1, 3, 4, " gets
    // past the filter and fails the comparison.
    int repeatOrders = 0;
    for (const auto& line : log_->Lines()) {
        std::string sorted = line.text;
        if (sorted.size() != 12 || sorted.find_first_not_of("1234, ") != std::string::npos) continue;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, "    ,,,,1234") << line.text;  // each repeat scene once
        ++repeatOrders;
    }
    EXPECT_GE(repeatOrders, 7);  // levels 5..11 each log theirs

    // Any status other than "start" counts as an outcome, so the two totals of 12 also say that
    // there are exactly 24 progression events.
    int starts = 0, outcomes = 0;
    for (const auto& line : ReadLines(dir_ / "reports" / "analytics.jsonl")) {
        if (line["call"] != "addProgressionEvent") continue;
        (line["args"]["status"] == "start" ? starts : outcomes)++;
    }
    EXPECT_EQ(starts, 12);
    EXPECT_EQ(outcomes, 12);
    int trackedLevels = 0;
    for (const auto& line : ReadLines(dir_ / "reports" / "event-tracking.jsonl"))
        if (line["call"] == "publishUserEvent") ++trackedLevels;
    // Two user events for each of the 12 levels.
    EXPECT_EQ(trackedLevels, 24);
    EXPECT_TRUE(std::filesystem::exists(dir_ / Game::kLogFile));
}

TEST_F(HeadlessRun, ASecondRunContinuesWhereTheFirstStopped) {
    Run(2);
    ASSERT_EQ(SavedRecord(), R"({"level":2,"money":0})");
    // Without this the first run's start line would satisfy the check below, whatever the second
    // run did.
    log_->Clear();
    Run(1);
    EXPECT_TRUE(log_->Contains("Track Progress:start"));
    // One level on from the saved 2. A run that ignored the save would have left 1 here.
    EXPECT_EQ(SavedRecord(), R"({"level":3,"money":0})");
}

TEST_F(HeadlessRun, TheSameSeedPlaysTheSameOutcomes) {
    // Turns the log into one letter per finished level: L when the line ends in 'l', W otherwise.
    // Ten levels give a text such as "WLWW..." that two runs can be compared by.
    auto outcomes = [this] {
        std::string sequence;
        for (const auto& line : log_->Lines())
            if (line.text.rfind("Track Progress:f", 0) == 0) sequence += line.text.back() == 'l' ? 'L' : 'W';
        return sequence;
    };
    Run(10, 5u);
    const std::string first = outcomes();
    // The second run must begin from the same state as well as the same seed; with the folder kept
    // it would carry on from level 10 and meet other scenes.
    std::filesystem::remove_all(dir_);
    log_->Clear();
    Run(10, 5u);
    EXPECT_EQ(outcomes(), first);
    // Two empty sequences would also be equal, so the length proves that the outcomes were found
    // in the log at all.
    EXPECT_EQ(first.size(), 10u);
}

TEST_F(HeadlessRun, ALogPastItsLimitIsMovedAsideAtStart) {
    std::filesystem::create_directories(dir_);
    {
        // The inner block closes the stream, which puts all the bytes on disk before the game
        // looks at the file's size. One byte over the limit is the smallest size that is past it.
        std::ofstream big(dir_ / Game::kLogFile);
        big << std::string(Game::kLogLimitBytes + 1, 'x');
    }
    Run(1);
    // The old log keeps its full size under the new name, so it was moved whole and not cut. The
    // check after it shows that the run's own lines went to a fresh file.
    EXPECT_EQ(std::filesystem::file_size(dir_ / (std::string(Game::kLogFile) + ".1")),
              Game::kLogLimitBytes + 1);
    EXPECT_LT(std::filesystem::file_size(dir_ / Game::kLogFile), 100000u);
}

// The played levels, poured by the scripted player through the pointer alone.
class PlayedRun : public HeadlessRun {
protected:
    // Counts the lines that begin with the prefix: rfind from position 0 can match only at the
    // very start, and each match adds 1.
    int Count(std::string_view prefix) {
        int n = 0;
        for (const auto& line : log_->Lines()) n += line.text.rfind(prefix, 0) == 0;
        return n;
    }
    // The status is looked up only once the call is known to be a progression event, as lines for
    // other calls need not have that key.
    int Reported(const std::string& status) const {
        int n = 0;
        for (const auto& line : ReadLines(dir_ / "reports" / "analytics.jsonl"))
            n += line["call"] == "addProgressionEvent" && line["args"]["status"] == status;
        return n;
    }
    // Read from the shipped list itself, so the tests below follow when levels are added or
    // removed.
    static int Shipped() {
        return static_cast<int>(
            LevelList::Read(std::filesystem::path(FIZZ_CONTENT_DIR) / "levels" / "main.json")
                .levelScenes.size());
    }
};

TEST_F(PlayedRun, AimingWinsEveryShippedLevelWithThreeStars) {
    const int levels = Shipped();
    ASSERT_GE(levels, 3);
    const RunSummary run = Run(levels, 1u, {.demo = false, .style = std::nullopt, .touch = false});
    EXPECT_EQ(run.succeeded, levels);
    // The prefix has to match the logged text letter for letter, spelling included. One such line
    // per level, like the counts after it, shows that no level was begun twice.
    EXPECT_EQ(Count("Tube intial amount of liquid "), levels);
    EXPECT_EQ(Count("Enter Tapping"), levels);
    EXPECT_EQ(Count("Level Completed with 3 Stars"), levels);
    EXPECT_EQ(Reported("complete"), levels);
    // Unlike the demo list, this one moves on only after a win, so the saved number equals the
    // list's length only if every level was won.
    EXPECT_EQ(SavedRecord(), R"({"level":)" + std::to_string(levels) + R"(,"money":0})");
}

// The same seed and style as the test above, with touch input in place of the mouse.
TEST_F(PlayedRun, AFingerWinsAsTheMouseDoes) {
    const RunSummary run = Run(2, 1u, {.demo = false, .style = std::nullopt, .touch = true});
    EXPECT_EQ(run.succeeded, 2);
    EXPECT_EQ(Count("Level Completed with 3 Stars"), 2);
}

TEST_F(PlayedRun, SpillingLosesAndTheLevelIsPlayedAgain) {
    const RunSummary run =
        Run(2, 1u, {.demo = false, .style = AppOptions::AutoplayStyle::Spill, .touch = false});
    EXPECT_EQ(run.failed, 2);
    EXPECT_EQ(Count("Level Failed"), 2);
    // A spilled level never gets as far as tapping, which sets this loss apart from one that
    // happens later in the level.
    EXPECT_EQ(Count("Enter Tapping"), 0);
    EXPECT_EQ(Reported("fail"), 2);
    EXPECT_EQ(SavedRecord(), R"({"level":0,"money":0})");  // a lost level is played again
}

TEST_F(HeadlessRun, AnUnreadableSaveIsAStartupErrorThatLeavesTheFileAlone) {
    std::filesystem::create_directories(dir_);
    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the game opens it.
        std::ofstream(engine::UserData::DatabasePath(dir_))
            << "this is not a database, it is a player's file";
    }
    AppOptions options;
    options.headless = true;
    options.dataDir = dir_.string();
    Game game(options);
    EXPECT_THROW(game.Start(), StartupError);
    // Read back in full and compared as a whole, so a header written over the start or a file
    // created anew would be noticed.
    std::ifstream in(engine::UserData::DatabasePath(dir_));
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "this is not a database, it is a player's file");
}

TEST_F(HeadlessRun, ASecondCopyOnTheSameDataFolderRefusesToStart) {
    AppOptions options;
    options.headless = true;
    options.dataDir = dir_.string();
    Game first(options);
    first.Start();
    // Constructing a second Game on the folder is accepted; the refusal comes from Start. Both
    // copies live in this one process, so the guard has to hold within a process as well as
    // between two.
    Game second(options);
    try {
        second.Start();
        ADD_FAILURE() << "two copies on one folder";
    } catch (const StartupError& e) {
        EXPECT_EQ(std::string(e.what()), "Another copy of Fizz is using the data folder \"" + dir_.string() +
                                             "\"; close it first, or give this one another folder with --data-dir");
    }
    // The first Game object still exists when the third one starts, so it is Shutdown, not
    // destruction, that has to free the folder.
    first.Shutdown();
    Game third(options);
    EXPECT_NO_THROW(third.Start()) << "the folder is free once the first copy has stopped";
}

TEST_F(HeadlessRun, AFaultyProjectFileStopsTheStartAsValidateRefusesIt) {
    const auto content = dir_ / "content";
    std::filesystem::create_directories(dir_);
    std::filesystem::copy(FIZZ_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    std::ofstream(content / "project.json") << R"({"tags": [-1e999, "Untagged"], "layers": ["Default"]})";
    AppOptions options;
    options.headless = true;
    options.dataDir = (dir_ / "data").string();
    options.contentDir = content.string();
    Game game(options);
    try {
        game.Start();
        ADD_FAILURE() << "started on a faulty project.json";
    } catch (const StartupError& e) {
        EXPECT_EQ(std::string(e.what()), "the content's project settings are faulty: project.json: number out of "
                                         "range at line 1, column 11, field 'tags[0]': -1e999");
    }
}

TEST_F(HeadlessRun, ALevelListNamingAMissingSceneStopsTheStart) {
    const auto content = dir_ / "content";
    std::filesystem::create_directories(dir_);
    std::filesystem::copy(FIZZ_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    std::filesystem::remove(content / "scenes" / "Level2.json");
    AppOptions options;
    options.headless = true;
    options.dataDir = (dir_ / "data").string();
    options.contentDir = content.string();
    Game game(options);
    try {
        game.Start();
        ADD_FAILURE() << "started with a level it could never load";
    } catch (const StartupError& e) {
        EXPECT_EQ(std::string(e.what()), "the level list's levelScenes[1] ('scenes/Level2.json') names no scene: "
                                         "there is no scenes/Level2.json in " + content.string());
    }
}

// A level whose file is faulty cannot be played: the run stops when the game goes to load it,
// naming it, instead of waiting in Loading for ever; the level won before it stays saved.
TEST_F(HeadlessRun, AFaultyLevelSceneEndsTheRunInFailureWhenItsTurnComes) {
    const auto content = dir_ / "content";
    std::filesystem::create_directories(dir_);
    std::filesystem::copy(FIZZ_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    std::ofstream(content / "scenes" / "Level2.json") << R"({"objects": [{"name": 5}]})";
    AppOptions options;
    options.headless = true;
    options.autoplay = true;
    options.levels = 3;
    options.frames = 3000;  // a run waiting in Loading ends here and fails below
    options.dataDir = (dir_ / "data").string();
    options.contentDir = content.string();
    Game game(options);
    game.Start();
    game.RunFrames();
    game.Shutdown();
    EXPECT_EQ(game.Summary().succeeded, 1);
    EXPECT_LT(game.Summary().frames, 2000);
    ASSERT_TRUE(game.RunFailed());
    EXPECT_EQ(game.RunError(), "the scene 'Level2' (" + (content / "scenes" / "Level2").string() +
                                   ".json) could not be loaded, so the game cannot go on (the log says why)");
    EXPECT_EQ(game.ExitCode(), 1);
    EXPECT_TRUE(log_->AnyContaining("scenes/Level2.json: object '#0': \"name\" must be a non-empty text",
                                   engine::LogLevel::Error));
    auto store = engine::KeyValueStore::Open(engine::UserData::DatabasePath(dir_ / "data"));
    EXPECT_EQ(store->GetString("Save"), R"({"level":1,"money":0})");
}

// The built program, as a player runs it: its exit status and error output are what is checked.
struct ChildRun {
    // Stays -1 when no pipe could be made, a value that no exit status (0 to 255) can be confused
    // with.
    int status = -1;
    std::string err;
};

// Waits until `pid` catches SIGTERM (its handler installed), for at most ten seconds.
bool CatchesSigterm(pid_t pid) {
    for (int tries = 0; tries < 2000; ++tries) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0 &&
                (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// `before` runs in the child before the game starts (limits it keeps across exec); a SIGTERM is
// sent `termAfterMs` after the child's handler is in place when it is given.
ChildRun RunFizz(std::vector<std::string> args, const std::function<void()>& before = {}, int termAfterMs = -1) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    std::fflush(nullptr);
    args.insert(args.begin(), FIZZ_EXECUTABLE);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        dup2(pipeFds[1], STDERR_FILENO);
        if (before) before();
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    std::thread stopper;
    if (termAfterMs >= 0)
        stopper = std::thread([child, termAfterMs] {
            CatchesSigterm(child);
            std::this_thread::sleep_for(std::chrono::milliseconds(termAfterMs));
            ::kill(child, SIGTERM);
        });
    ChildRun run;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (stopper.joinable()) stopper.join();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// A store that refuses every write once the game has started (as a full disk does; here another
// program holds the database's write lock): the run ends in failure and says why, and keeps what
// was saved before. Let go before the run ends, the last try saves the progress.
TEST_F(HeadlessRun, ProgressThatCouldNotBeSavedEndsTheRunInFailure) {
    Run(2);
    const std::string before = SavedRecord();
    // The order matters: the held round must leave the record at 2 so that the released round,
    // playing two more, can end at 4.
    for (bool releasedInTime : {false, true}) {
        SCOPED_TRACE(releasedInTime ? "released before the end" : "held to the end");
        AppOptions options;
        options.headless = true;
        options.autoplay = true;
        options.levels = 2;
        options.dataDir = dir_.string();
        Game game(options);
        game.Start();
        // Taken only after Start, so the game opens its store undisturbed and meets the lock when
        // it goes to save.
        auto lock = std::make_unique<fizz::test::StoreWriteLock>(engine::UserData::DatabasePath(dir_));
        game.RunFrames();
        // Let go after the last frame but before Shutdown, which makes the final attempt to save.
        if (releasedInTime) lock.reset();
        game.Shutdown();
        // In the held round this frees the database only once Shutdown has failed to write; in the
        // other round the pointer is already empty and nothing happens.
        lock.reset();
        EXPECT_EQ(game.ExitCode(), releasedInTime ? 0 : 1);
        EXPECT_EQ(game.UnsavedProgress(), !releasedInTime);
        if (!releasedInTime) {
            EXPECT_NE(game.SaveError().find("database is locked"), std::string::npos) << game.SaveError();
            EXPECT_EQ(SavedRecord(), before);
        } else {
            EXPECT_EQ(SavedRecord(), R"({"level":4,"money":0})");  // from the 2 the first try left
        }
    }
}

TEST_F(HeadlessRun, AScreenshotThatCannotBeWrittenEndsTheRunInFailure) {
    const std::string target = (dir_ / "no" / "such" / "folder" / "shot.png").string();
    const ChildRun run = RunFizz({"--headless", "--frames", "2", "--screenshot", target, "--data-dir", dir_.string()});
    EXPECT_EQ(run.status, 1) << target << "\n" << run.err;
    EXPECT_NE(run.err.find("fizz: the screenshot " + target + " was not written"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("screenshot written"), std::string::npos) << run.err;
    // A device is refused before the run: writing the file beside it and moving it over would
    // replace the device itself.
    const ChildRun device = RunFizz({"--headless", "--frames", "2", "--screenshot", "/dev/full", "--data-dir", dir_.string()});
    EXPECT_EQ(device.status, 1) << device.err;
    EXPECT_NE(device.err.find("fizz: --screenshot /dev/full is a device, not a file the run can write"),
              std::string::npos)
        << device.err;
}

// A disk that fills up while the sound is written (here: a file size limit the process may not
// pass): the run ends in failure and neither the file nor a piece of it is left.
TEST_F(HeadlessRun, ASoundFileTheDiskCannotHoldEndsTheRunInFailureAndLeavesNothing) {
    const std::string target = (dir_ / "out" / "run.wav").string();
    std::filesystem::create_directories(dir_ / "out");
    const ChildRun run = RunFizz({"--headless", "--frames", "120", "--audio-out", target, "--data-dir",
                                  (dir_ / "data").string()},
                                 [] {
                                     std::signal(SIGXFSZ, SIG_IGN);  // a write past it fails instead
                                     const rlimit limit{64 << 10, 64 << 10};
                                     setrlimit(RLIMIT_FSIZE, &limit);
                                 });
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("fizz: the sound file " + target + " was not written"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "out")) << "no file and no fragment";
}

// SIGTERM at any moment, the start-up included, ends the run as quitting does: every frame step
// looks at the stop request, and the handler is there before anything slow begins.
TEST_F(HeadlessRun, SigtermAtAnyMomentEndsTheRunCleanlyWithTheSaveWhole) {
    for (int ms : {0, 1500}) {  // as the start-up begins, and while a level plays
        SCOPED_TRACE(ms);
        const ChildRun run =
            RunFizz({"--headless", "--autoplay", "--levels", "50", "--data-dir", (dir_ / "data").string()}, {}, ms);
        EXPECT_EQ(run.status, 0) << "not killed by the signal (143): " << run.err;
        auto store = engine::KeyValueStore::Open(engine::UserData::DatabasePath(dir_ / "data"));
        const std::string save = store->GetString("Save");
        EXPECT_TRUE(save.empty() || save.rfind("{\"level\":", 0) == 0) << save;
    }
}

}  // namespace
