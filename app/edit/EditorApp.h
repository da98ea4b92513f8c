#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/edit/CheckRun.h"
#include "app/edit/model/EditHistory.h"
#include "app/edit/model/LevelDocument.h"

class Game;
namespace engine {
class ChildProcess;
class ContentReloader;
}  // namespace engine

// `fizz edit`: one level's description edited in a window with the level running beside the
// panel. The game runs on a copy of the content folder (with the generator beside it), so that
// every edit can be drawn by the generator's own files without touching the checkout; the
// checkout's descriptions are written only by Save.
class EditorApp {
public:
    using Json = LevelDocument::Json;

    // Throws DocumentError or StartupError (what keeps the editor from opening).
    EditorApp(const AppOptions& options, const std::filesystem::path& content);
    ~EditorApp();
    EditorApp(const EditorApp&) = delete;
    EditorApp& operator=(const EditorApp&) = delete;

    // Runs until the window closes; the exit status.
    int Run();

    // --- the document
    LevelDocument& Document() { return document_; }
    EditHistory& History() { return history_; }
    int Level() const { return level_; }
    std::string LevelName() const { return document_.Name(level_); }
    // The edited level's value at `path` with the defaults under it; null when neither says.
    Json Value(const std::string& path) const;
    // One edit of the edited level; `continues`: the same drag as the last edit.
    void Set(const std::string& path, const Json& value, bool continues = false);
    void Remove(const std::string& path);
    void Undo();
    void Redo();
    // Edits another level (or a new one, made with NewLevel): the game starts again on it.
    void OpenLevel(int level);
    // A new level at `at` (0-based place in the list), a copy of the edited one's play under a new name.
    void NewLevel(int at);

    // --- what the editor says of the level
    // Rules broken by the edited level, then the generator's refusal of it; empty: it may be saved.
    std::vector<std::string> Problems() const;
    // The level's files are being made again for the latest edit.
    bool Drawing() const;
    void Save();
    const std::string& SaveMessage() const { return saveMessage_; }
    bool SaveFailed() const { return saveFailed_; }
    bool Saving() const { return generator_ != nullptr; }

    // --- play and prove
    bool Playing() const { return playing_; }
    void Play();
    void StartCheck();
    const CheckRun& Check() const { return check_; }
    const std::string& CheckError() const { return checkError_; }
    int& Attempts() { return attempts_; }

    static constexpr float kPanelShare = 0.36f;  // of the window's width, left of the view

private:
    void StartGame();
    void StopGame();
    void Frame();
    void UpdatePreview();
    void UpdatePlay();
    void UpdateSave();
    void Shortcuts();
    void WritePreview();
    void RegenerateNow();
    void KeepUnsaved();
    engine::ContentReloader* Reloader() const;

    AppOptions options_;
    std::filesystem::path content_;       // the checkout's content folder, written by Save only
    std::filesystem::path scratch_;       // the copy the game runs on
    LevelDocument document_;
    EditHistory history_;
    int level_ = 0;
    std::optional<int> pendingOpen_;  // the level to edit next, opened between frames
    std::optional<int> beforeNew_;    // the level a new one was made from
    std::unique_ptr<Game> game_;
    std::string openedName_;  // the scene the game plays

    int written_ = 0;  // the history revision the copy's descriptions hold
    std::chrono::steady_clock::time_point changed_{};
    bool previewStarted_ = false;  // the copy's generator was asked for the revision written

    bool playing_ = false;
    bool outcomeSeen_ = false;  // the level played has ended; the player's tap brings the editor back

    std::unique_ptr<engine::ChildProcess> generator_;  // the checkout's, after a save
    std::string saveMessage_;
    bool saveFailed_ = false;

    CheckRun check_;
    std::string checkError_;
    int attempts_ = 20;
};

// The command: 0 when the editor closed normally, 1 when it could not open.
int RunEdit(const AppOptions& options);
