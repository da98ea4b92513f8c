// What a run writes besides its data folder (--screenshot, --record, --audio-out) never lands on
// the save, the lock, the log, a report, what the run reads, or another output; files that are not
// files (FIFOs, devices) are refused before anything waits on them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/Game.h"
#include "app/Outputs.h"
#include "engine/core/TextFile.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/UserData.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a data folder that already holds a save, so that there is something to lose, and
// offers two views of that save to compare before and after a run. `elsewhere` is just a path
// until a test creates the folder.
class OutputsTest : public ::testing::Test {
protected:
    // The members below are initialised before this body runs, in the order of their declaration,
    // so `data` is ready. The store is a local variable: the fixture keeps no handle to the
    // database while a Game uses it.
    OutputsTest() {
        auto store = engine::KeyValueStore::Open(engine::UserData::DatabasePath(data));
        store->SetString("Save", kSave);
    }
    // Reads the database file raw, up to 1 GiB, and so notices changes that leave the stored value
    // the same. A file that has vanished gives "(unreadable)", which differs from the bytes read
    // earlier.
    std::string SaveBytes() const {
        return engine::ReadTextFile(engine::UserData::DatabasePath(data), 1u << 30).value_or("(unreadable)");
    }
    std::string Saved() const {
        return engine::KeyValueStore::Open(engine::UserData::DatabasePath(data))->GetString("Save");
    }
    // The run's start-up error, or "" when it started.
    std::string StartError(AppOptions options) {
        // `options` is a copy, so the caller's stays as it was. These three fields are overwritten
        // whatever the caller set, which is why a test about the data folder itself cannot use
        // this helper.
        options.headless = true;
        options.frames = 1;
        options.dataDir = data.string();
        Game game(options);
        try {
            game.Start();
        } catch (const StartupError& e) {
            return e.what();
        }
        return "";
    }

    static constexpr const char* kSave = R"({"level":5,"money":0})";
    fizz::test::ScratchDir dir;
    fs::path data = dir / "data";
    fs::path elsewhere = dir / "elsewhere";
};

// One row of the table below: `set` points one or two outputs of a run at a forbidden place, and
// `name` labels the row in a failure's trace.
struct Aim {
    const char* name;
    std::function<void(AppOptions&, const fs::path& data, const fs::path& elsewhere)> set;
    std::string error;  // what the start-up error holds; <data> and <elsewhere> stand for the folders
};

// Fills in the folders: with data at /t/data, "<data>/fizz.lock" becomes "/t/data/fizz.lock". The
// search starts again from the front after each replacement until the key is gone, so a folder's
// path must not contain the key itself.
std::string Expand(std::string text, const fs::path& data, const fs::path& elsewhere) {
    for (auto [key, value] : {std::pair<std::string, std::string>{"<data>", data.string()}, {"<elsewhere>", elsewhere.string()}})
        for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

}  // namespace

TEST_F(OutputsTest, AnOutputOntoTheSaveTheFolderOrAnotherOutputIsRefusedBeforeTheRun) {
    fs::create_directories(elsewhere);
    const fs::path save = engine::UserData::DatabasePath(data);
    // The links hide their targets in different ways. The first can be resolved to the save's
    // path; the hard link is a second name for the same file, so comparing resolved paths would
    // not reveal it; the last points to a recording that does not exist yet.
    fs::create_symlink(save, elsewhere / "link-to-save.png");
    fs::create_hard_link(save, elsewhere / "hard-link-to-save.wav");
    fs::create_symlink(elsewhere / "take.fizzrec", elsewhere / "link-to-take.png");
    // A row may hold just part of the message, since the check looks for it anywhere in the error.
    // The path through ".." is reported in its plain form, <data>/fizz.sqlite3.
    const std::vector<Aim> aims = {
        {"screenshot onto the save", [](AppOptions& o, auto& d, auto&) { o.screenshot = (d / "fizz.sqlite3").string(); },
         "--screenshot <data>/fizz.sqlite3 would overwrite <data>/fizz.sqlite3, which the game keeps in its data folder"},
        {"recording onto the save", [](AppOptions& o, auto& d, auto&) { o.record = (d / "fizz.sqlite3").string(); },
         "--record <data>/fizz.sqlite3 would overwrite"},
        {"sound onto the save", [](AppOptions& o, auto& d, auto&) { o.audioOut = (d / "fizz.sqlite3").string(); },
         "--audio-out <data>/fizz.sqlite3 would overwrite"},
        {"sound onto the journal", [](AppOptions& o, auto& d, auto&) { o.audioOut = (d / "fizz.sqlite3-wal").string(); },
         "--audio-out <data>/fizz.sqlite3-wal would overwrite"},
        {"screenshot onto the log", [](AppOptions& o, auto& d, auto&) { o.screenshot = (d / "fizz.log").string(); },
         "--screenshot <data>/fizz.log would overwrite"},
        {"recording onto the lock", [](AppOptions& o, auto& d, auto&) { o.record = (d / "fizz.lock").string(); },
         "--record <data>/fizz.lock would overwrite"},
        {"sound onto a report", [](AppOptions& o, auto& d, auto&) { o.audioOut = (d / "analytics.jsonl.2").string(); },
         "--audio-out <data>/analytics.jsonl.2 would overwrite"},
        {"a path through the folder", [](AppOptions& o, auto& d, auto&) { o.screenshot = (d / ".." / "data" / "fizz.sqlite3").string(); },
         "would overwrite <data>/fizz.sqlite3"},
        {"a link to the save", [](AppOptions& o, auto&, auto& e) { o.screenshot = (e / "link-to-save.png").string(); },
         "--screenshot <elsewhere>/link-to-save.png would overwrite <data>/fizz.sqlite3"},
        {"a hard link to the save", [](AppOptions& o, auto&, auto& e) { o.audioOut = (e / "hard-link-to-save.wav").string(); },
         "--audio-out <elsewhere>/hard-link-to-save.wav would overwrite <data>/fizz.sqlite3"},
        {"recording and sound in one file",
         [](AppOptions& o, auto&, auto& e) {
             // Neither path is in the data folder, so the clash shows only when the outputs are
             // compared with one another.
             o.record = (e / "take.fizzrec").string();
             o.audioOut = (e / "take.fizzrec").string();
         },
         "--audio-out <elsewhere>/take.fizzrec is the same file as --record <elsewhere>/take.fizzrec"},
        {"a screenshot through a link to the recording",
         [](AppOptions& o, auto&, auto& e) {
             o.record = (e / "take.fizzrec").string();
             o.screenshot = (e / "link-to-take.png").string();
         },
         "is the same file as --screenshot <elsewhere>/link-to-take.png"},
    };
    for (const Aim& aim : aims) {
        SCOPED_TRACE(aim.name);
        AppOptions options;
        aim.set(options, data, elsewhere);
        const std::string bytes = SaveBytes();
        const std::string error = StartError(options);
        EXPECT_NE(error.find(Expand(aim.error, data, elsewhere)), std::string::npos) << error;
        EXPECT_EQ(SaveBytes(), bytes) << "the save is untouched";
        // The refusal has to come before the recording is created. The last row also relies on
        // this: its link must still point to nothing.
        EXPECT_FALSE(fs::exists(elsewhere / "take.fizzrec"));
    }
    EXPECT_EQ(Saved(), kSave);
    // A file renamed onto the link would replace the link and leave the save's bytes alone, which
    // the checks above would miss.
    EXPECT_TRUE(fs::is_symlink(elsewhere / "link-to-save.png"));
}

TEST_F(OutputsTest, AReplayNeverWritesOverTheRecordingItPlays) {
    const fs::path take = dir.Write("take.fizzrec", "FIZZREC\n");
    AppOptions options;
    options.replay = take.string();
    options.screenshot = take.string();
    options.headless = true;
    Game game(options);
    try {
        game.Start();
        ADD_FAILURE() << "started";
    } catch (const StartupError& e) {
        EXPECT_NE(std::string(e.what()).find("would overwrite " + take.string() + ", which this run reads"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(engine::ReadTextFile(take).value_or(""), "FIZZREC\n");
}

TEST_F(OutputsTest, ARecordingKilledBeforeItsHeaderReplaysAsCutShort) {
    const fs::path take = dir.Write("take.fizzrec", "");
    AppOptions options;
    options.replay = take.string();
    options.headless = true;
    Game game(options);
    try {
        game.Start();
        ADD_FAILURE() << "started";
    } catch (const StartupError& e) {
        // Caught here rather than through StartError, which hands back the text alone and would
        // lose the exit code.
        EXPECT_EQ(e.ExitCode(), 4) << e.what();
        EXPECT_NE(std::string(e.what()).find("is cut short: it ends before its header"), std::string::npos) << e.what();
    }
}

TEST_F(OutputsTest, TheRootOfTheFileSystemIsNoDataFolder) {
    AppOptions options;
    options.headless = true;
    options.frames = 1;
    options.dataDir = "/";
    Game game(options);
    try {
        game.Start();
        ADD_FAILURE() << "started in /";
    } catch (const StartupError& e) {
        EXPECT_EQ(std::string(e.what()), "the data folder / is the root of the file system; give a folder of its own");
    }
    EXPECT_FALSE(fs::exists("/fizz.lock") && fs::exists("/fizz.sqlite3"));
}

// FIFOs, devices and sockets where a file is expected: refused at once, never waited on.
TEST_F(OutputsTest, SpecialFilesAreRefusedWithoutWaiting) {
    fs::create_directories(elsewhere);
    const fs::path fifo = elsewhere / "fifo";
    // Opening a FIFO normally blocks until its other end is opened, so code that opened this one
    // before checking could hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const char* option : {"--screenshot", "--record", "--audio-out"}) {
        AppOptions options;
        // As a std::string the name is compared by its text and not by its address. The
        // conditional below picks one of three fields, and the path is assigned to the one it
        // picked.
        const std::string o = option;
        (o == "--screenshot" ? options.screenshot : o == "--record" ? options.record : options.audioOut) = fifo.string();
        EXPECT_EQ(StartError(options), o + " " + fifo.string() + " is a FIFO, not a file the run can write");
    }
    EXPECT_EQ(OutputFault({{"--json", fifo}}, {}), "--json " + fifo.string() + " is a FIFO, not a file the run can write");
    EXPECT_EQ(OutputFault({{"--json", "/dev/null"}}, {}), "--json /dev/null is a device, not a file the run can write");

    std::string error;
    EXPECT_FALSE(engine::ReadFile(fifo, 100, error));
    EXPECT_EQ(error, fifo.string() + ": is a FIFO, not a file");
    EXPECT_FALSE(engine::ReadFile("/dev/zero", 100, error));
    EXPECT_EQ(error, "/dev/zero: is a device, not a file");
    EXPECT_LT(engine::OpenForAppend(fifo, error), 0);
    EXPECT_EQ(error, fifo.string() + ": is a FIFO, not a file");

    // The data folder's own files: a FIFO as the log stops the start-up with a message.
    fs::remove(data / "fizz.log");
    // mkfifo fails if the name is taken, so a log left by the runs above has to be removed first.
    ASSERT_EQ(::mkfifo((data / "fizz.log").c_str(), 0600), 0);
    EXPECT_EQ(StartError(AppOptions{}), "cannot write the log file " + (data / "fizz.log").string());
}

TEST_F(OutputsTest, AFileLargerThanItsKindMayHoldIsRefusedBeforeItIsRead) {
    const fs::path big = dir / "big.json";
    {
        // The stream is a temporary, flushed and closed at the end of this statement, before the
        // file is resized.
        std::ofstream(big) << "{}";
    }
    fs::resize_file(big, engine::FileLimits::kJson + 1);  // sparse: no disk is used
    std::string error;
    EXPECT_FALSE(engine::ReadFile(big, engine::FileLimits::kJson, error));
    EXPECT_EQ(error, big.string() + ": is 16777217 bytes, more than the 16777216 a file of its kind may hold");
    // Shrinking keeps the first two bytes, the "{}" written above, so the same file can now be
    // read.
    fs::resize_file(big, 2);
    EXPECT_EQ(engine::ReadFile(big, engine::FileLimits::kJson, error), "{}");
}

TEST_F(OutputsTest, AWriteThatFailsLeavesNothingBehindAndTheOldFileAsItWas) {
    const fs::path target = dir.Write("shot.png", "old");
    engine::AtomicFile file;
    std::string error;
    ASSERT_TRUE(file.Open(target, error)) << error;
    ASSERT_TRUE(file.Write("new, half", error));
    file.Abandon();  // as a failed write does
    EXPECT_EQ(engine::ReadTextFile(target), "old");
    // The count takes in the direct entries of the folder; a temporary file left beside the target
    // would make it 3.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2) << "data/ and shot.png";
    // /dev/full is a device and not a folder, so no file can be made beneath it.
    EXPECT_FALSE(engine::WriteFileAtomically("/dev/full/x.png", "bytes", error));
    EXPECT_TRUE(engine::WriteFileAtomically(target, "new", error)) << error;
    EXPECT_EQ(engine::ReadTextFile(target), "new");
}
