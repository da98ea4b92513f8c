#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/RuntimeModule.h"

namespace engine {

class ChildProcess;
class FileWatcher;
class Scene;

// What taking a changed file in again came to.
struct ReloadResult {
    enum class Status {
        Unused,     // it loads, and nothing of the running game comes from it
        Unchanged,  // nothing to do (a sound whose samples are those playing)
        Reloaded,   // swapped in place wherever it is used
        Checked,    // a scene file that loads: the scenes made from it are made again
        Failed,     // it does not load; what the game has of it stays
    };
    Status status = Status::Unused;
    std::vector<std::string> errors;  // Failed: one line each, naming the file
    // Reloaded: the scenes made with it must be made again to take it in (a template's instances,
    // a level's tuning read at its start); false for what is read at every use (a shader, a material).
    bool remakeScenes = false;

    static ReloadResult Failure(std::vector<std::string> errors) {
        return {Status::Failed, std::move(errors), false};
    }
};

// A kind of content file the reloader takes in: the scene layer's own (scenes, templates, assets,
// resources) are built in; the layers above add theirs (shaders, sounds).
struct ReloadKind {
    std::function<bool(std::string_view relPath)> owns;
    std::function<ReloadResult(const std::string& relPath)> reload;
};

// A file that only a tool turns into content (the level descriptions and the level generator):
// when it changes the tool runs beside the game, and the files it writes are then taken in as any
// changed file. `unavailable` says why the tool cannot run here; nothing is reloaded then.
struct ContentGenerator {
    std::string source;                // content-relative, "levels/descriptions.json"
    std::vector<std::string> command;  // argv; the program is looked up on PATH
    std::filesystem::path folder;      // where it runs
    std::string unavailable;
    std::chrono::seconds timeout{120};
};

// What the game did with a scene whose files changed.
struct SceneReload {
    enum class Answer {
        Unhandled,  // not the game's to decide: the scene is made again as it stands
        Remade,     // made again from its files (a level restarted from its intro)
        Later,      // not now: what loads it next takes the new files (a level that has ended)
        Kept,       // the running game keeps it as it is (the main scene)
    };
    Answer answer = Answer::Unhandled;
    std::string note;  // Later and Kept: why, for the log
};

// Hot reload: watches the content folder while the game runs and takes in what changed. A changed
// file that loads is swapped in where it is used (shaders, materials, sounds, assets and templates
// in place) and the scenes made with it are made again, as the scene handler decides (the game
// restarts its level); each file taken in logs "Reloaded <path>". A file that does not load keeps
// what the game has of it, and its error stays in Errors() (the screen shows it) until the file
// loads again. The module runs in the scene-loading phase, installed before the SceneModule, so
// that a level loading in the same frame already reads the new files.
class ContentReloader : public RuntimeModule {
public:
    static constexpr Phase kPhase = Phase::SceneLoading;

    struct FileError {
        std::string path;
        std::vector<std::string> lines;
    };

    // `watcher` may be null: nothing changes by itself then, and Reload() still takes files in.
    explicit ContentReloader(std::unique_ptr<FileWatcher> watcher);
    ~ContentReloader() override;
    ContentReloader(const ContentReloader&) = delete;
    ContentReloader& operator=(const ContentReloader&) = delete;

    void AddKind(ReloadKind kind);
    void AddGenerator(ContentGenerator generator);
    using SceneHandler = std::function<SceneReload(Scene& stale)>;
    void SetSceneHandler(SceneHandler handler) { sceneHandler_ = std::move(handler); }

    // Off: changes on disk wait, and are taken in once it is on again.
    void SetWatching(bool watching) { watching_ = watching; }
    bool Watching() const { return watching_; }
    bool HasWatcher() const { return watcher_ != nullptr; }

    // Takes these files in at the next scene-loading step, changed or not, as if written again:
    // for a tool that has just written them (an editor's save) or wants a scene made again.
    void Reload(const std::vector<std::string>& relPaths);

    // Files that do not load, in the order they failed; each goes once its file loads again.
    const std::vector<FileError>& Errors() const { return errors_; }
    // Changes waiting, or a generator at work.
    bool Busy() const;
    // Raised with each path taken in ("Reloaded <path>"), and with a scene's file when it is made again.
    Event<const std::string&> reloaded;

    void Run(Runtime& runtime) override;

private:
    struct Stale {
        std::string scenePath;
        std::vector<std::string> causes;
    };
    struct Running;

    void Take(const std::vector<std::string>& paths, bool forced);
    void TakeOne(const std::string& path, bool forced, std::vector<Stale>& stale);
    void NoteStale(const std::string& path, std::vector<Stale>& stale) const;
    void Remake(const Stale& stale);
    const ReloadKind* KindOf(std::string_view path) const;
    const ContentGenerator* GeneratorOf(std::string_view path) const;
    void StartGenerator(const ContentGenerator& generator);
    // False while the generator still runs or its files are still arriving.
    bool GeneratorDone();
    bool Unchanged(const std::string& path);
    void Settle(const std::string& path);
    void SetError(const std::string& path, std::vector<std::string> lines);
    void ClearError(const std::string& path);

    std::unique_ptr<FileWatcher> watcher_;
    std::vector<ReloadKind> kinds_;
    std::vector<ContentGenerator> generators_;
    SceneHandler sceneHandler_;
    bool watching_ = true;
    std::set<std::string> pending_;  // changed on disk, not yet taken in
    std::set<std::string> forced_;   // asked for by Reload()
    std::map<std::string, std::optional<std::size_t>> inUse_;  // hash of the bytes the game uses
    std::vector<FileError> errors_;
    std::unique_ptr<Running> running_;
};

// The scene layer's own kinds: scenes, templates, assets and resources.
ReloadKind SceneFilesReloadKind();

// The lines of a tool's or a compiler's output that say something (blank ones dropped), for the
// error lines of a file that does not load.
std::vector<std::string> TextLines(std::string_view text);

}  // namespace engine
