// The platform's file watching, on a real folder: what a save, a removal, a new folder and links
// look like to the game.
#include "engine/platform/FileWatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "support/TempFolder.h"

using engine::FileWatcher;
namespace fs = std::filesystem;

namespace {

// Public: the table's cases act on the fixture.
class FileWatcherTest : public ::testing::Test {
public:
    // The table test calls this again for each case, so it has to work on a folder that earlier
    // cases have changed: it writes the files anew and replaces the watcher.
    void SetUp() override {
        dir_.Write("content/scenes/A.json", "{}");
        dir_.Write("content/assets/B.json", "{}");
        // This one sits beside the watched folder, so that a link made inside content can lead out
        // to it.
        dir_.Write("outside/Far.json", "{}");
        std::string error;
        watcher_ = FileWatcher::Open(dir_ / "content", error);
        ASSERT_NE(watcher_, nullptr) << error;
    }

    // What the watcher hands out once its burst is over (nothing within a generous wait: empty).
    std::vector<std::string> Changes() {
        // Polls up to a deadline instead of sleeping a fixed time: a change is returned as soon as
        // it is handed out, and ten seconds pass only when nothing comes.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            std::vector<std::string> changes = watcher_->TakeChanges();
            if (!changes.empty()) return changes;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return {};
    }
    // Nothing more comes after what was taken.
    void ExpectQuiet() {
        // Waiting several quiet periods gives a late second report of the same change time to
        // appear.
        std::this_thread::sleep_for(FileWatcher::kQuiet * 3);
        EXPECT_TRUE(watcher_->TakeChanges().empty());
    }
    fs::path In(const std::string& rel) const { return dir_ / ("content/" + rel); }

    fizz::test::ScratchDir dir_;
    std::unique_ptr<FileWatcher> watcher_;
};

using Paths = std::vector<std::string>;

TEST_F(FileWatcherTest, EachKindOfChangeIsReportedOnceByItsPathBelowTheFolder) {
    struct Case {
        const char* what;
        std::function<void(FileWatcherTest&)> change;
        Paths expected;
    };
    const std::vector<Case> cases = {
        {"a save that writes the file several times",
         [](FileWatcherTest& t) {
             // Five writes in quick succession have to end up as one path, not five.
             for (int i = 0; i < 5; ++i) t.dir_.Write("content/scenes/A.json", "{\"n\":" + std::to_string(i) + "}");
         },
         {"scenes/A.json"}},
        {"an editor's save: a temporary file renamed over the old one",
         [](FileWatcherTest& t) {
             // The temporary name is reported too, although the file is gone by the end. It comes
             // first in the list because '.' sorts before 'B'.
             t.dir_.Write("content/assets/.B.json.tmp", "{\"x\":1}");
             fs::rename(t.In("assets/.B.json.tmp"), t.In("assets/B.json"));
         },
         {"assets/.B.json.tmp", "assets/B.json"}},
        {"a removal", [](FileWatcherTest& t) { fs::remove(t.In("scenes/A.json")); }, {"scenes/A.json"}},
        {"a new folder with a file written in it",
         [](FileWatcherTest& t) {
             // Neither templates nor templates/deep is expected, only the file. The write follows
             // the folder's creation at once, so it must be found even if it came before the new
             // folder was being watched.
             fs::create_directories(t.In("templates/deep"));
             t.dir_.Write("content/templates/deep/C.json", "{}");
         },
         {"templates/deep/C.json"}},
        {"a folder moved out takes its files with it",
         [](FileWatcherTest& t) { fs::rename(t.In("assets"), t.dir_ / "assets-away"); },
         {"assets", "assets/B.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes good what the last case removed or moved. Whatever it left behind, such as
        // templates/deep, is part of the new watcher's starting state and not a change.
        SetUp();
        c.change(*this);
        EXPECT_EQ(Changes(), c.expected);
        ExpectQuiet();
    }
}

TEST_F(FileWatcherTest, FilesOfAFolderMovedInAreNewAndItsLaterChangesAreSeen) {
    dir_.Write("staging/D.json", "{}");
    // The rename brings D.json in without any write below content, so the file is found only by
    // looking inside the folder that arrived.
    fs::rename(dir_ / "staging", In("sounds"));
    EXPECT_EQ(Changes(), (Paths{"sounds/D.json"}));
    // This write is seen only if the folder that moved in is itself watched.
    dir_.Write("content/sounds/D.json", "{\"again\":true}");
    EXPECT_EQ(Changes(), (Paths{"sounds/D.json"}));
}

TEST_F(FileWatcherTest, ALinkOutOfTheFolderIsNotFollowedAndOneInsideIsReportedUnderBothPaths) {
    fs::create_directory_symlink(dir_ / "outside", In("far"));
    fs::create_directory_symlink(In("assets"), In("alias"));
    std::string error;
    watcher_ = FileWatcher::Open(dir_ / "content", error);  // sees the links from the start
    ASSERT_NE(watcher_, nullptr) << error;

    dir_.Write("outside/Far.json", "{\"changed\":true}");
    ExpectQuiet();

    dir_.Write("content/assets/B.json", "{\"changed\":true}");
    // One write gives two paths, since alias leads to assets.
    EXPECT_EQ(Changes(), (Paths{"alias/B.json", "assets/B.json"}));
}

TEST(FileWatcher, AFolderThatIsNotThereCannotBeWatched) {
    std::string error;
    EXPECT_EQ(FileWatcher::Open("/nonexistent/fizz-content", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/fizz-content"), std::string::npos) << error;
}

}  // namespace
