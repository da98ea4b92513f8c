/*
 * Takes changed content files into a running game. Each Run gathers paths from the watcher and
 * from Reload, and Take hands them to a generator or to the first kind that owns them. Scenes
 * using a reloaded file are noted as stale and made again after the whole batch. A generator is a
 * child process that spans several Run calls, during which changed paths only pile up. Two records
 * tie this together: inUse_ holds the content hash last taken in for a path, which filters out
 * writes that change nothing, and errors_ holds a path's problem until it loads again.
 */
#include "engine/scene/ContentReloader.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/TextFile.h"
#include "engine/platform/ChildProcess.h"
#include "engine/platform/FileWatcher.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/detail/Definitions.h"
#include "engine/scene/detail/SceneReload.h"

namespace engine {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Joined(const std::vector<std::string>& parts, const char* between) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : between) + p;
    return out;
}

// The last lines a tool wrote: where it says why it stopped.
std::vector<std::string> LastLines(const std::string& output, std::size_t count) {
    std::vector<std::string> lines = TextLines(output);
    if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
    return lines;
}

// Empty when the path does not resolve, is not a regular file or cannot be read. A deleted file
// therefore differs from its stored hash and counts as changed.
std::optional<std::size_t> HashOnDisk(const std::string& path) {
    auto full = Content::Resolve(path);
    // Only a regular file is read: opening a FIFO dropped into the folder would wait for ever.
    if (!full || Content::Service().Stat(path) != ContentService::FileState::File) return std::nullopt;
    std::optional<std::string> bytes = ReadTextFile(*full, ContentService::LimitFor(path));
    if (!bytes) return std::nullopt;
    return ContentService::HashOf(*bytes);
}

}  // namespace

// One generator run, from StartGenerator until GeneratorDone drops it. The generator pointer leads
// into generators_, so it holds only while that element stays where it is.
struct ContentReloader::Running {
    const ContentGenerator* generator = nullptr;
    std::unique_ptr<ChildProcess> process;
    bool ended = false;  // its last files may still be on their way
};

ContentReloader::ContentReloader(std::unique_ptr<FileWatcher> watcher) : watcher_(std::move(watcher)) {
    // Added first, so it wins over a later kind claiming the same path, since KindOf returns the
    // first owner.
    AddKind(SceneFilesReloadKind());
}

// Defaulted here, where Running is a complete type, which destroying running_ requires.
ContentReloader::~ContentReloader() = default;

void ContentReloader::AddKind(ReloadKind kind) {
    kinds_.push_back(std::move(kind));
}

void ContentReloader::AddGenerator(ContentGenerator generator) {
    // What the game has of the source is what is on disk now: the files were made from it.
    inUse_[generator.source] = HashOnDisk(generator.source);
    generators_.push_back(std::move(generator));
}

void ContentReloader::Reload(const std::vector<std::string>& relPaths) {
    // Only queues: the next Run that finds no generator at work takes the paths, without asking
    // Unchanged first and even while watching_ is off.
    forced_.insert(relPaths.begin(), relPaths.end());
}

bool ContentReloader::Busy() const {
    return running_ || !pending_.empty() || !forced_.empty();
}

const ReloadKind* ContentReloader::KindOf(std::string_view path) const {
    for (const ReloadKind& k : kinds_)
        if (k.owns(path)) return &k;
    return nullptr;
}

const ContentGenerator* ContentReloader::GeneratorOf(std::string_view path) const {
    for (const ContentGenerator& g : generators_)
        if (g.source == path) return &g;
    return nullptr;
}

void ContentReloader::Run(Runtime&) {
    // What a generator writes is taken in once, when it has written all of it and the watcher has
    // seen it all.
    const bool generating = running_ && !GeneratorDone();
    // Collected even while a generator runs; the set merges repeated reports of one file.
    if (watcher_)
        for (std::string& path : watcher_->TakeChanges()) pending_.insert(std::move(path));
    if (generating) return;
    std::vector<std::string> forced(forced_.begin(), forced_.end());
    // Emptied before Take, because TakeOne may put a path back into forced_, and clearing
    // afterwards would lose it.
    forced_.clear();
    // A path both forced and reported by the watcher is taken once, as forced.
    for (const std::string& path : forced) pending_.erase(path);
    if (!forced.empty()) Take(forced, true);
    // running_ is asked again because the forced batch may just have started a generator; the
    // pending paths then wait for its end.
    if (!watching_ || pending_.empty() || running_) return;
    std::vector<std::string> changed(pending_.begin(), pending_.end());
    pending_.clear();
    Take(changed, false);
}

// Works in two passes, files first and scenes after, so that a scene is made again with the whole
// batch in place. Two changed templates used by one scene give one Stale with two causes, and one
// remaking.
void ContentReloader::Take(const std::vector<std::string>& paths, bool forced) {
    std::vector<Stale> stale;
    for (const std::string& path : paths) {
        if (!ContentService::IsSafeRelativePath(path)) continue;
        TakeOne(path, forced, stale);
    }
    for (const Stale& s : stale) {
        // Whatever a scene's making again throws, the game goes on with what it has.
        try {
            Remake(s);
        } catch (const std::exception& e) {
            Log::Error("Reload: making " + s.scenePath + " again failed: " + e.what());
        }
    }
}

void ContentReloader::TakeOne(const std::string& path, bool forced, std::vector<Stale>& stale) {
    if (const ContentGenerator* generator = GeneratorOf(path)) {
        if (!forced && Unchanged(path)) return;
        // Files made from a source the generator has not seen yet would be taken in half made.
        if (running_) {
            // Kept as forced, so that once the running generator is done the source is taken up
            // without another look at its hash.
            forced_.insert(path);
            return;
        }
        StartGenerator(*generator);
        return;
    }
    const ReloadKind* kind = KindOf(path);
    if (!kind) {
        if (path == "project.json" && !Unchanged(path)) {
            // Settled although nothing was taken in, so that the warning comes once per change of
            // content.
            Settle(path);
            Log::Warning("Reload: project.json changed; its tags, layers and physics are read when the game "
                         "starts: restart the game to take them in");
        }
        return;
    }
    if (!forced && Unchanged(path)) {
        // Reached when a faulty edit is undone: the failure left inUse_ at the good content's
        // hash, the file matches it again, and the error goes without a reload.
        ClearError(path);
        return;
    }
    ReloadResult result;
    try {
        result = kind->reload(path);
    } catch (const std::exception& e) {
        result = ReloadResult::Failure({path + ": " + e.what()});
    }
    switch (result.status) {
        case ReloadResult::Status::Failed:
            SetError(path, std::move(result.errors));
            // Returns before Settle, so inUse_ still describes the content the game is using.
            return;
        case ReloadResult::Status::Reloaded:
            Log::Info("Reloaded " + path);
            reloaded(path);
            break;
        case ReloadResult::Status::Unused:
        case ReloadResult::Status::Unchanged:
        case ReloadResult::Status::Checked:
            break;
    }
    ClearError(path);
    Settle(path);
    // A Checked result calls for the remaking by itself, without the remakeScenes flag.
    if (result.remakeScenes || result.status == ReloadResult::Status::Checked) NoteStale(path, stale);
}

// Gathers one Stale per scene file, adding the path as a further cause when the scene is already
// listed.
void ContentReloader::NoteStale(const std::string& path, std::vector<Stale>& stale) const {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    ContentService& content = Content::Service();
    for (Scene* scene : SceneManager::LoadedScenes()) {
        const std::string& file = scene->Path();
        // A scene without a path has no file to be made again from.
        if (file.empty() || !content.Uses(file, path)) continue;
        auto it = std::find_if(stale.begin(), stale.end(), [&](const Stale& s) { return s.scenePath == file; });
        // insert may move the elements, so the iterator is taken from its result.
        if (it == stale.end()) it = stale.insert(stale.end(), Stale{file, {}});
        it->causes.push_back(path);
    }
}

void ContentReloader::Remake(const Stale& stale) {
    Scene* scene = nullptr;
    // Looked up again by path instead of keeping a pointer from NoteStale, because remaking an
    // earlier scene can replace the loaded ones. If two share the path, the last one listed is
    // taken.
    for (Scene* s : SceneManager::LoadedScenes())
        if (s->Path() == stale.scenePath) scene = s;
    if (!scene) return;  // gone already (remade for another of its files)
    // The running scene goes only for one that loads: a faulty file keeps it as it is.
    std::vector<std::string> errors = detail::SceneFileProblems(stale.scenePath);
    if (!errors.empty()) {
        SetError(stale.scenePath, std::move(errors));
        return;
    }
    // Copied now, because the scene may be gone by the time the messages below need its name.
    const std::string name = scene->Name();
    SceneReload answer = sceneHandler_ ? sceneHandler_(*scene) : SceneReload{};
    // The handler has the first say. Only Unhandled leads to an immediate reload here, which turns
    // the answer into Remade or Kept.
    if (answer.answer == SceneReload::Answer::Unhandled) {
        answer.answer = SceneManager::ReloadSceneNow(scene) ? SceneReload::Answer::Remade : SceneReload::Answer::Kept;
        if (answer.answer == SceneReload::Answer::Kept) answer.note = "the scene " + name + " could not be made again";
    }
    // The scene's own file and its other causes are reported apart: with causes scenes/A.json and
    // templates/B.json, the log says that scenes/A.json was reloaded and that the scene was made
    // again with templates/B.json.
    const bool ownFile = std::find(stale.causes.begin(), stale.causes.end(), stale.scenePath) != stale.causes.end();
    std::vector<std::string> others;
    for (const std::string& c : stale.causes)
        if (c != stale.scenePath) others.push_back(c);
    switch (answer.answer) {
        case SceneReload::Answer::Remade:
            if (ownFile) {
                Log::Info("Reloaded " + stale.scenePath);
                reloaded(stale.scenePath);
            }
            if (!others.empty()) Log::Info("Reload: " + name + " made again with " + Joined(others, ", "));
            break;
        case SceneReload::Answer::Later:
            Log::Info("Reload: " + name + " (" + Joined(stale.causes, ", ") + ") not made again now: " + answer.note);
            break;
        case SceneReload::Answer::Kept:
        case SceneReload::Answer::Unhandled:
            Log::Warning("Reload: " + name + " (" + Joined(stale.causes, ", ") + ") kept as it is: " + answer.note);
            break;
    }
}

bool ContentReloader::Unchanged(const std::string& path) {
    auto it = inUse_.find(path);
    // First sight: what the game has is what it last read.
    if (it == inUse_.end()) it = inUse_.emplace(path, Content::Service().LastReadHash(path)).first;
    // No known hash counts as changed. Without this line a file never read and now missing would
    // compare equal, as two empty optionals.
    if (!it->second) return false;
    return HashOnDisk(path) == it->second;
}

// Called once the content on disk has been dealt with; later reports of the same content then pass
// as unchanged.
void ContentReloader::Settle(const std::string& path) {
    inUse_[path] = HashOnDisk(path);
}

// Both ways to fail leave running_ empty and the source unsettled, so a later report of it tries
// again.
void ContentReloader::StartGenerator(const ContentGenerator& generator) {
    const std::string needs = generator.source + " changed, but descriptions need their generator (" +
                              Joined(generator.command, " ") + ")";
    if (!generator.unavailable.empty()) {
        SetError(generator.source, {needs + ": " + generator.unavailable + "; nothing was reloaded"});
        return;
    }
    std::string error;
    auto process = ChildProcess::Start(generator.command, generator.folder, error);
    if (!process) {
        SetError(generator.source, {needs + ": " + error + "; nothing was reloaded"});
        return;
    }
    Log::Info("Reload: " + generator.source + " changed; running " + Joined(generator.command, " "));
    // Set only once the process has started, so a non-null running_ always has a process to poll.
    running_ = std::make_unique<Running>();
    running_->generator = &generator;
    running_->process = std::move(process);
}

// Moves the run one step per call and does not wait. The call that sees the process end still
// returns false; a later one returns true when the watcher is idle, so that Run has the
// generator's last files before it takes the batch. Requires running_ to be set.
bool ContentReloader::GeneratorDone() {
    Running& r = *running_;
    const ContentGenerator& g = *r.generator;
    if (r.ended) {
        if (watcher_ && !watcher_->Idle()) return false;
        running_.reset();
        return true;
    }
    if (!r.process->Poll()) {
        // Still within its time: asked again at the next Run.
        if (r.process->Running() < g.timeout) return false;
        r.process->Kill();
        SetError(g.source, {g.source + ": the generator did not finish within " + std::to_string(g.timeout.count()) +
                            " s and was stopped; what it wrote is taken in"});
    } else if (r.process->ExitStatus() != 0) {
        // The last line becomes the headline and the rest follow it indented: of ten non-blank
        // lines, the tenth is the reason and the third to ninth are listed below.
        std::vector<std::string> lines = LastLines(r.process->Output(), 8);
        const std::string why = lines.empty() ? "exit status " + std::to_string(r.process->ExitStatus()) : lines.back();
        std::vector<std::string> report{g.source + ": the generator refused it: " + why};
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) report.push_back("  " + lines[i]);
        SetError(g.source, std::move(report));
    } else {
        Log::Info("Reload: the generator wrote the files of " + g.source);
        ClearError(g.source);
        // Settled only after exit status 0. After a refusal or a timeout inUse_ keeps the older
        // hash, so the same source, reported again, runs the generator again.
        Settle(g.source);
    }
    r.ended = true;
    return false;
}

// Keeps one entry per path, the newest lines replacing the older. The lines are logged before they
// are moved into the entry.
void ContentReloader::SetError(const std::string& path, std::vector<std::string> lines) {
    if (lines.empty()) lines.push_back(path + ": does not load");
    Log::Error("Not reloaded " + path + " (the game keeps what it had of it):");
    for (const std::string& line : lines) Log::Error(line);
    auto it = std::find_if(errors_.begin(), errors_.end(), [&](const FileError& e) { return e.path == path; });
    if (it != errors_.end())
        it->lines = std::move(lines);
    else
        errors_.push_back({path, std::move(lines)});
}

// Does nothing for a path without an error, so it can follow any success, and the message appears
// only on a recovery.
void ContentReloader::ClearError(const std::string& path) {
    auto it = std::find_if(errors_.begin(), errors_.end(), [&](const FileError& e) { return e.path == path; });
    if (it == errors_.end()) return;
    errors_.erase(it);
    Log::Info("Reload: " + path + " loads again");
}

// Splits at newlines and drops blank lines, leaving the kept ones untrimmed: "a\n\nb" gives "a"
// and "b".
std::vector<std::string> TextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline ends at the end of the text; start then lands past it and
        // the loop stops.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.find_first_not_of(" \t\r") != std::string_view::npos) lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

ReloadKind SceneFilesReloadKind() {
    ReloadKind kind;
    kind.owns = [](std::string_view path) {
        if (!EndsWith(path, ".json")) return false;
        // Scenes and resources are found by plain name, templates and assets by any path below.
        const bool plain = path.find('/') == path.rfind('/');
        // With one slash at most counting as plain, scenes/Main.json is owned and
        // scenes/old/Main.json is not, while templates/ui/Button.json is.
        return ((StartsWith(path, "scenes/") || StartsWith(path, "resources/")) && plain) ||
               StartsWith(path, "templates/") || StartsWith(path, "assets/");
    };
    kind.reload = [](const std::string& path) {
        return StartsWith(path, "scenes/") ? detail::CheckSceneFile(path) : detail::ReloadSharedFile(path);
    };
    return kind;
}

}  // namespace engine
