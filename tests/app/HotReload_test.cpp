// Hot reload as a designer meets it: a headless game plays the first level on a copy of the content
// folder while its files are edited, and takes in each change as it should and nothing else.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include "app/Game.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/FileWatcher.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/UserData.h"
#include "engine/render/ContentErrorLine.h"
#include "engine/scene/Content.h"
#include "engine/scene/ContentReloader.h"
#include "engine/ui/TextLabel.h"
#include "flow/GameManager.h"
#include "flow/GameStateMachine.h"
#include "level/LevelControl.h"
#include "support/TempFolder.h"
#include "ui/GamePlayView.h"
#include "ui/UISystem.h"

namespace fs = std::filesystem;
using engine::LogLevel;

namespace {

// Binary mode hands back the bytes as they are on disk, which the sound case and the restoring
// test need when they write them out again. A file that cannot be opened reads as an empty string.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The stream is a temporary, so the file is flushed and closed by the end of the statement. A
// caller that runs frames next can count on the whole text being on disk.
void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}
// `file` with the first match of `pattern` replaced.
void Edit(const fs::path& file, const std::string& pattern, const std::string& replacement) {
    const std::string text = Read(file);
    const std::string edited = std::regex_replace(text, std::regex(pattern), replacement,
                                                  std::regex_constants::format_first_only);
    // The check also fails when the pattern matches but the replacement equals what was there, so
    // a test's new figure must differ from the shipped one. A failed assertion returns from Edit
    // alone, before the write; the calling test carries on with the file untouched.
    ASSERT_NE(edited, text) << pattern << " is not in " << file;
    Write(file, edited);
}
// Level1's balance in the descriptions (the first level's, whatever its figures).
const char* const kLevel1Balance = R"("balance": \{"minPerGroup": [0-9.]+(, "stars": \[[0-9., ]+\])?\})";

// A file that does not exist counts as 0 lines, so a report file not yet written can serve as a
// baseline.
std::size_t LineCount(const fs::path& file) {
    std::ifstream in(file);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

// Each test boots a game on its own scratch copy of the content, edits files there, runs frames
// until the expected log line or error appears, and then checks the level, the flow state and the
// log. Boot keeps references to the first level and its balance data, and later checks compare
// against them. A test may call TearDown and Boot again to start over.
class HotReload : public ::testing::Test {
public:
    // Copies the content (and, for the level generator, the tools beside it) and starts the game at
    // the first level, which waits in Starting for the player (or in Playing, without a pour).
    void Boot(bool withTools = false, bool watch = true, bool record = false) {
        // Without an overwrite option, fs::copy throws on files that already exist, and it does
        // not create missing parent folders. So before a second Boot the old content has to be
        // removed, and the scratch folder itself must be there.
        fs::copy(FIZZ_CONTENT_DIR, Content(), fs::copy_options::recursive);
        // The tools land next to the content folder, as they sit in the source tree. Without them,
        // a change to the level descriptions ends in an error line that asks for the generator.
        if (withTools) fs::copy(fs::path(FIZZ_CONTENT_DIR).parent_path() / "tools", dir_ / "tools",
                                fs::copy_options::recursive);
        AppOptions options;
        options.headless = true;
        options.frames = 1000000;  // frames as fast as they come; the waits below are in real time
        options.seed = 1;
        options.contentDir = Content().string();
        options.dataDir = (dir_ / "data").string();
        options.watch = watch;
        if (record) options.record = (dir_ / "run.fizzrec").string();
        game_ = std::make_unique<Game>(options);
        game_->Start();
        ASSERT_TRUE(FramesUntil([] {
            return GameStateMachine::CurrentState() == GameState::Starting && Level();
        }));
        // Taken once the level exists, and replaced by the next Boot. Restarted() relies on
        // control_ becoming empty when this level is destroyed, while balance_ lets a test see
        // whether a reload put new values into the same asset object.
        control_ = Level();
        balance_ = control_->_balanceData;
    }
    // Runs after each test and also by hand between two boots. Resetting game_ makes a repeated
    // call do nothing, so the order of the two does not matter.
    void TearDown() override {
        if (game_) game_->Shutdown();
        game_.reset();
    }
    // The level being played, as the runtime's registry has it.
    static LevelControl* Level() {
        engine::Runtime* rt = engine::Runtime::Current();
        return rt ? rt->FirstTracked<LevelControl>() : nullptr;
    }

    fs::path Content() const { return dir_ / "content"; }
    // Null when the game was started without watching or with a recording. ErrorLine() and
    // Settled() dereference it, so they are for watching games only.
    engine::ContentReloader* Reloader() const { return game_->GetRuntime()->Module<engine::ContentReloader>(); }
    std::string ErrorLine() const { return engine::ContentErrorLine::Text(*Reloader()); }
    // Both halves matter: the level from Boot must be gone and another one must have taken its
    // place. A level that was destroyed but not replaced does not count as a restart.
    bool Restarted() const { return !control_ && Level(); }
    fs::path Analytics() const { return dir_ / "data" / "reports" / "analytics.jsonl"; }
    std::string SavedRecord() const {
        return engine::PlayerStore::Get() ? engine::PlayerStore::Get()->GetString("Save") : "";
    }

    // Frames until `done` holds, for as long as a loaded machine could take (real time: the
    // watcher waits for a save's burst to end).
    bool FramesUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            // A frame runs before the condition is first asked, so a condition that is already
            // true still costs one frame. A game that ends by itself gives false at once instead
            // of using up the 60 seconds.
            if (!game_->RunFrame()) return false;
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The reloader has taken in what was changed so far: the watcher's quiet time has passed, two
    // frames have run since and nothing waits.
    bool Settled() {
        const auto quiet = std::chrono::steady_clock::now() + 3 * engine::FileWatcher::kQuiet;
        int after = 0;
        return FramesUntil([&] {
            // Counting starts with the first frame that finishes after the quiet time. That frame
            // may have begun before it, so a second is needed to have one that ran wholly
            // afterwards. If the reloader is still busy then, the wait goes on until it is not.
            if (std::chrono::steady_clock::now() > quiet) ++after;
            return after >= 2 && !Reloader()->Busy();
        });
    }

    fizz::test::ScratchDir dir_;
    engine::ScopedLogCapture log_;
    std::unique_ptr<Game> game_;
    engine::Ref<LevelControl> control_;
    engine::Ref<BalanceData> balance_;
};

TEST_F(HotReload, ATableOfChangesSeenByARunningGameEachReloadsWhatItShouldAndNothingElse) {
    // One row of the table: the edit, then what must and must not follow from it. An empty
    // `reloaded` together with a null `error` means that the change must leave no trace at all.
    struct Case {
        const char* what;
        bool playing;  // the player has started the level
        std::function<void(HotReload&)> change;
        // Compared as a whole list, so an extra reload, a missing one or a different order fails
        // the case.
        std::vector<std::string> reloaded;  // every "Reloaded" line, in order
        bool restarted;
        const char* error;  // a fragment of the error line, nullptr for none
        std::function<void(HotReload&)> check;
    };
    const std::vector<Case> cases = {
        {"the level's balance asset, while starting", false,
         [](HotReload& t) {
             Edit(t.Content() / "assets/Balance/Level1.json", R"("_firstStarThreshold": [0-9.]+)",
                  R"("_firstStarThreshold": 0.3)");
         },
         {"Reloaded assets/Balance/Level1.json"}, true, nullptr,
         [](HotReload& t) {
             ASSERT_TRUE(t.balance_);  // the same asset everywhere, with the new value
             EXPECT_FLOAT_EQ(t.balance_->_firstStarThreshold, 0.3f);
             EXPECT_EQ(Level()->_balanceData.Get(), t.balance_.Get());
             EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Starting);
         }},
        {"the level's balance asset, while playing: the flow stays, nothing is reported or saved", true,
         [](HotReload& t) {
             Edit(t.Content() / "assets/Balance/Level1.json", R"("_thirdStarThreshold": [0-9.]+)",
                  R"("_thirdStarThreshold": 0.8)");
         },
         {"Reloaded assets/Balance/Level1.json"}, true, nullptr,
         [](HotReload& t) {
             EXPECT_FLOAT_EQ(t.balance_->_thirdStarThreshold, 0.8f);
             EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Playing);
             // The HUD starts the level again: its number shown, the bar as the intro puts it up.
             GamePlayView* hud = GameManager::Get<UISystem>()->Get<GamePlayView>();
             EXPECT_TRUE(hud->IsShown());
             EXPECT_EQ(hud->_uiText->Text(), "Level 1");
             EXPECT_FALSE(hud->_tapMessage->ActiveSelf());
         }},
        {"the level's scene", true,
         [](HotReload& t) { Edit(t.Content() / "scenes/Level1.json", R"("introTime": 1\b)", R"("introTime": 1.5)"); },
         {"Reloaded scenes/Level1.json"}, true, nullptr,
         [](HotReload&) { EXPECT_FLOAT_EQ(Level()->introTime, 1.5f); }},
        {"a shader: swapped in place, the level goes on", true,
         [](HotReload& t) {
             // A comment line put in front changes the file's bytes but not what the shader does,
             // so the case is about the swap alone.
             Write(t.Content() / "shaders/Level/Glass.glsl",
                   "// tuned\n" + Read(t.Content() / "shaders/Level/Glass.glsl"));
         },
         {"Reloaded shaders/Level/Glass.glsl"}, false, nullptr, nullptr},
        {"a sound: the next plays take it", true,
         [](HotReload& t) {
             // Flipping one bit of the last byte, for example 0x01 to 0x41, changes the content
             // while the length and the header at the front stay the same.
             std::string wav = Read(t.Content() / "sounds/Splash.wav");
             wav.back() = static_cast<char>(wav.back() ^ 0x40);
             Write(t.Content() / "sounds/Splash.wav", wav);
         },
         {"Reloaded sounds/Splash.wav"}, false, nullptr, nullptr},
        {"a broken balance asset: the old data stays and the error shows", true,
         [](HotReload& t) { Write(t.Content() / "assets/Balance/Level1.json", R"({"type": "BalanceData", "fields": {)"); },
         {}, false, "assets/Balance/Level1.json: malformed JSON",
         [](HotReload& t) {
             std::smatch shipped;
             // The expected value comes from the source content, because the copy this game runs
             // on has just been overwritten with the broken text. Reading it there also keeps the
             // test independent of the shipped figure.
             const std::string asset = Read(fs::path(FIZZ_CONTENT_DIR) / "assets/Balance/Level1.json");
             ASSERT_TRUE(std::regex_search(asset, shipped, std::regex(R"("_firstStarThreshold": ([0-9.]+))")));
             EXPECT_FLOAT_EQ(t.balance_->_firstStarThreshold, std::stof(shipped[1].str()));
             EXPECT_TRUE(t.log_->Contains("Not reloaded assets/Balance/Level1.json (the game keeps what it had of it):",
                                          LogLevel::Error));
         }},
        {"a broken shader: the old one stays and the error shows", true,
         [](HotReload& t) { Edit(t.Content() / "shaders/Level/Glass.glsl", "@fragment", "@fragmnt"); }, {}, false,
         "shaders/Level/Glass.glsl: Shader Level/Glass line", nullptr},
        {"the balance asset of a level not being played", true,
         [](HotReload& t) {
             // Nothing is logged and no error shows, so the loop has no event to wait for here.
             // Settled() alone gives the watcher the time in which a wrong reload would appear.
             Edit(t.Content() / "assets/Balance/Level5.json", R"("_firstStarThreshold": [0-9.]+)",
                  R"("_firstStarThreshold": 0.2)");
         },
         {}, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a new game on new files, so no edit or saved progress leaks into the
        // next one. The game is shut down before its folder is deleted, and the folder is made
        // again because the copy in Boot needs it.
        TearDown();
        fs::remove_all(dir_.Path());
        fs::create_directories(dir_.Path());
        Boot();
        if (c.playing) {
            GameStateMachine::ChangeState(GameState::Playing);
            ASSERT_EQ(GameStateMachine::CurrentState(), GameState::Playing);
        }
        // Runs exactly one frame after the state change, so that whatever this frame reports or
        // saves is already in the baselines taken below.
        ASSERT_TRUE(FramesUntil([] { return true; }));
        const std::size_t reports = LineCount(Analytics());
        const std::string saved = SavedRecord();
        // Drops the lines logged during start-up, so the lists and counts below hold only what the
        // change caused.
        log_->Clear();
        c.change(*this);
        // Waits for the last expected reload line or for an error, whichever the case can produce.
        // Settled() then allows time for anything unexpected to follow before the exact
        // comparisons.
        if (!c.reloaded.empty() || c.error) {
            ASSERT_TRUE(FramesUntil([&] {
                return (!c.reloaded.empty() && log_->Contains(c.reloaded.back(), LogLevel::Info)) ||
                       (c.error && !ErrorLine().empty());
            })) << "nothing came of the change";
        }
        ASSERT_TRUE(Settled());
        std::vector<std::string> reloaded;
        // Matches at the start of the line only, so "Not reloaded ..." and "Reload: ..." are left
        // out.
        for (const auto& line : log_->Lines())
            if (line.text.rfind("Reloaded ", 0) == 0) reloaded.push_back(line.text);
        EXPECT_EQ(reloaded, c.reloaded);
        EXPECT_EQ(Restarted(), c.restarted);
        EXPECT_EQ(log_->Count("Restarting Level1 from its intro"), c.restarted ? 1 : 0);
        if (c.error) {
            EXPECT_NE(ErrorLine().find(c.error), std::string::npos) << ErrorLine();
        } else {
            EXPECT_EQ(ErrorLine(), "");
        }
        EXPECT_EQ(LineCount(Analytics()), reports) << "a reload reports nothing";
        EXPECT_EQ(SavedRecord(), saved);
        if (c.check) c.check(*this);
    }
}

TEST_F(HotReload, AChangeWhileThePlayerIsAwayRestartsTheLevelThereAndPlayGoesOnWhenTheyReturn) {
    Boot();
    GameStateMachine::ChangeState(GameState::Playing);
    game_->GetRuntime()->SetApplicationPaused(true);  // the window lost its focus to the editor
    ASSERT_EQ(GameStateMachine::CurrentState(), GameState::Paused);
    Edit(Content() / "assets/Balance/Level1.json", R"("_firstStarThreshold": [0-9.]+)", R"("_firstStarThreshold": 0.3)");
    // Frames keep running while the application is paused, so the reload arrives now and not on
    // the player's return. The state must still be Paused afterwards: a restart may not resume the
    // game.
    ASSERT_TRUE(FramesUntil([&] { return log_->Contains("Restarting Level1 from its intro", LogLevel::Info); }));
    EXPECT_TRUE(Restarted());
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Paused);
    game_->GetRuntime()->SetApplicationPaused(false);
    EXPECT_EQ(GameStateMachine::CurrentState(), GameState::Playing);
    // The new level plays from its intro: its tube slides in once game time runs again.
    LevelControl* level = Level();
    ASSERT_TRUE(FramesUntil([&] { return level->_fsm.CurrentState() == LevelState::Active; }));
}

TEST_F(HotReload, AFileRemovedAndRestoredShowsItsErrorMeanwhileAndChangesNothing) {
    Boot();
    GameStateMachine::ChangeState(GameState::Playing);
    const fs::path file = Content() / "assets/Balance/Level1.json";
    // Kept so that the very same bytes can be put back. The asset then equals what the game
    // already holds, which is why the log must say that it loads again and not that it was
    // reloaded.
    const std::string text = Read(file);
    fs::remove(file);
    ASSERT_TRUE(FramesUntil([&] { return !ErrorLine().empty(); }));
    EXPECT_NE(ErrorLine().find("assets/Balance/Level1.json: file not found"), std::string::npos) << ErrorLine();
    Write(file, text);
    ASSERT_TRUE(FramesUntil([&] { return ErrorLine().empty(); }));
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(log_->Contains("Reload: assets/Balance/Level1.json loads again", LogLevel::Info));
    EXPECT_FALSE(log_->AnyContaining("Reloaded", LogLevel::Info));
    EXPECT_FALSE(Restarted());
}

TEST_F(HotReload, ALevelDescriptionIsTurnedIntoFilesByTheGeneratorAndWhatChangedIsTakenIn) {
    // A non-zero result means python3 could not be run. The test is then skipped instead of
    // failing, since the generator depends on it.
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 to run the generator";
    Boot(true);
    GameStateMachine::ChangeState(GameState::Playing);
    // The first of the three stars, 0.3, is the figure expected in _firstStarThreshold below. It
    // has to travel from the description through the generator into Level1.json and on into the
    // asset held since Boot.
    Edit(Content() / "levels/descriptions.json", kLevel1Balance, R"("balance": {"minPerGroup": 60, "stars": [0.3, 0.65, 0.9]})");
    ASSERT_TRUE(FramesUntil([&] { return log_->Contains("Restarting Level1 from its intro", LogLevel::Info); }))
        << (ErrorLine().empty() ? "no error" : ErrorLine());
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(log_->AnyContaining("Reload: levels/descriptions.json changed; running python3", LogLevel::Info));
    EXPECT_TRUE(log_->Contains("Reloaded assets/Balance/Level1.json", LogLevel::Info));
    EXPECT_FALSE(log_->AnyContaining("Reloaded assets/Balance/Level2.json", LogLevel::Info));
    EXPECT_EQ(log_->Count("Restarting Level1 from its intro"), 1) << "one restart for all the files of one change";
    EXPECT_FLOAT_EQ(balance_->_firstStarThreshold, 0.3f);
    EXPECT_EQ(ErrorLine(), "");
}

TEST_F(HotReload, ALevelDescriptionTheGeneratorRefusesKeepsEveryLevelAsItIs) {
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 to run the generator";
    Boot(true);
    // The same edit as in the test before, but with the stars falling from 0.9 to 0.35 instead of
    // rising, which the generator must turn down.
    Edit(Content() / "levels/descriptions.json", kLevel1Balance, R"("balance": {"minPerGroup": 60, "stars": [0.9, 0.65, 0.35]})");
    // Waits for the reloader to be idle as well as for the error, so that a reload following the
    // refusal would already be in the log when it is checked.
    ASSERT_TRUE(FramesUntil([&] { return !ErrorLine().empty() && !Reloader()->Busy(); }));
    EXPECT_NE(ErrorLine().find("levels/descriptions.json: the generator refused it: "), std::string::npos)
        << ErrorLine();
    EXPECT_FALSE(Restarted());
    EXPECT_FALSE(log_->AnyContaining("Reloaded", LogLevel::Info));
}

TEST_F(HotReload, WithoutTheGeneratorBesideTheContentADescriptionChangeSaysWhatItNeeds) {
    Boot(false);  // the content folder alone, as a copy of it would be
    // No check for python3 is needed here: the error is expected because the generator is absent,
    // whatever the machine has installed.
    Edit(Content() / "levels/descriptions.json", kLevel1Balance, R"("balance": {"minPerGroup": 60, "stars": [0.3, 0.65, 0.9]})");
    ASSERT_TRUE(FramesUntil([&] { return !ErrorLine().empty(); }));
    EXPECT_NE(ErrorLine().find("levels/descriptions.json changed, but descriptions need their generator"),
              std::string::npos)
        << ErrorLine();
    EXPECT_NE(ErrorLine().find("nothing was reloaded"), std::string::npos) << ErrorLine();
    EXPECT_FALSE(Restarted());
}

TEST_F(HotReload, NoWatchAndARecordingTakeNothingIn) {
    Boot(false, false);
    EXPECT_EQ(Reloader(), nullptr);
    // The error line's object is looked up directly, as ErrorLine() needs a reloader and there is
    // none. Neither of the two may exist when watching is off.
    EXPECT_EQ(game_->GetRuntime()->FirstTracked<engine::ContentErrorLine>(), nullptr);
    TearDown();
    // Boot copies the content again and would throw on the files left from the first game.
    fs::remove_all(Content());
    // A replay plays the content the recording was made with: a reload would not happen again.
    Boot(false, true, true);
    EXPECT_EQ(Reloader(), nullptr);
    EXPECT_TRUE(log_->Contains("Fizz: content changes are not taken in while recording (a replay would not see them)",
                               LogLevel::Info));
}

}  // namespace
