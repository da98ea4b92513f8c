/*
 * Runs the level editor around a live game: RunEdit builds an EditorApp, whose loop alternates a
 * game frame with a Frame() of its own. Edits go through history_ into document_ and stamp
 * changed_; once they pause, the description is written to the copy and the reloader draws it.
 * Comparing written_ with history_.Revision() tells whether the copy lags behind, and Save and
 * StartCheck refuse while it does. A change of level is only requested, through pendingOpen_; the
 * next Frame() stops the game, makes the files anew and starts another game.
 */
#include "app/edit/EditorApp.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "app/ContentWatch.h"
#include "app/Game.h"
#include "app/edit/EditorPanel.h"
#include "app/edit/model/LevelRules.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StopSignal.h"
#include "engine/core/TextFile.h"
#include "engine/input/Input.h"
#include "engine/io/UserData.h"
#include "engine/platform/ChildProcess.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/ContentReloader.h"
#include "flow/GameStateMachine.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// One spelling serves three uses: the path under both content folders, the file named to Reload,
// and the key Problems() compares with the reloader's error paths.
constexpr const char* kDescriptions = "levels/descriptions.json";
constexpr auto kQuietBeforeDrawing = std::chrono::milliseconds(300);  // a drag redraws when it pauses

LevelDocument LoadDescriptions(const fs::path& content) { return LevelDocument::Load(content / kDescriptions); }

// Gives the 0-based index. An unknown name throws DocumentError, which leaves the constructor and
// ends the command with status 1.
int LevelNamed(const LevelDocument& doc, const std::string& name) {
    if (auto i = doc.Find(name)) return *i;
    throw DocumentError(doc.FileName() + " has no level named '" + name + "' (it has " + doc.Name(0) + " to " +
                        doc.Name(doc.LevelCount() - 1) + ")");
}

// The game plays a copy: the content and, beside it as the generator needs, the authoring tools.
fs::path MakeScratch(const fs::path& content) {
    const fs::path tools = content.parent_path() / "tools" / "authoring";
    std::error_code ec;
    if (!fs::is_regular_file(tools / "levels.py", ec))
        throw StartupError("the level generator is not beside " + content.string() + " (" + (tools / "levels.py").string() +
                           "): the editor draws levels with it");
    // The process id keeps editors running at the same time apart. A folder left by an earlier
    // process with the same id is cleared first, so that its files do not mix with the new copy.
    const fs::path scratch = fs::temp_directory_path() / ("fizz-edit-" + std::to_string(::getpid()));
    fs::remove_all(scratch, ec);
    // Creating tools makes the scratch folder too, the parent both copies need. The later steps
    // run only while ec is clear, so the message below reports the first failure.
    fs::create_directories(scratch / "tools", ec);
    if (!ec) fs::copy(content, scratch / "content", fs::copy_options::recursive, ec);
    if (!ec) fs::copy(tools, scratch / "tools" / "authoring", fs::copy_options::recursive, ec);
    if (ec) throw StartupError("cannot copy the content to " + scratch.string() + ": " + ec.message());
    return scratch;
}

// On Linux this link leads to the running binary, so the checker StartCheck starts is the same
// build as the editor. When the link cannot be read, the bare name is used.
fs::path ThisProgram() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path("fizz") : self;
}

}  // namespace

// Members are built in the order the class declares them: content_ before document_, which loads
// from it, and document_ before history_ and level_. The copy is made in the body, so an unknown
// level name fails before anything is copied.
EditorApp::EditorApp(const AppOptions& options, const fs::path& content)
    : options_(options),
      content_(fs::absolute(content)),
      document_(LoadDescriptions(content_)),
      history_(document_),
      level_(LevelNamed(document_, options.editLevel)) {
    scratch_ = MakeScratch(content_);
    StartGame();
}

// The game goes first, since it runs on the files removed next. An error of the removal lands in
// ec and is dropped, as a destructor must not throw.
EditorApp::~EditorApp() {
    StopGame();
    std::error_code ec;
    if (!scratch_.empty()) fs::remove_all(scratch_, ec);
}

// Expects the copy's files to match document_: at opening they were just copied, and later
// RegenerateNow has run. That is why written_ can take the current revision without a write here.
void EditorApp::StartGame() {
    AppOptions game;
    game.contentDir = (scratch_ / "content").string();
    // With no data folder given, the game's own data goes into the scratch folder and is removed
    // with it.
    game.dataDir = options_.dataDir.value_or((scratch_ / "data").string());
    game.window = options_.window.value_or(std::pair{1280, 800});
    game.startLevel = level_;
    game_ = std::make_unique<Game>(game);
    game_->Start();
    // The overlay captures this, which stays valid because the destructor shuts the game down
    // before the members go. A new game has a new runtime, so the overlay is added at each start.
    if (auto* gui = game_->GetRuntime()->Module<engine::GuiModule>()) gui->AddOverlay([this] { DrawEditor(*this); });
    written_ = history_.Revision();
    openedName_ = LevelName();
    playing_ = false;
    outcomeSeen_ = false;
}

void EditorApp::StopGame() {
    if (!game_) return;
    game_->Shutdown();
    game_.reset();
}

int EditorApp::Run() {
    while (game_->RunFrame()) Frame();
    KeepUnsaved();
    return 0;
}

// The window closed on edits not saved: they are kept beside the save, never lost with the copy.
void EditorApp::KeepUnsaved() {
    if (!document_.Modified()) return;
    std::string error;
    try {
        // The scratch data folder StartGame may give the game is no place for these edits, as it
        // is deleted with the copy; without the option, DataDir chooses the folder.
        std::optional<fs::path> override;
        if (options_.dataDir) override = fs::path(*options_.dataDir);
        const fs::path folder = engine::UserData::DataDir(override);
        engine::UserData::CreateFolder(folder);
        // The name is fixed, so edits kept from an earlier session are replaced.
        const fs::path file = folder / "descriptions-unsaved.json";
        if (engine::WriteFileAtomically(file, document_.Text(), error)) {
            std::fprintf(stderr, "fizz edit: the edits not saved are kept in %s\n", file.c_str());
            return;
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    std::fprintf(stderr, "fizz edit: the edits not saved could not be kept: %s\n", error.c_str());
}

// Null while there is no game, as in RegenerateNow between StopGame and StartGame, so callers test
// the result.
engine::ContentReloader* EditorApp::Reloader() const {
    return game_ && game_->GetRuntime() ? game_->GetRuntime()->Module<engine::ContentReloader>() : nullptr;
}

// A request in pendingOpen_ takes the whole call; the rest waits until the new game has run a
// frame. The requested index is clamped to the list: with 5 levels, a request for 7 opens 4.
void EditorApp::Frame() {
    if (pendingOpen_) {
        // Between frames: the game that drew the panel asking for it is not inside a frame now.
        const int level = std::clamp(*pendingOpen_, 0, document_.LevelCount() - 1);
        pendingOpen_.reset();
        StopGame();
        level_ = level;
        // The game loads the level's files when it starts, so this waits for the generator to
        // finish, unlike a redraw through the reloader.
        RegenerateNow();
        StartGame();
        return;
    }
    if (!playing_) Shortcuts();
    // A renamed level is another scene: the game starts again on it, once the name may be used.
    if (!playing_ && LevelName() != openedName_ && LevelProblems(document_, level_).empty()) pendingOpen_ = level_;
    UpdatePreview();
    UpdatePlay();
    UpdateSave();
    check_.Poll();
    // The view sits right of the panel while editing, the whole window while playing.
    for (engine::Camera* camera : engine::Camera::AllCameras())
        if (!camera->targetTexture)
            camera->rect = playing_ ? engine::Rect{0, 0, 1, 1} : engine::Rect{kPanelShare, 0, 1 - kPanelShare, 1};
}

void EditorApp::Shortcuts() {
    using engine::Input;
    using engine::KeyCode;
    const bool ctrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    // One command at most runs in a frame. Shift matters only with Z: Ctrl+Z undoes, Ctrl+Shift+Z
    // redoes, as Ctrl+Y does.
    if (ctrl && Input::GetKeyDown(KeyCode::Z)) shift ? Redo() : Undo();
    else if (ctrl && Input::GetKeyDown(KeyCode::Y)) Redo();
    else if (ctrl && Input::GetKeyDown(KeyCode::S)) Save();
    else if (!ctrl && Input::GetKeyDown(KeyCode::P)) Play();
    else if (!ctrl && Input::GetKeyDown(KeyCode::F5)) StartCheck();
}

// Looks up a JSON pointer such as /cup/inner/0 in the merged level. The contains test comes first
// because indexing a const document with an absent pointer is an error.
EditorApp::Json EditorApp::Value(const std::string& path) const {
    const Json merged = document_.Merged(level_);
    const Json::json_pointer at(path);
    return merged.contains(at) ? merged[at] : Json();
}

// changed_ moves only when the history returns true, so a Set without effect does not put off the
// redraw. A DocumentError is logged here rather than thrown into the panel code that called.
void EditorApp::Set(const std::string& path, const Json& value, bool continues) {
    try {
        if (history_.Set(level_, path, value, continues)) changed_ = Clock::now();
    } catch (const DocumentError& e) {
        engine::Log::Error(std::string("Editor: ") + e.what());
    }
}

void EditorApp::Remove(const std::string& path) {
    if (history_.Remove(level_, path)) changed_ = Clock::now();
}

void EditorApp::Undo() {
    // Counted before the undo: a smaller count afterwards means an inserted level was taken back.
    // Otherwise the editor moves to the level the history names, where the undone step can be
    // seen.
    const int count = document_.LevelCount();
    if (!history_.Undo()) return;
    changed_ = Clock::now();
    // A new level undone: back to the level it was made from.
    if (document_.LevelCount() < count && beforeNew_) pendingOpen_ = *beforeNew_;
    else if (history_.LastLevel() && *history_.LastLevel() != level_) pendingOpen_ = *history_.LastLevel();
}

void EditorApp::Redo() {
    if (!history_.Redo()) return;
    changed_ = Clock::now();
    if (history_.LastLevel() && *history_.LastLevel() != level_) pendingOpen_ = *history_.LastLevel();
}

// Asking for the level already open does nothing; Frame() sets pendingOpen_ itself when a renamed
// level has to start again.
void EditorApp::OpenLevel(int level) {
    if (level != level_) pendingOpen_ = level;
}

// beforeNew_ holds the index from before the insertion, which an undo makes right again: with a
// copy of level 4 placed at 2, the source moves to 5, and the undo brings it back to 4. The entry
// is copied before Insert shifts the indexes.
void EditorApp::NewLevel(int at) {
    beforeNew_ = level_;
    Json entry = document_.Level(level_);
    entry["name"] = document_.FreshName();
    at = std::clamp(at, 0, document_.LevelCount());
    history_.Insert(at, std::move(entry));
    changed_ = Clock::now();
    pendingOpen_ = at;
}

// --- the level drawn as it is edited

void EditorApp::WritePreview() {
    std::string error;
    if (!engine::WriteFileAtomically(scratch_ / "content" / kDescriptions, document_.Text(), error)) {
        engine::Log::Error("Editor: " + error);
        return;
    }
    written_ = history_.Revision();
    if (engine::ContentReloader* reloader = Reloader()) reloader->Reload({kDescriptions});
}

void EditorApp::UpdatePreview() {
    // The pause is measured from the last change: edits at 0, 100 and 200 ms are drawn at 500 ms
    // at the earliest.
    if (written_ == history_.Revision() || Clock::now() - changed_ < kQuietBeforeDrawing) return;
    if (engine::ContentReloader* reloader = Reloader(); reloader && reloader->Busy()) return;  // the next run takes it
    WritePreview();
}

// Blocks the calling frame, looking at the process every 20 ms. A failed start, a timeout or a
// refusal still returns to Frame(), which starts the game on the files there are.
void EditorApp::RegenerateNow() {
    WritePreview();
    const engine::ContentGenerator generator = ContentWatch::LevelGenerator(scratch_ / "content");
    std::string error;
    auto process = engine::ChildProcess::Start(generator.command, generator.folder, error);
    if (!process) return engine::Log::Error("Editor: the generator did not start: " + error);
    while (!process->Poll()) {
        if (process->Running() > generator.timeout) return process->Kill();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (process->ExitStatus() != 0) engine::Log::Error("Editor: the generator refused the levels: " + process->Output());
}

// Covers both stages of a redraw: the edit not yet written to the copy, then the reloader at work
// on it.
bool EditorApp::Drawing() const {
    const engine::ContentReloader* reloader = Reloader();
    return written_ != history_.Revision() || (reloader && reloader->Busy());
}

std::vector<std::string> EditorApp::Problems() const {
    std::vector<std::string> problems = LevelProblems(document_, level_);
    // While a redraw is under way the reloader's errors may speak of an earlier revision, so they
    // are left out.
    if (const engine::ContentReloader* reloader = Reloader(); reloader && !Drawing())
        for (const auto& error : reloader->Errors())
            if (error.path == kDescriptions) {
                std::string text;
                for (const std::string& line : error.lines)
                    if (!line.empty()) text += (text.empty() ? "" : " ") + line;
                problems.push_back(text);
            }
    return problems;
}

// --- save

void EditorApp::Save() {
    // Failure is assumed first, so an early return needs only its message; the case with nothing
    // to save and the end of the method set the flag themselves.
    saveFailed_ = true;
    if (generator_) {
        saveMessage_ = "Not saved: the last save's files are still being written";
        return;
    }
    // Problems() leaves out the generator's errors during a redraw, so a save now could let a
    // level through that the generator is about to refuse.
    if (Drawing()) {
        saveMessage_ = "Not saved: the level is still being drawn for the last edit; save again in a moment";
        return;
    }
    if (!document_.Modified()) {
        saveMessage_ = "Nothing to save: " + (content_ / kDescriptions).string() + " says all this already";
        saveFailed_ = false;
        return;
    }
    std::vector<std::string> problems = Problems();
    try {
        if (problems.empty()) problems = SaveIfValid(document_, content_ / kDescriptions);
    } catch (const DocumentError& e) {
        saveMessage_ = std::string("Not saved: ") + e.what();
        return;
    }
    if (!problems.empty()) {
        saveMessage_ = "Not saved: " + problems.front() +
                       (problems.size() > 1 ? " (and " + std::to_string(problems.size() - 1) + " more)" : "");
        return;
    }
    // The description is written by now. The generator for the checkout runs beside the editor,
    // and UpdateSave collects it; if it cannot start, the message says that the save stands
    // without its files.
    const engine::ContentGenerator generator = ContentWatch::LevelGenerator(content_);
    std::string error;
    if (generator.unavailable.empty()) generator_ = engine::ChildProcess::Start(generator.command, generator.folder, error);
    else error = generator.unavailable;
    saveFailed_ = !generator_;
    saveMessage_ = "Saved " + LevelName() + " to " + (content_ / kDescriptions).string() +
                   (generator_ ? "; writing its files..." : "; its files were not written: " + error);
    engine::Log::Info("Editor: " + saveMessage_);
}

// Status and output are read before the reset destroys the process. A failure quotes the last 300
// characters: of 1000, those from 700 on.
void EditorApp::UpdateSave() {
    if (!generator_ || !generator_->Poll()) return;
    const bool ok = generator_->ExitStatus() == 0;
    const std::string output = generator_->Output();
    generator_.reset();
    saveFailed_ = !ok;
    saveMessage_ = ok ? "Saved " + LevelName() + "; the generator wrote its files"
                      : "Saved " + LevelName() + "'s description, but the generator failed: " +
                            output.substr(output.size() > 300 ? output.size() - 300 : 0);
    engine::Log::Info("Editor: " + saveMessage_);
}

// --- play and prove

void EditorApp::Play() {
    if (playing_) return;
    if (GameStateMachine::CurrentState() != GameState::Starting) return;  // still loading: the next press plays
    // The state is read back after the change, so playing_ stays false when the change did not
    // take hold.
    GameStateMachine::ChangeState(GameState::Playing);
    playing_ = GameStateMachine::CurrentState() == GameState::Playing;
}

// Play ends in two steps: an outcome sets outcomeSeen_, and only after that does a loading or
// starting state clear playing_. The state is read once, so both cannot happen in the same call.
void EditorApp::UpdatePlay() {
    if (!playing_) return;
    const GameState state = GameStateMachine::CurrentState();
    if ((state == GameState::Succeeded || state == GameState::Failed) && !outcomeSeen_) {
        outcomeSeen_ = true;
        GameStateMachine::SetCurrentLevel(level_);  // the next load is this level again, not the one after it
    }
    // The player's tap on the outcome view loads the level again, as the game does; then the editor is back.
    if (outcomeSeen_ && (state == GameState::Loading || state == GameState::Starting)) {
        playing_ = false;
        outcomeSeen_ = false;
    }
}

// The players get the scratch content, so they play the edits not yet saved. The copy must
// therefore be up to date, hence the refusal during a redraw.
void EditorApp::StartCheck() {
    checkError_.clear();
    if (Drawing()) {
        checkError_ = "the level is still being drawn for the last edit; run the players again in a moment";
        return;
    }
    if (auto problems = Problems(); !problems.empty()) {
        checkError_ = "the level does not validate: " + problems.front();
        return;
    }
    std::string error;
    if (!check_.Start(ThisProgram(), scratch_ / "content", scratch_ / "check", LevelName(), {"casual", "skilled"},
                      attempts_, error))
        checkError_ = error;
}

int RunEdit(const AppOptions& options) {
    engine::StopSignal::Install();
    try {
        // Built inside the try, so that a refusal by the constructor also ends as a message and
        // status 1.
        EditorApp app(options, options.contentDir ? fs::path(*options.contentDir) : fs::path(FIZZ_CONTENT_DIR));
        return app.Run();
    } catch (const DocumentError& e) {
        std::fprintf(stderr, "fizz edit: %s\n", e.what());
    } catch (const StartupError& e) {
        std::fprintf(stderr, "fizz edit: %s\n", e.what());
    }
    return 1;
}
