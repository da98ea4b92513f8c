// Hot reload in the scene layer: a running runtime sees content files change and takes in what it
// should (in place, and the scenes made with it made again), nothing else, and keeps what it has of
// a file that does not load.
#include "engine/scene/ContentReloader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/FileWatcher.h"
#include "engine/scene/Content.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneModule.h"
#include "engine/scene/SceneTestTypes.h"
#include "engine/scene/detail/Definitions.h"
#include "support/TempFolder.h"

using namespace engine;
using fizz::test::TestOther;
using fizz::test::TestProbe;
using fizz::test::TestTuning;

namespace {

// The changes the test says happened, as the platform's watcher would hand them out.
class ScriptedWatcher : public FileWatcher {
public:
    // Holds a pointer to the fixture's list rather than a copy, so a test can fill the list after
    // the runtime owns the watcher. The list has to outlive the runtime.
    explicit ScriptedWatcher(std::vector<std::string>* next) : next_(next) {}
    // Hands the list out and leaves it empty, so a change is reported once and the frames after it
    // see none.
    std::vector<std::string> TakeChanges() override { return std::exchange(*next_, {}); }
    bool Idle() override { return true; }
    const std::filesystem::path& Folder() const override { return folder_; }

private:
    std::vector<std::string>* next_;
    std::filesystem::path folder_;
};

// The scene names an asset and a template by path, so a change to either makes the scene stale.
// One case searches this text for "f": 1 and replaces six characters, so the spacing has to stay
// as it is.
const char* kStage = R"({"objects": [{"name": "Probe", "components": [{"type": "TestProbe", "fields": {
    "f": 1, "tuning": "assets/Tuning.json", "spawn": "templates/Bit.json"}}]}]})";
// Speed 2 is the value that the tests look for when a change must not have been taken in. The same
// text serves for an asset in use, one that nothing uses and a resource.
const char* kTuning = R"({"type": "TestTuning", "fields": {"speed": 2, "thresholds": [0.5]}})";
const char* kBit = R"({"root": {"name": "Bit", "components": [{"type": "TestOther", "fields": {"level": 1}}]}})";

// Public: the table's cases act on the fixture.
class ContentReloaderTest : public ::testing::Test {
public:
    // Writes the content, starts a runtime over it, loads Stage and runs one frame before taking
    // the references. No change is reported here, so what the tests see later comes from their own
    // changes. Fresh calls it again, so it has to set up anew everything it uses.
    void SetUp() override {
        fizz::test::RegisterSceneTestTypes();
        dir_.Write("project.json", R"({"tags": ["Untagged"], "layers": ["Default"]})");
        dir_.Write("scenes/Stage.json", kStage);
        dir_.Write("scenes/Other.json", R"({"objects": [{"name": "Lone"}]})");
        dir_.Write("assets/Tuning.json", kTuning);
        dir_.Write("assets/Spare.json", kTuning);
        dir_.Write("templates/Bit.json", kBit);
        dir_.Write("resources/Knob.json", kTuning);
        runtime_ = std::make_unique<Runtime>(dir_.Path());
        runtime_->Install<InputModule>();
        reloader_ = &runtime_->Install<ContentReloader>(std::make_unique<ScriptedWatcher>(&changes_));
        runtime_->Install<SceneModule>();
        stage_ = SceneManager::LoadSceneNow("Stage");
        ASSERT_NE(stage_, nullptr);
        runtime_->Step(1.0f / 60);
        probe_ = Probe();
        ASSERT_TRUE(probe_);
        // A reference of the test's own, so it can still reach the asset after the scene that
        // named it has been made again.
        tuning_ = probe_->tuning;
        knob_ = Resources::Load<TestTuning>("Knob");
        ASSERT_TRUE(knob_);
    }
    // The runtime has to go first: the watcher inside it points to changes_, which is declared
    // after runtime_ and would otherwise be destroyed before it.
    void TearDown() override { runtime_.reset(); }
    // A case of a table starts from the fixture's files and a fresh runtime.
    void Fresh() {
        // SetUp writes its seven files again but removes nothing, so a file that a case has added,
        // such as assets/Pipe.json, stays in the folder for the cases after it. The log is cleared
        // last, so lines from loading do not count as the case's own.
        TearDown();
        SetUp();
        log_->Clear();
    }

    // Looks at root objects only and returns the first probe found, or null. After a scene has
    // been made again this is the new probe, not the one taken in SetUp.
    TestProbe* Probe() const {
        for (Scene* s : SceneManager::LoadedScenes())
            for (SceneObject* root : s->Roots())
                if (auto* p = root->GetComponent<TestProbe>()) return p;
        return nullptr;
    }
    // The watcher reports `paths` changed; one frame takes them in.
    void Changed(std::vector<std::string> paths) {
        // Writing a file is not enough in this fixture: the reloader hears only of the paths set
        // here, so a test can also report a file that did not change.
        changes_ = std::move(paths);
        runtime_->Step(1.0f / 60);
    }
    // True when the probe taken in SetUp is gone and another has taken its place. A scene that was
    // only removed gives false, and so does one that was left alone.
    bool Remade() const { return !probe_ && Probe(); }
    std::string FirstError() const {
        return reloader_->Errors().empty() ? "" : reloader_->Errors().front().lines.front();
    }

    fizz::test::ScratchDir dir_;
    ScopedLogCapture log_;
    std::unique_ptr<Runtime> runtime_;
    ContentReloader* reloader_ = nullptr;
    std::vector<std::string> changes_;
    Scene* stage_ = nullptr;
    Ref<TestProbe> probe_;
    Ref<TestTuning> tuning_;
    Ref<TestTuning> knob_;
};

TEST_F(ContentReloaderTest, ATableOfChangesEachTakesInWhatItShouldAndNothingElse) {
    struct Case {
        const char* what;
        std::function<void(ContentReloaderTest&)> change;
        std::vector<std::string> reported;
        const char* reloadedLine;  // nullptr: no "Reloaded" line at all
        bool remade;
        const char* error;  // a fragment of the error shown, nullptr for none
        std::function<void(ContentReloaderTest&)> check;
    };
    const std::vector<Case> cases = {
        {"an asset the scene uses: new values in place, then the scene made again",
         [](ContentReloaderTest& t) {
             t.dir_.Write("assets/Tuning.json", R"({"type": "TestTuning", "fields": {"speed": 5}})");
         },
         {"assets/Tuning.json"}, "Reloaded assets/Tuning.json", true, nullptr,
         [](ContentReloaderTest& t) {
             ASSERT_TRUE(t.tuning_);  // the same asset, so that every reference to it sees the change
             EXPECT_EQ(t.tuning_->speed, 5);
             EXPECT_TRUE(t.tuning_->thresholds.empty());  // a field the file left out is back at its default
             EXPECT_EQ(t.Probe()->tuning.Get(), t.tuning_.Get());
         }},
        {"the scene's own file: made again from it",
         [](ContentReloaderTest& t) {
             std::string text = kStage;
             text.replace(text.find("\"f\": 1"), 6, "\"f\": 7");
             t.dir_.Write("scenes/Stage.json", text);
         },
         {"scenes/Stage.json"}, "Reloaded scenes/Stage.json", true, nullptr,
         [](ContentReloaderTest& t) { EXPECT_EQ(t.Probe()->f, 7); }},
        {"a template the scene names: new instances from the new file, the same template",
         [](ContentReloaderTest& t) {
             std::string text = kBit;
             text.replace(text.find("\"level\": 1"), 10, "\"level\": 4");
             t.dir_.Write("templates/Bit.json", text);
         },
         {"templates/Bit.json"}, "Reloaded templates/Bit.json", true, nullptr,
         [](ContentReloaderTest& t) {
             // Taken from the new probe and instantiated after the reload: level goes from 1 to 4
             // only if the template object now holds the new file's content.
             ObjectTemplate* bit = t.Probe()->spawn.Get();
             ASSERT_NE(bit, nullptr);
             SceneObject* made = Instantiate(*bit);
             ASSERT_NE(made, nullptr);
             EXPECT_EQ(made->GetComponent<TestOther>()->level, 4);
         }},
        {"a broken file: the old data stays, the error names it, nothing is made again",
         [](ContentReloaderTest& t) { t.dir_.Write("assets/Tuning.json", R"({"type": "TestTuning", "fields": {)"); },
         {"assets/Tuning.json"}, nullptr, false, "assets/Tuning.json: malformed JSON",
         [](ContentReloaderTest& t) {
             EXPECT_EQ(t.tuning_->speed, 2);
             EXPECT_TRUE(t.log_->AnyContaining("Not reloaded assets/Tuning.json", LogLevel::Error));
         }},
        {"a value the type refuses: the same",
         [](ContentReloaderTest& t) {
             // The JSON is well formed here; it is the string in a number field that stops it, and
             // the error has to name that field.
             t.dir_.Write("assets/Tuning.json", R"({"type": "TestTuning", "fields": {"speed": "fast"}})");
         },
         {"assets/Tuning.json"}, nullptr, false, "field 'speed'",
         [](ContentReloaderTest& t) { EXPECT_EQ(t.tuning_->speed, 2); }},
        {"a resource that turned into another kind: kept",
         [](ContentReloaderTest& t) { t.dir_.Write("resources/Knob.json", kBit); }, {"resources/Knob.json"}, nullptr,
         false, "it is an object template now, where the game uses it as a TestTuning",
         [](ContentReloaderTest& t) { EXPECT_EQ(t.knob_->speed, 2); }},
        {"a resource: in place, nothing made again (no scene names it)",
         [](ContentReloaderTest& t) {
             t.dir_.Write("resources/Knob.json", R"({"type": "TestTuning", "fields": {"speed": 3}})");
         },
         {"resources/Knob.json"}, "Reloaded resources/Knob.json", false, nullptr,
         [](ContentReloaderTest& t) { EXPECT_EQ(t.knob_->speed, 3); }},
        {"a removed file the scene uses: kept, with the error",
         [](ContentReloaderTest& t) { std::filesystem::remove(t.dir_ / "assets/Tuning.json"); },
         {"assets/Tuning.json"}, nullptr, false, "assets/Tuning.json: file not found", nullptr},
        {"a file nothing uses: checked only",
         [](ContentReloaderTest& t) {
             // Valid and different from before, but nothing has loaded this asset, so there is no
             // object to update: neither a Reloaded line nor an error is expected.
             t.dir_.Write("assets/Spare.json", R"({"type": "TestTuning", "fields": {"speed": 9}})");
         },
         {"assets/Spare.json"}, nullptr, false, nullptr, nullptr},
        {"a file nothing uses that does not load: said, so that it is mended before a scene needs it",
         [](ContentReloaderTest& t) { t.dir_.Write("assets/Spare.json", "[1"); }, {"assets/Spare.json"}, nullptr,
         false, "assets/Spare.json: malformed JSON", nullptr},
        {"a file nothing uses removed: nothing misses it",
         [](ContentReloaderTest& t) { std::filesystem::remove(t.dir_ / "assets/Spare.json"); },
         {"assets/Spare.json"}, nullptr, false, nullptr, nullptr},
        {"a FIFO dropped into the folder: refused without waiting on it",
         [](ContentReloaderTest& t) { ASSERT_EQ(::mkfifo((t.dir_ / "assets/Pipe.json").c_str(), 0600), 0); },
         {"assets/Pipe.json"}, nullptr, false, "assets/Pipe.json: not a file", nullptr},
        {"another scene's file: it is not loaded",
         [](ContentReloaderTest& t) { t.dir_.Write("scenes/Other.json", R"({"objects": [{"name": "Two"}]})"); },
         {"scenes/Other.json"}, nullptr, false, nullptr, nullptr},
        {"the same bytes written again", [](ContentReloaderTest& t) { t.dir_.Write("assets/Tuning.json", kTuning); },
         {"assets/Tuning.json"}, nullptr, false, nullptr, nullptr},
        {"files of no kind the game reloads",
         [](ContentReloaderTest& t) { t.dir_.Write("notes/todo.txt", "later"); }, {"notes/todo.txt", "project.json"},
         nullptr, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.change(*this);
        Changed(c.reported);
        // Checks both ways: a case without a line must leave none. The "Not reloaded" message of a
        // broken file is an error, so this search among Info lines passes it by.
        EXPECT_EQ(log_->AnyContaining("Reloaded", LogLevel::Info), c.reloadedLine != nullptr);
        if (c.reloadedLine) {
            EXPECT_TRUE(log_->Contains(c.reloadedLine, LogLevel::Info));
        }
        EXPECT_EQ(Remade(), c.remade);
        if (c.error) {
            EXPECT_NE(FirstError().find(c.error), std::string::npos) << FirstError();
        } else {
            EXPECT_EQ(FirstError(), "");
        }
        if (c.check) c.check(*this);
    }
}

// The asset in memory was kept when its file went, so the restored bytes match what is loaded. The
// error has to go and a line has to say so, but there are no new values to take in.
TEST_F(ContentReloaderTest, ARemovedFileRestoredAsItWasLoadsAgainWithoutMakingAnythingAgain) {
    std::filesystem::remove(dir_ / "assets/Tuning.json");
    Changed({"assets/Tuning.json"});
    EXPECT_NE(FirstError().find("file not found"), std::string::npos);

    dir_.Write("assets/Tuning.json", kTuning);
    Changed({"assets/Tuning.json"});
    EXPECT_EQ(FirstError(), "");
    EXPECT_TRUE(log_->Contains("Reload: assets/Tuning.json loads again", LogLevel::Info));
    EXPECT_FALSE(log_->AnyContaining("Reloaded", LogLevel::Info));
    EXPECT_TRUE(probe_) << "restoring what was there changes nothing";
}

// The mended file holds speed 3 where 2 is loaded, so besides the error going, the scene is made
// again as for an ordinary change.
TEST_F(ContentReloaderTest, AFileMendedAfterAnErrorIsTakenInAndItsErrorGoes) {
    dir_.Write("assets/Tuning.json", "{");
    Changed({"assets/Tuning.json"});
    ASSERT_EQ(reloader_->Errors().size(), 1u);
    dir_.Write("assets/Tuning.json", R"({"type": "TestTuning", "fields": {"speed": 3}})");
    Changed({"assets/Tuning.json"});
    EXPECT_TRUE(reloader_->Errors().empty());
    EXPECT_EQ(tuning_->speed, 3);
    EXPECT_TRUE(Remade());
}

TEST_F(ContentReloaderTest, AScenesOwnFileThatDoesNotLoadKeepsTheRunningSceneAsItIs) {
    // The JSON itself is sound; the unknown component type is what stops the scene from loading,
    // and it has to be found before the running scene is taken down.
    dir_.Write("scenes/Stage.json", R"({"objects": [{"name": "Probe", "components": [{"type": "Nope"}]}]})");
    Changed({"scenes/Stage.json"});
    EXPECT_TRUE(probe_);
    EXPECT_NE(FirstError().find("unknown component type 'Nope'"), std::string::npos) << FirstError();
    // The asset it uses changing later does not make it again from the faulty file either.
    dir_.Write("assets/Tuning.json", R"({"type": "TestTuning", "fields": {"speed": 8}})");
    // In the table above, such a change makes the scene again. Here the asset takes its new speed,
    // but the scene stays, because its file still has the fault.
    Changed({"assets/Tuning.json"});
    EXPECT_EQ(tuning_->speed, 8);
    EXPECT_TRUE(probe_);
}

// Later and Kept both leave the scene running and differ in how that is logged, as Info or as
// Warning; Unhandled leads to what happens without a handler.
TEST_F(ContentReloaderTest, TheSceneHandlerDecidesWhetherAndWhenAStaleSceneIsMadeAgain) {
    struct Case {
        SceneReload::Answer answer;
        bool remade;
        LogLevel level;
        const char* line;
    };
    for (const Case& c : {Case{SceneReload::Answer::Later, false, LogLevel::Info, "not made again now: later"},
                          Case{SceneReload::Answer::Kept, false, LogLevel::Warning, "kept as it is: kept"},
                          Case{SceneReload::Answer::Unhandled, true, LogLevel::Info, "Reload: Stage made again"}}) {
        Fresh();
        std::vector<std::string> asked;
        // The handler captures asked, which lives for one round of the loop; Fresh at the top of
        // the next round replaces the reloader, and the handler with it, before another frame
        // runs.
        reloader_->SetSceneHandler([&](Scene& s) {
            asked.push_back(s.Name());
            return SceneReload{c.answer, c.answer == SceneReload::Answer::Later ? "later" : "kept"};
        });
        dir_.Write("assets/Tuning.json", R"({"type": "TestTuning", "fields": {"speed": 6}})");
        Changed({"assets/Tuning.json"});
        EXPECT_EQ(asked, std::vector<std::string>{"Stage"});
        EXPECT_EQ(tuning_->speed, 6);  // in place whatever the scene's fate
        EXPECT_EQ(Remade(), c.remade);
        EXPECT_TRUE(log_->AnyContaining(c.line, c.level)) << c.line;
    }
}

TEST_F(ContentReloaderTest, ReloadTakesAFileInAtTheNextFrameEvenUnchangedAndWatchingOffHoldsChanges) {
    // Reload only notes the path; the work waits for the next frame, so the probe is still there
    // right after the call. Unlike a watcher's report, it makes the scene again although the bytes
    // are the same.
    reloader_->Reload({"scenes/Stage.json"});
    EXPECT_TRUE(probe_);
    runtime_->Step(1.0f / 60);
    EXPECT_TRUE(Remade());
    EXPECT_TRUE(log_->Contains("Reloaded scenes/Stage.json", LogLevel::Info));

    probe_ = Probe();
    // With watching off the change is kept and not dropped: Busy says that something is waiting,
    // and after switching back a plain frame takes it in without a second report.
    reloader_->SetWatching(false);
    dir_.Write("assets/Tuning.json", R"({"type": "TestTuning", "fields": {"speed": 4}})");
    Changed({"assets/Tuning.json"});
    EXPECT_EQ(tuning_->speed, 2);
    EXPECT_TRUE(reloader_->Busy());
    reloader_->SetWatching(true);
    runtime_->Step(1.0f / 60);
    EXPECT_EQ(tuning_->speed, 4);
    EXPECT_FALSE(reloader_->Busy());
}

// A generator runs as a real program, and what it writes comes back through the real watcher.
class GeneratorTest : public ::testing::Test {
protected:
    // The content lies in a subfolder, so make.sh stays outside the folder that is watched. The
    // source starts at 2, the speed already in the asset, so source and asset agree at the start.
    void SetUp() override {
        fizz::test::RegisterSceneTestTypes();
        dir_.Write("content/project.json", R"({"tags": ["Untagged"], "layers": ["Default"]})");
        dir_.Write("content/scenes/Stage.json", kStage);
        dir_.Write("content/assets/Tuning.json", kTuning);
        dir_.Write("content/templates/Bit.json", kBit);
        dir_.Write("content/levels/source.txt", "2");
        // The "generator": writes the tuning's speed from the source, or refuses a source of "no".
        dir_.Write("make.sh",
                   "s=$(cat content/levels/source.txt)\n"
                   "if [ \"$s\" = no ]; then echo 'working...'; echo \"source.txt: no speed in 'no'\" >&2; exit 1; fi\n"
                   "printf '{\"type\": \"TestTuning\", \"fields\": {\"speed\": %s}}' \"$s\" > content/assets/Tuning.json\n");
        runtime_ = std::make_unique<Runtime>(dir_ / "content");
        runtime_->Install<InputModule>();
        std::string error;
        auto watcher = FileWatcher::Open(dir_ / "content", error);
        ASSERT_NE(watcher, nullptr) << error;
        reloader_ = &runtime_->Install<ContentReloader>(std::move(watcher));
        runtime_->Install<SceneModule>();
        ASSERT_NE(SceneManager::LoadSceneNow("Stage"), nullptr);
        runtime_->Step(1.0f / 60);
        for (Scene* s : SceneManager::LoadedScenes())
            for (SceneObject* root : s->Roots())
                if (auto* p = root->GetComponent<TestProbe>()) tuning_ = p->tuning;
        ASSERT_TRUE(tuning_);
    }
    void TearDown() override { runtime_.reset(); }
    // The source is relative to the content folder, while the script names its files from the
    // folder above, so folder has to be the scratch folder for those relative paths to resolve.
    ContentGenerator Generator() const {
        ContentGenerator g;
        g.source = "levels/source.txt";
        g.command = {"sh", (dir_ / "make.sh").string()};
        g.folder = dir_.Path();
        return g;
    }
    // Frames until `done` holds (a generous wait; the reloader works in real time).
    bool FramesUntil(const std::function<bool()>& done) {
        // Steps at least once before asking and returns as soon as the answer is yes, so the full
        // 20 seconds are spent only on a failure.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            runtime_->Step(1.0f / 60);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    fizz::test::ScratchDir dir_;
    ScopedLogCapture log_;
    std::unique_ptr<Runtime> runtime_;
    ContentReloader* reloader_ = nullptr;
    Ref<TestTuning> tuning_;
};

// The change goes round twice: the watcher reports the source, the generator writes the asset, and
// the watcher reports that in turn. Waiting for the last log line covers the whole way.
TEST_F(GeneratorTest, ASourceChangeRunsTheGeneratorAndWhatItWritesIsTakenIn) {
    reloader_->AddGenerator(Generator());
    dir_.Write("content/levels/source.txt", "7");
    ASSERT_TRUE(FramesUntil([&] { return log_->Contains("Reloaded assets/Tuning.json", LogLevel::Info); }));
    EXPECT_EQ(tuning_->speed, 7);
    EXPECT_TRUE(log_->AnyContaining("Reload: levels/source.txt changed; running sh", LogLevel::Info));
    EXPECT_TRUE(reloader_->Errors().empty());
}

TEST_F(GeneratorTest, AGeneratorThatRefusesItsSourceLeavesItsReasonAndWritesNothing) {
    reloader_->AddGenerator(Generator());
    dir_.Write("content/levels/source.txt", "no");
    // An error alone is not enough to wait for: once Busy is false too, no work is left that could
    // still change the speed checked below.
    ASSERT_TRUE(FramesUntil([&] { return !reloader_->Errors().empty() && !reloader_->Busy(); }));
    EXPECT_EQ(reloader_->Errors().front().lines.front(),
              "levels/source.txt: the generator refused it: source.txt: no speed in 'no'");
    EXPECT_EQ(tuning_->speed, 2);
}

TEST_F(GeneratorTest, WithoutItsGeneratorASourceChangeSaysSoAndReloadsNothing) {
    struct Case {
        ContentGenerator generator;
        const char* why;
    };
    // One generator gives its own reason for not running; the other looks usable and fails only
    // when its program cannot be started.
    ContentGenerator missingTool = Generator();
    missingTool.unavailable = "no tools beside this folder";
    ContentGenerator missingProgram = Generator();
    missingProgram.command = {"fizz-no-such-interpreter", "make.sh"};
    for (const Case& c : {Case{missingTool, "no tools beside this folder; nothing was reloaded"},
                          Case{missingProgram, "cannot run fizz-no-such-interpreter"}}) {
        // The old runtime goes before SetUp writes the source back to 2, so its watcher cannot
        // take that for a change.
        TearDown();
        SetUp();
        reloader_->AddGenerator(c.generator);
        dir_.Write("content/levels/source.txt", "5");
        ASSERT_TRUE(FramesUntil([&] { return !reloader_->Errors().empty(); }));
        const std::string& shown = reloader_->Errors().front().lines.front();
        EXPECT_NE(shown.find("levels/source.txt changed, but descriptions need their generator"), std::string::npos)
            << shown;
        EXPECT_NE(shown.find(c.why), std::string::npos) << shown;
        EXPECT_EQ(tuning_->speed, 2);
    }
}

}  // namespace
